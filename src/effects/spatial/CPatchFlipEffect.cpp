#include "effects/spatial/CPatchFlipEffect.h"

#include <cstddef>

#include "effects/spatial/CardRegion.h"
#include "effects/spatial/TurnFrame.h"

namespace {

// The axis each quarter turns about, in the order of QuarterPatches.
constexpr TurnAxis kPatchAxes[4] = {TurnAxis::kX, TurnAxis::kY, TurnAxis::kY, TurnAxis::kX};

// Coming in, the turn starts half a turn on, so that the last frame (a whole turn) is flat.
constexpr int32_t kHalfTurnSteps = 24;

}  // namespace

int CPatchFlipEffect::Init(const AnimationItem&) {
  frameCount = 24;
  return 1;
}

int CPatchFlipEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const int32_t steps = static_cast<int32_t>(item.frame) + (item.show() ? kHalfTurnSteps : 0);
  const float angle = FrameAngle(steps, 24);
  const std::array<CardRegion, 4> patches = QuarterPatches(item.width(), item.height());
  for (size_t i = 0; i < patches.size(); ++i) {
    DrawCard(target, patches[i], TurnedCamera(kPatchAxes[i], angle));
  }
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
