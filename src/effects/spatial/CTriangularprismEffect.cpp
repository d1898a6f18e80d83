#include "effects/spatial/CTriangularprismEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"

namespace {

// The front face, then the face that comes round to the front.
const SolidTurn kPrismTurns[4] = {
    {44, TurnAxis::kY, +1, {0, 2}},
    {45, TurnAxis::kY, -1, {0, 1}},
    {46, TurnAxis::kX, +1, {0, 1}},
    {47, TurnAxis::kX, -1, {0, 2}},
};

}  // namespace

int CTriangularprismEffect::Init(const AnimationItem&) {
  frameCount = 17;
  return 1;
}

int CTriangularprismEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const SolidTurn& turn = FindSolidTurn(kPrismTurns, item.type());
  Camera camera = SolidTurnCamera(turn, item.frame);
  const RectF picture = PictureRect(item);
  // The prism's long edges run across the turn: along the rows for turns about Y.
  const auto project = turn.axis == TurnAxis::kY ? ProjectPrismFaceY : ProjectPrismFaceX;
  for (const int32_t face : turn.faces) {
    QuadF quad;
    project(picture, camera, face, quad);
    if (ShowsFront(turn.axis, quad)) target.Warp(quad);
  }
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
