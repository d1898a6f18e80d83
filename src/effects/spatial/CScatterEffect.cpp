#include "effects/spatial/CScatterEffect.h"

#include "effects/spatial/CardRegion.h"
#include "raster/Convert.h"
#include "raster/Raster.h"

namespace {

// The direction of each quarter's move, toward its own corner.
constexpr int32_t kColumnSigns[4] = {-1, +1, -1, +1};
constexpr int32_t kRowSigns[4] = {-1, -1, +1, +1};

}  // namespace

int CScatterEffect::Init(const AnimationItem& item) {
  frameCount = 6;
  const int32_t width = item.width(), height = item.height();
  // An empty picture has no step (and no aspect ratio to divide by).
  if (PixelCount(width, height) == 0) return 1;
  // Each value rounded to float as it is formed: the offsets depend on it. The column step is
  // the row step scaled by the aspect ratio, about W / 12.
  const float rowStep = static_cast<float>(static_cast<float>(height) / 12.0);
  const float aspect = static_cast<float>(width) / static_cast<float>(height);
  const float columnStep = aspect * rowStep;
  for (int i = 0; i < 4; ++i) {
    patchOffsetX[i] = TruncToInt(kColumnSigns[i] * columnStep);
    patchOffsetY[i] = TruncToInt(kRowSigns[i] * rowStep);
  }
  return 1;
}

int CScatterEffect::DrawFrame(AnimationItem& item) {
  WarpsOnEmptyTarget target(item);
  const int64_t steps = item.show() ? frameCount - static_cast<int64_t>(item.frame) : item.frame;
  const std::array<CardRegion, 4> patches = QuarterPatches(item.width(), item.height());
  for (size_t i = 0; i < patches.size(); ++i) {
    Camera camera;
    camera.ResetTransform();
    camera.transform.m[12] = static_cast<float>(patchOffsetX[i] * steps);
    camera.transform.m[13] = static_cast<float>(patchOffsetY[i] * steps);
    DrawCard(target, patches[i], camera);
  }
  target.Finish();
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
