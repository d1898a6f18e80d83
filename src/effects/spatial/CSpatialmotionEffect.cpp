#include "effects/spatial/CSpatialmotionEffect.h"

#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"
#include "raster/Convert.h"

namespace {

struct MotionPath {
  uint32_t type;
  bool alongRows;  // the offset moves the copies across rows (m13) instead of columns (m12)
  int32_t side;    // +1: the face-up copy coming in swings out toward the higher columns/rows
};

const MotionPath kMotionPaths[] = {
    {52, false, +1},
    {53, false, -1},
    {54, true, -1},
    {55, true, +1},
};

const MotionPath& MotionPathFor(uint32_t type) {
  for (const MotionPath& path : kMotionPaths) {
    if (path.type == type) return path;
  }
  return kMotionPaths[0];
}

// Where one copy of the picture stands on a frame: its offset along the path's axis and its
// depth (negative: behind the picture plane).
struct CardPlace {
  float offset;
  float depth;
};

// Draws the whole picture translated to place, turned half about the vertical axis first
// when turned.
void DrawCard(WarpsOnEmptyTarget& target, const MotionPath& path, CardPlace place, bool turned) {
  Camera camera;
  camera.ResetTransform();
  if (turned) SetRotationY(camera.transform, static_cast<float>(kPiSingle));
  camera.transform.m[path.alongRows ? 13 : 12] = place.offset;
  camera.transform.m[14] = place.depth;
  const RectF picture = PictureRect(target.item());
  QuadF quad;
  ProjectRect(picture, RectCenter(picture), camera, quad);
  target.Warp(quad);
}

constexpr int32_t kLegFrames = 6;  // frames from the front or far point to a side point

}  // namespace

int CSpatialmotionEffect::Init(const AnimationItem& item) {
  frameCount = 12;
  const MotionPath& path = MotionPathFor(item.type());
  step = TruncToInt((path.alongRows ? item.height() : item.width()) / 12.0);
  return 1;
}

int CSpatialmotionEffect::DrawFrame(AnimationItem& item) {
  depthStep = TruncToInt(Camera().eye.z / 6.0);
  WarpsOnEmptyTarget target(item);
  const MotionPath& path = MotionPathFor(item.type());
  const float half = static_cast<float>(path.alongRows ? item.height() : item.width()) * 0.5f;
  const int32_t k = static_cast<int32_t>(item.frame);
  const bool firstHalf = k <= kLegFrames;

  // Frames 1 to 6 lead from the front and far points to the side points, frames 7 to 12 on
  // from there; the copy that is far on frame 6 is the near one from frame 7 on.
  CardPlace farCard, nearCard;
  if (firstHalf) {
    const int32_t offset = path.side * step * k;
    farCard = {static_cast<float>(offset), static_cast<float>(depthStep * k - 2000)};
    nearCard = {static_cast<float>(-offset), static_cast<float>(-depthStep * k)};
  } else {
    const int32_t e = k - kLegFrames;
    const float fromSide = half - static_cast<float>(step * e);
    farCard = {static_cast<float>(-path.side) * fromSide,
               static_cast<float>(-depthStep * e - 1000)};
    nearCard = {static_cast<float>(path.side) * fromSide, static_cast<float>(depthStep * e - 1000)};
  }
  // Coming in, the face-up copy is the far one on the way out to the side, the near one after.
  const bool farFaceUp = item.show() == firstHalf;
  DrawCard(target, path, farCard, !farFaceUp);
  DrawCard(target, path, nearCard, farFaceUp);
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
