#include "effects/spatial/CSpatialRotateEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"

namespace {

// The frame's angle is sign x (k - 1) x pi / 12.
struct OrbitTurn {
  uint32_t type;
  TurnAxis axis;
  int32_t sign;
};

const OrbitTurn kOrbitTurns[] = {
    {57, TurnAxis::kY, -1},
    {58, TurnAxis::kY, +1},
    {59, TurnAxis::kX, +1},
    {60, TurnAxis::kX, -1},
};

const OrbitTurn& OrbitTurnFor(uint32_t type) {
  for (const OrbitTurn& turn : kOrbitTurns) {
    if (turn.type == type) return turn;
  }
  return kOrbitTurns[0];
}

constexpr int32_t kFrontFace = 0;

}  // namespace

int CSpatialRotateEffect::Init(const AnimationItem&) {
  frameCount = 25;
  return 1;
}

int CSpatialRotateEffect::DrawFrame(AnimationItem& item) {
  const OrbitTurn& turn = OrbitTurnFor(item.type());
  const int32_t steps = static_cast<int32_t>(item.frame) - 1;
  Camera camera = TurnedCamera(turn.axis, FrameAngle(turn.sign * steps, 12));
  const RectF picture = PictureRect(item);
  // The box is as deep as the picture is wide for turns about X too.
  QuadF quad;
  ProjectCubeFace(picture, camera, kFrontFace, HalfExtent(picture, TurnAxis::kY), quad);
  WarpsOnEmptyTarget target(item);
  target.Warp(quad);
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
