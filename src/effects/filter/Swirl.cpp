/*
 * Draws a picture swirled about its middle: each target pixel gets coordinates that start at -1
 * and advance by the frame's steps, an angle from them, then a source position in polar form that
 * also depends on t, and copies that source pixel if it lies in the picture. The angles do not
 * depend on t, so a table of them can serve many frames of one size. Prepare sizes the table, and
 * granules are then filled once each on demand. The plain path computes its own angles and ignores
 * the table.
 */
#include "effects/filter/Swirl.h"

#include <algorithm>

#include "effects/filter/SwirlAngle.h"
#include "effects/filter/SwirlKernels.h"
#include "effects/filter/SwirlMapping.h"
#include "raster/ElementaryMath.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"
#include "simd/Levels.h"

namespace {

// Copies the source pixel at polar (radius, cos, sin) into *target if it lies in the picture.
void CopySwirlSource(const SwirlFrame& frame, float radius, double cosine, double sine,
                     const uint32_t* source, uint32_t* target) {
  size_t index;
  if (SwirlSourceAt(frame, radius, cosine, sine, &index)) *target = source[index];
}

}  // namespace

void SwirlRowAngles(const float* x, float y, int32_t count, float* angles) {
#if defined(UIANIM_VECTOR_KERNELS)
  UIANIM_LEVEL_KERNELS(kSwirlKernels).angles(x, y, static_cast<size_t>(count), angles);
#else
  for (int32_t j = 0; j < count; ++j) angles[j] = SwirlAngleFast(x[j], y);
#endif
}

void SwirlAngles::Prepare(int32_t newWidth, int32_t newHeight) {
  Clear();
  const size_t count = PixelCount(newWidth, newHeight);
  if (!count) return;
  // Not cleared: the fast path reads only the granules it filled.
  angles.reset(new float[count]);
  width = newWidth;
  height = newHeight;
  // Rounded up so that a partial granule ends the row: a width of 2 x kGranule + 1 gives 3
  // granules, the last one entry wide.
  granules = (width + kGranule - 1) / kGranule;
  filled.assign(static_cast<size_t>(granules) * height, false);
}

void SwirlAngles::Compute(int32_t newWidth, int32_t newHeight) {
  Prepare(newWidth, newHeight);
  FillRows(0, height);
}

void SwirlAngles::FillRows(int32_t firstRow, int32_t endRow) const {
  if (!angles) return;
  const SwirlFrame frame = MakeSwirlFrame(width, height, 0.0f);
  std::vector<float> x(static_cast<size_t>(width));
  NormalisedColumns(frame, x.data());
  // y is summed from row 0 even for rows that are skipped, so it carries the same rounding as the
  // running sum in SwirlPicturePlain.
  float y = -1.0f;
  for (int32_t i = 0; i < std::min(endRow, height); ++i) {
    if (i >= firstRow) {
      for (int32_t granule = 0; granule < granules; ++granule) Fill(i, granule, y, x.data());
    }
    y += frame.sy;
  }
}

void SwirlAngles::Clear() {
  angles.reset();
  // Assigning a new vector gives the storage back, where clear() would keep its capacity.
  filled = std::vector<bool>();
  width = height = granules = 0;
}

void SwirlAngles::Fill(int32_t row, int32_t granule, float y, const float* x) const {
  const size_t flag = static_cast<size_t>(row) * granules + granule;
  if (filled[flag]) return;
  const int32_t first = granule * kGranule, end = std::min(width, first + kGranule);
  SwirlRowAngles(x + first, y, end - first,
                 angles.get() + static_cast<size_t>(row) * width + first);
  // Set only after the entries are written, because a set flag makes later calls skip the granule.
  filled[flag] = true;
}

bool SwirlAngles::Fits(int32_t w, int32_t h) const {
  return angles && w == width && h == height;
}

// Source and target must not overlap, since a pixel may read a source entry at an index already
// drawn. Pixels without a source keep their old value.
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
      // Widened before multiplying: row 49999 of a 50000-wide picture starts at 2499950000, beyond
      // int32_t.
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
  if (FastPathsEnabled() && t == 0) {
    ClearAndSwirlIdentity(target, source, width, height);
  } else if (FastPathsEnabled()) {
    SwirlFastOptions options;
    options.clearTarget = true;
    SwirlPictureFastOn(FastestSwirlPath(), target, source, width, height, t, angles, options);
  } else {
    // Must come before the drawing, which leaves pixels without a source untouched.
    ClearPicture(target, width, height);
    SwirlPicturePlain(target, source, width, height, t);
  }
}
