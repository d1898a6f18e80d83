/*
 * Draws the whirlpool in scalar code and hands the work to the fast path when fast paths are
 * enabled. Both walk the picture by repeated float additions from -1, and the arctangent table is
 * built on the same walk, so its angles can replace computed ones. Only the fast path reads the
 * table; the plain loop works out each angle itself.
 */
#include "effects/filter/Swirl.h"

#include "effects/filter/SwirlMapping.h"
#include "raster/ElementaryMath.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// Copies the source pixel at polar (radius, cos, sin) into *target if it lies in the picture.
void CopySwirlSource(const SwirlFrame& frame, float radius, double cosine, double sine,
                     const uint32_t* source, uint32_t* target) {
  size_t index;
  if (SwirlSourceAt(frame, radius, cosine, sine, &index)) *target = source[index];
}

}  // namespace

void SwirlAngles::Compute(int32_t newWidth, int32_t newHeight) {
  // Released first, so if the allocation below throws, the table is empty and Fits rejects it.
  Clear();
  const size_t count = PixelCount(newWidth, newHeight);
  if (!count) {
    width = height = 0;
    return;
  }
  angles.resize(count);
  width = newWidth;
  height = newHeight;
  // Strength 0 will do, since the angles depend only on the coordinate steps.
  const SwirlFrame frame = MakeSwirlFrame(width, height, 0.0f);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(frame, x.data());
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    float* row = angles.data() + static_cast<size_t>(i) * width;
    for (int32_t j = 0; j < width; ++j) row[j] = SwirlAngle(x[j], y);
    // Accumulated as in SwirlPicturePlain; computing -1 + i * sy instead could round differently
    // and change source pixels.
    y += frame.sy;
  }
}

// The empty test matters because Clear leaves the old width and height in place.
bool SwirlAngles::Fits(int32_t w, int32_t h) const {
  return !angles.empty() && w == width && h == height;
}

// The target must not overlap the source, or later pixels would read ones already replaced.
void SwirlPicturePlain(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                       float t) {
  if (width <= 0 || height <= 0) return;
  const SwirlFrame frame = MakeSwirlFrame(width, height, t);
  float y = -1.0f;
  for (int32_t i = 0; i < height; ++i) {
    float x = -1.0f;
    for (int32_t j = 0; j < width; ++j) {
      const float angle = SwirlAngle(x, y);
      const SwirlPolar polar = SwirlSourcePolar(frame, x, y, angle);
      const SineCosine turn = SineAndCosine(polar.angle);
      CopySwirlSource(frame, polar.radius, turn.cosine, turn.sine, source,
                      target + static_cast<size_t>(i) * width + j);
      x += frame.sx;
    }
    y += frame.sy;
  }
}

int SwirlPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height, float t,
                 const SwirlAngles* angles) {
  if (FastPathsEnabled()) {
    SwirlPictureFast(target, source, width, height, t, angles);
  } else {
    SwirlPicturePlain(target, source, width, height, t);
  }
  return 1;
}

void ClearAndSwirlPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                          float t, const SwirlAngles* angles) {
  if (FastPathsEnabled()) {
    SwirlFastOptions options;
    options.clearTarget = true;
    SwirlPictureFastOn(FastestSwirlPath(), target, source, width, height, t, angles, options);
  } else {
    // The plain mapping skips pixels without a source, so they must be zeroed beforehand.
    ClearPicture(target, width, height);
    SwirlPicturePlain(target, source, width, height, t);
  }
}
