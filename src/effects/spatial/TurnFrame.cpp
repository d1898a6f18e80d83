/*
 * Turns the picture in space and warps it into the target. A camera is reset and rotated for the
 * frame, other code projects the picture rectangle through it, and the resulting quads come back
 * here to be drawn. WarpsOnEmptyTarget handles frames of several overlapping warps: it draws each
 * at once on a cleared target, or gathers them and draws them in batches, so Finish must follow
 * the last warp.
 */
#include "effects/spatial/TurnFrame.h"

#include "projection/Warp.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

RectF PictureRect(const AnimationItem& item) {
  return RectF{0.0f, 0.0f, static_cast<float>(item.width() - 1),
               static_cast<float>(item.height() - 1)};
}

Camera TurnedCamera(TurnAxis axis, float angle) {
  Camera camera;
  camera.ResetTransform();
  if (axis == TurnAxis::kY) {
    SetRotationY(camera.transform, angle);
  } else {
    SetRotationX(camera.transform, angle);
  }
  return camera;
}

float HalfExtent(RectF picture, TurnAxis axis) {
  const float extent =
      axis == TurnAxis::kY ? picture.right - picture.left : picture.bottom - picture.top;
  return extent * 0.5f;
}

bool ShowsFront(TurnAxis axis, const QuadF& quad) {
  return axis == TurnAxis::kY ? quad.p0.x < quad.p1.x : quad.p3.y > quad.p0.y;
}

const SolidTurn& FindSolidTurn(const SolidTurn (&table)[4], uint32_t type) {
  for (const SolidTurn& turn : table) {
    if (turn.type == type) return turn;
  }
  return table[0];
}

Camera SolidTurnCamera(const SolidTurn& turn, uint32_t frame) {
  // Signed before the multiplication, so a sign of -1 gives a negative step. Frame 1 has 0 steps
  // and no turn; frame 7 with sign -1 has -6 steps.
  const int32_t steps = static_cast<int32_t>(frame) - 1;
  return TurnedCamera(turn.axis, FrameAngle(turn.sign * steps, 24));
}

int WarpSnapshot(const AnimationItem& item, const QuadF& quad, uint32_t fillValue, int fill) {
  const RectI source{0, 0, item.width() - 1, item.height() - 1};
  const RectI target{0, 0, item.width(), item.height()};
  return WarpToQuad(quad, source, item.snapshot, target, item.pixels(), fillValue, fill);
}

// emptied is initialized from gathers, so gathers must stay declared first in the class.
WarpsOnEmptyTarget::WarpsOnEmptyTarget(const AnimationItem& item)
    : frameItem(item), gathers(FastPathsEnabled()), emptied(!gathers) {
  if (emptied) ClearPicture(item.pixels(), item.width(), item.height());
}

void WarpsOnEmptyTarget::Warp(const QuadF& quad) {
  if (!gathers) {
    WarpSnapshot(frameItem, quad, 0, 0);
    return;
  }
  // The whole picture as a region of itself: the same bounds and row length.
  WarpRegion(quad, RectI{0, 0, frameItem.width() - 1, frameItem.height() - 1});
}

void WarpsOnEmptyTarget::WarpRegion(const QuadF& quad, RectI source) {
  if (!gathers) {
    const RectI target{0, 0, frameItem.width(), frameItem.height()};
    WarpRegionToQuad(quad, frameItem.snapshot, frameItem.width(), source, target,
                     frameItem.pixels(), 0, 0);
    return;
  }
  // A ninth warp first draws the eight already held, which keeps the drawing order and the array
  // bounds.
  if (gatheredCount == kMostGathered) DrawGathered();
  gathered[gatheredCount++] = RegionWarp{quad, source};
}

void WarpsOnEmptyTarget::DrawGathered() {
  // The first drawing also empties the target, whether or not a warp is accepted.
  WarpRegionsToQuads(gathered, gatheredCount, frameItem.snapshot, frameItem.width(),
                     RectI{0, 0, frameItem.width(), frameItem.height()}, frameItem.pixels(), 0,
                     emptied ? 0 : 1);
  // Later batches then pass no fill; filling again would wipe the warps already drawn.
  emptied = true;
  gatheredCount = 0;
}

void WarpsOnEmptyTarget::Finish() {
  // Runs even with nothing gathered, since the target may still need emptying.
  if (gathers) DrawGathered();
}
