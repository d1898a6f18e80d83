#include "effects/spatial/CDoorEffect.h"

#include <array>

#include "effects/spatial/CardRegion.h"
#include "effects/spatial/TurnFrame.h"

namespace {

struct DoorPanel {
  CardRegion card;
  int32_t sign;  // the sense of the turn that makes this panel's inner edge recede
};

// The left half hinges on column 0, the right half (one column wider for an odd width) on the
// last column, both at row H / 2.
std::array<DoorPanel, 2> DoorPanels(int32_t width, int32_t height) {
  const int32_t mid = width / 2;
  const float hingeRow = static_cast<float>(height / 2);
  const float lastRow = static_cast<float>(height - 1);
  const DoorPanel left{
      {{0, 0, static_cast<float>(mid - 1), lastRow}, {0, hingeRow}, {0, 0, mid - 1, height - 1}},
      +1};
  const DoorPanel right{{{static_cast<float>(mid), 0, static_cast<float>(width - 1), lastRow},
                         {static_cast<float>(width - 1), hingeRow},
                         {mid, 0, width - 1, height - 1}},
                        -1};
  return {left, right};
}

}  // namespace

int CDoorEffect::Init(const AnimationItem&) {
  frameCount = 12;
  return 1;
}

int CDoorEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const int32_t frame = static_cast<int32_t>(item.frame);
  const int32_t steps = item.show() ? frameCount - frame : frame;
  for (const DoorPanel& panel : DoorPanels(item.width(), item.height())) {
    DrawCard(target, panel.card, TurnedCamera(TurnAxis::kY, FrameAngle(panel.sign * steps, 24)));
  }
  target.Finish();
  if (frame == frameCount) item.finished = 1;
  return 1;
}
