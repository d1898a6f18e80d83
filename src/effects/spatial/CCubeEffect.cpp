#include "effects/spatial/CCubeEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"

namespace {

// The front face, then the face that comes round to the front.
const SolidTurn kCubeTurns[4] = {
    {30, TurnAxis::kY, -1, {0, 1}},
    {31, TurnAxis::kY, +1, {0, 2}},
    {32, TurnAxis::kX, +1, {0, 4}},
    {33, TurnAxis::kX, -1, {0, 5}},
};

}  // namespace

int CCubeEffect::Init(const AnimationItem&) {
  frameCount = 13;
  return 1;
}

int CCubeEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const SolidTurn& turn = FindSolidTurn(kCubeTurns, item.type());
  Camera camera = SolidTurnCamera(turn, item.frame);
  const RectF picture = PictureRect(item);
  // The box is as deep as the picture's extent across the axis, so the next face is the
  // picture's own size.
  const float halfDepth = HalfExtent(picture, turn.axis);
  for (const int32_t face : turn.faces) {
    QuadF quad;
    ProjectCubeFace(picture, camera, face, halfDepth, quad);
    if (ShowsFront(turn.axis, quad)) target.Warp(quad);
  }
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
