// The per-pixel work of the quad warp, shared by the plain path and the vector paths. Internal
// to the projection pipeline.
//
// Every path computes, for target pixel (x, y), in single precision:
//   (X', Y', Z') = (float(x) row0 + row3) + float(y) row1   (rows of the inverse)
//   sx = X' / Z', sy = Y' / Z', each rounded half to even to int32 (-2147483648 when not a
//   number or out of range), and copies the source pixel when (sx, sy) lies in the bounds.
// The vector paths repeat this operation for operation, so every path gives the same bytes.
#ifndef UIANIM_PROJECTION_WARPROWS_H
#define UIANIM_PROJECTION_WARPROWS_H

#include <cstddef>
#include <cstdint>

#include "projection/Geometry.h"
#include "raster/Convert.h"

// One warp call after the quad was accepted: what each visited pixel needs.
struct WarpJob {
  Matrix4 inverse;
  const uint32_t* src;
  ptrdiff_t srcRowPixels;
  // Source pixels that may be copied, inclusive bounds in the source's own coordinates.
  int32_t minX, maxX, minY, maxY;
  uint32_t* dst;  // the pixel of the destination rectangle's (left, top)
  ptrdiff_t dstRowPixels;
  int32_t dstLeft, dstTop;
  // Fast paths only: a visited pixel that copies nothing receives fillValue rather than keeping
  // its value, the warp's fill done in the same pass as the drawing. Never set when the source
  // may share memory with the destination, nor on the plain path.
  bool fillsGaps;
  uint32_t fillValue;
};

inline uint32_t* WarpTarget(const WarpJob& job, int32_t x, int32_t y) {
  return job.dst + (static_cast<ptrdiff_t>(y) - job.dstTop) * job.dstRowPixels +
         (static_cast<ptrdiff_t>(x) - job.dstLeft);
}

// The source pixel that target pixel (x, y) copies, null when it copies none.
inline const uint32_t* WarpSource(const WarpJob& job, int32_t x, int32_t y) {
  const float* m = job.inverse.m;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  float px = fx * m[0] + m[12];
  float py = fx * m[1] + m[13];
  float pz = fx * m[2] + m[14];
  px = px + fy * m[4];
  py = py + fy * m[5];
  pz = pz + fy * m[6];
  const int32_t ix = RoundHalfEven(px / pz);
  const int32_t iy = RoundHalfEven(py / pz);
  if (ix < job.minX || ix > job.maxX || iy < job.minY || iy > job.maxY) return nullptr;
  return job.src + (static_cast<ptrdiff_t>(iy) * job.srcRowPixels + ix);
}

inline void WarpPixel(const WarpJob& job, int32_t x, int32_t y, uint32_t* target) {
  if (const uint32_t* source = WarpSource(job, x, y)) *target = *source;
}

// WarpPixel, with the fill where it copies nothing when the job fills gaps.
inline void WarpPixelOrFill(const WarpJob& job, int32_t x, int32_t y, uint32_t* target) {
  if (const uint32_t* source = WarpSource(job, x, y)) {
    *target = *source;
  } else if (job.fillsGaps) {
    *target = job.fillValue;
  }
}

// Target pixels x0 to x1 (inclusive, x0 <= x1) of row y, all inside the destination. The
// reference: the plain path draws every row with it.
inline void WarpRowPlain(const WarpJob& job, int32_t y, int32_t x0, int32_t x1) {
  uint32_t* target = WarpTarget(job, x0, y);
  for (int32_t x = x0;; ++x, ++target) {
    WarpPixel(job, x, y, target);
    if (x == x1) break;
  }
}

// WarpRowPlain with the job's fill of gaps: the fast paths' row where there is no vector row.
inline void WarpRowScalar(const WarpJob& job, int32_t y, int32_t x0, int32_t x1) {
  uint32_t* target = WarpTarget(job, x0, y);
  for (int32_t x = x0;; ++x, ++target) {
    WarpPixelOrFill(job, x, y, target);
    if (x == x1) break;
  }
}

// The fastest row function this processor runs, or null when there is none beyond the scalar
// one. Every one gives the bytes of WarpRowScalar (those of WarpRowPlain when the job fills no
// gaps).
using WarpRowFunction = void (*)(const WarpJob& job, int32_t y, int32_t x0, int32_t x1);
WarpRowFunction VectorWarpRow();

// Each vector row function on its own, null when the build or the processor lacks it; for
// the tests that compare every path with the plain one.
WarpRowFunction WarpRowSse2();
WarpRowFunction WarpRowAvx2();

// Pins the row function that VectorWarpRow returns, for those tests; null restores the
// processor's choice.
void SetVectorWarpRowForTesting(WarpRowFunction rowFunction);

#endif  // UIANIM_PROJECTION_WARPROWS_H
