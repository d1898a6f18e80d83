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

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// How the fast paths form a warp's pixels: always the arithmetic of WarpSource, but where the
// inverse has zeros, parts of it depend on the column alone or on the row alone and are taken
// from per-column tables or formed once per row.
enum class WarpKind {
  kGeneral,
  // m4 = m6 = 0: X' and Z' ignore the row (a picture turned about a vertical axis), so the
  // source column and the divisor of a target column are the same on every row.
  kColumns,
  // m1 = m2 = 0: Y' and Z' ignore the column (turned about a horizontal axis), so the source
  // row and the divisor of a target row are the same in every column.
  kRows,
  // Both: the picture only scaled, mirrored or moved; a pixel costs a table look-up.
  kAxes,
};

// Vector paths copy the pixels of kWindowLanes columns that all read within kWindowPixels of
// one source row by two loads of the window and a shuffle.
constexpr size_t kWindowLanes = 8;
constexpr int32_t kWindowPixels = 16;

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
  // Fast paths only: whether the source may share memory with the destination. The pixels are
  // then read one at a time in the plain path's order, each after the writes before it.
  bool sharesMemory;
  // Fast paths only. The tables hold one entry per column from tableLeft on (entry
  // x - tableLeft) and at least seven more past the scan box, which vector lanes past a span's
  // end may read. With a kind other than kGeneral, every copied pixel's offset from the source
  // rectangle's first pixel fits in 32 bits.
  WarpKind kind;
  int32_t tableLeft;
  const int32_t* columnOffsets;  // kAxes: ix - minX, or -1 where ix is out of bounds
  // kAxes: for the kWindowLanes columns from each column on, where all of them copy and their
  // offsets lie within kWindowPixels of one source row: the first of those pixels, and each
  // column's place among them in four bits (column x + j in bits 4 j to 4 j + 3); the base is
  // -1 elsewhere.
  const int32_t* windowBases;
  const int32_t* windowPlaces;
  // kColumns: (ix - minX) x 65536, the high half of a 16-bit multiply-add operand; the source's
  // rows, columns and row length are below 32768 for this kind.
  const int32_t* packedColumns;
  // kColumns: Z' before the row's term, fl(fl(x m2) + m14), or not a number where ix is out of
  // bounds (the quotient then converts to the invalid value, below the bounds' top row).
  const float* divisors;
  // kColumns: roughly how far (in source pixels, a multiple of the row length) the source of a
  // column moves over the next few rows, so that the lines those rows read can be fetched
  // ahead; a hint only, kept within the bounds.
  const int32_t* aheadOffsets;
  int32_t lastOffset;  // kColumns: the offset of the bounds' last pixel from their first
  const float* ySums;  // kColumns: fl(fl(x m1) + m13)
  const float* xSums;  // kRows: fl(fl(x m0) + m12)
  // kAxes: the columns that copy a pixel are exactly unitFirst to unitLast, whose offsets
  // grow by one a column (the picture at its own width), so rows are plain copies.
  bool unitColumns;
  int32_t unitFirst, unitLast;
};

// RoundHalfEven(numerator / divisor), the float quotient rounded as WarpSource rounds it, for
// the fast paths' per-row and per-column work: where there is SSE2, the processor's own
// conversion, which gives the same integer (and -2147483648 for a quotient that is not a number
// or lies outside int32) without a library call.
inline int32_t RoundedQuotient(float numerator, float divisor) {
#if defined(__SSE2__)
  return _mm_cvtss_si32(_mm_set_ss(numerator / divisor));
#else
  return RoundHalfEven(numerator / divisor);
#endif
}

// The source rectangle's first pixel, when the offset of every pixel that may be copied
// fits in 32 bits; null otherwise. With the offsets in range the row length is too, unless
// the rectangle is one row high, where every copied pixel's row offset is 0 whatever the
// length becomes in 32 bits.
inline const uint32_t* FirstSourcePixel(const WarpJob& job) {
  const int64_t span = (static_cast<int64_t>(job.maxY) - job.minY) * job.srcRowPixels +
                       (static_cast<int64_t>(job.maxX) - job.minX);
  if (job.srcRowPixels < 0 || span > INT32_MAX) return nullptr;
  return job.src + (static_cast<ptrdiff_t>(job.minY) * job.srcRowPixels + job.minX);
}

// The offset of the bounds' last pixel from their first, where FirstSourcePixel is not null:
// every pixel between the two lies in the source picture.
inline int32_t LastSourceOffset(const WarpJob& job) {
  return static_cast<int32_t>((static_cast<int64_t>(job.maxY) - job.minY) * job.srcRowPixels +
                              (static_cast<int64_t>(job.maxX) - job.minX));
}

// The source row of target row y and the divisor of its pixels, where they ignore the column
// (kRows, kAxes), formed as WarpSource forms them at column x. copies is false when the row
// lies outside the source bounds; rowOffset is then unused.
struct RowTerms {
  bool copies;
  int32_t rowOffset;  // (iy - minY) x srcRowPixels, which fits in 32 bits for these kinds
  float divisor;
};

inline RowTerms RowTermsOf(const WarpJob& job, int32_t x, int32_t y) {
  const float* m = job.inverse.m;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  float py = fx * m[1] + m[13];
  float pz = fx * m[2] + m[14];
  py = py + fy * m[5];
  pz = pz + fy * m[6];
  const int32_t iy = RoundedQuotient(py, pz);
  if (iy < job.minY || iy > job.maxY) return {false, 0, pz};
  return {true, static_cast<int32_t>((static_cast<int64_t>(iy) - job.minY) * job.srcRowPixels), pz};
}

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

// Columns first to last (inclusive, first <= last) of destination row y.
struct RowSpan {
  int32_t y, first, last;
};

// Draws count spans, in order, all inside the destination, with the job's fill of gaps: the
// fast paths' row functions. Each gives, span by span, the bytes of WarpRowPlain when the job
// fills no gaps.
using WarpRowFunction = void (*)(const WarpJob& job, const RowSpan* spans, size_t count);

// The row function of the fast paths where there is no vector one.
void WarpRowsScalar(const WarpJob& job, const RowSpan* spans, size_t count);

// The fastest row function this processor runs, or null when there is none beyond the scalar
// one.
WarpRowFunction VectorWarpRow();

// Each vector row function on its own, null when the build or the processor lacks it; for
// the tests that compare every path with the plain one.
WarpRowFunction WarpRowSse2();
WarpRowFunction WarpRowAvx2();
WarpRowFunction WarpRowAvx512();
WarpRowFunction WarpRowNeon();

// Pins the row function that VectorWarpRow returns, for those tests and for measuring;
// null restores the processor's choice.
void SetVectorWarpRowForTesting(WarpRowFunction rowFunction);

#endif  // UIANIM_PROJECTION_WARPROWS_H
