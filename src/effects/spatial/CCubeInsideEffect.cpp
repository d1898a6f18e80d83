#include "effects/spatial/CCubeInsideEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"

namespace {

// The back wall, then the side wall that swings round into its place.
const SolidTurn kInsideTurns[4] = {
    {48, TurnAxis::kY, +1, {3, 1}},
    {49, TurnAxis::kY, -1, {3, 2}},
    {50, TurnAxis::kX, -1, {3, 4}},
    {51, TurnAxis::kX, +1, {3, 5}},
};

}  // namespace

int CCubeInsideEffect::Init(const AnimationItem&) {
  frameCount = 13;
  return 1;
}

int CCubeInsideEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const SolidTurn& turn = FindSolidTurn(kInsideTurns, item.type());
  Camera camera = SolidTurnCamera(turn, item.frame);
  const RectF picture = PictureRect(item);
  // A negative half depth puts the projection plane on the back wall and the eye in front of
  // the open side.
  const float halfDepth = -HalfExtent(picture, turn.axis);
  // Walls seen at a grazing angle are drawn too: nothing is skipped.
  for (const int32_t face : turn.faces) {
    QuadF quad;
    ProjectInsideCubeFace(picture, camera, face, halfDepth, quad);
    target.Warp(quad);
  }
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
