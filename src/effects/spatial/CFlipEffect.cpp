#include "effects/spatial/CFlipEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"
#include "raster/Raster.h"

namespace {

// The frame's angle is sign x (k + half turn) x pi / 24, the half turn (23 steps, so that
// frame 1 lies flat at 180 degrees) added when the picture comes in.
struct FlipTurn {
  uint32_t type;
  TurnAxis axis;
  int32_t sign;  // -1: the edge of higher columns (Y) or of row 0 (X) swings toward the eye
};

const FlipTurn kFlipTurns[] = {
    {1, TurnAxis::kY, -1},
    {2, TurnAxis::kY, +1},
    {3, TurnAxis::kX, +1},
    {4, TurnAxis::kX, -1},
};

const FlipTurn& FlipTurnFor(uint32_t type) {
  for (const FlipTurn& turn : kFlipTurns) {
    if (turn.type == type) return turn;
  }
  return kFlipTurns[0];
}

constexpr uint32_t kEmptyFrame = 12;
constexpr int32_t kHalfTurnSteps = 23;

}  // namespace

int CFlipEffect::Init(const AnimationItem&) {
  frameCount = 25;
  return 1;
}

int CFlipEffect::DrawFrame(AnimationItem& item) {
  if (item.frame == kEmptyFrame) {
    ClearPicture(item.pixels(), item.width(), item.height());
    return 1;
  }
  const FlipTurn& turn = FlipTurnFor(item.type());
  const int32_t steps = static_cast<int32_t>(item.frame) + (item.show() ? kHalfTurnSteps : 0);
  const Camera camera = TurnedCamera(turn.axis, FrameAngle(turn.sign * steps, 24));
  const RectF picture = PictureRect(item);
  QuadF quad;
  ProjectRect(picture, RectCenter(picture), camera, quad);
  WarpSnapshot(item, quad, 0, 1);
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
