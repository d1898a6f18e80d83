// Row functions of the quad warp's fast paths. Each vector lane repeats WarpSource operation
// for operation: the same float products and sums in the same order, a true division, and a
// conversion that rounds halves to even and gives -2147483648 for values that are not numbers
// or lie outside int32 (as RoundHalfEven does), so the pixels are those of the plain path. The
// x of a lane is converted from the integer column, never accumulated, so that no rounding
// creeps in. A span's last group of lanes may reach past its end: those lanes are computed but
// neither read the source nor write the target.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "projection/WarpRows.h"
#include "raster/CpuFeatures.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define UIANIM_WARP_SSE2 1
#endif

// AVX2 only where the compiler can target it per function and report the processor's
// features. On Windows the stack gives no 32-byte alignment for spills: the cross build
// assembles every aligned vector move as an unaligned one (cmake/mingw-common.cmake), and the
// DLL's check proves that none addresses the stack.
#if defined(UIANIM_WARP_SSE2) && (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define UIANIM_WARP_AVX2 1
#endif

namespace {

std::atomic<WarpRowFunction> pinnedRow{nullptr};

#if defined(UIANIM_WARP_SSE2)

bool SourceIsEmpty(const WarpJob& job) {
  return job.maxX < job.minX || job.maxY < job.minY;
}

// No pixel can be copied from an empty source: the plain path writes nothing, the fill of
// gaps every pixel of the spans.
void DrawSpansOfEmptySource(const WarpJob& job, const RowSpan* spans, size_t count) {
  if (!job.fillsGaps) return;
  for (size_t i = 0; i < count; ++i) {
    uint32_t* target = WarpTarget(job, spans[i].first, spans[i].y);
    for (int64_t x = spans[i].first; x <= spans[i].last; ++x) *target++ = job.fillValue;
  }
}

// The lanes of a group of laneCount from column x that lie inside a span ending at last.
int LanesInSpan(int64_t x, int32_t last, int laneCount) {
  const int64_t left = static_cast<int64_t>(last) - x + 1;
  return left >= laneCount ? (1 << laneCount) - 1 : (1 << left) - 1;
}

// Writes the lanes of a group that its caller has not: in a whole group the source pixel of
// every lane that copies one (the caller has stored the fill under them, where the job fills
// gaps: the source never shares memory with the target then); in a group cut short by the
// span's end, lane by lane, the source pixel or the fill, and nothing past the end.
template <int kLanes, typename SourceOf>
inline void WriteLanes(const WarpJob& job, int inSpan, int outside, uint32_t* target,
                       SourceOf sourceOf) {
  constexpr int kAll = (1 << kLanes) - 1;
  if (inSpan == kAll) {
    if (outside == 0) {
      for (int lane = 0; lane < kLanes; ++lane) target[lane] = *sourceOf(lane);
      return;
    }
    for (int lane = 0; lane < kLanes; ++lane) {
      if (!(outside & (1 << lane))) target[lane] = *sourceOf(lane);
    }
    return;
  }
  for (int lane = 0; lane < kLanes; ++lane) {
    if (!(inSpan & (1 << lane))) break;
    if (!(outside & (1 << lane))) {
      target[lane] = *sourceOf(lane);
    } else if (job.fillsGaps) {
      target[lane] = job.fillValue;
    }
  }
}

// Columns first to last of row y, all copying nothing: the fill where the job fills gaps.
void FillColumns(const WarpJob& job, int32_t y, int64_t first, int64_t last) {
  if (!job.fillsGaps || first > last) return;
  uint32_t* target = WarpTarget(job, static_cast<int32_t>(first), y);
  for (int64_t x = first; x <= last; ++x) *target++ = job.fillValue;
}

void FillSpan(const WarpJob& job, const RowSpan& span) {
  FillColumns(job, span.y, span.first, span.last);
}

// Columns from x to the span's end of a kAxes span whose row reads source: each column's
// offset from the table, one pixel at a time.
void DrawAxesColumns(const WarpJob& job, const uint32_t* source, const RowSpan& span, int64_t x) {
  if (x > span.last) return;
  // Everything the loop reads of the job and the span in locals: the stores through target
  // could alias them, and a 32-bit build has too few registers to spare for reloading them.
  uint32_t* target = WarpTarget(job, static_cast<int32_t>(x), span.y);
  const int32_t* offsets = job.columnOffsets + (x - job.tableLeft);
  const int32_t* const end = offsets + (span.last - x + 1);
  const bool fillsGaps = job.fillsGaps;
  const uint32_t fillValue = job.fillValue;
  for (; offsets < end; ++offsets, ++target) {
    const int32_t offset = *offsets;
    if (offset >= 0) {
      *target = source[offset];
    } else if (fillsGaps) {
      *target = fillValue;
    }
  }
}

using AxesColumnsFunction = void (*)(const WarpJob& job, const uint32_t* source,
                                     const RowSpan& span);

// A span of kind kAxes: the row's source row, then each column's offset from the table (drawn
// by drawColumns); no arithmetic per pixel, and a plain copy where the columns are the picture
// at its own width.
void DrawAxesSpan(const WarpJob& job, const uint32_t* first, const RowSpan& span,
                  AxesColumnsFunction drawColumns) {
  const RowTerms row = RowTermsOf(job, span.first, span.y);
  if (!row.copies) {
    FillSpan(job, span);
    return;
  }
  const uint32_t* source = first + row.rowOffset;
  if (job.unitColumns) {
    const int64_t copyFirst = std::max<int64_t>(span.first, job.unitFirst);
    const int64_t copyLast = std::min<int64_t>(span.last, job.unitLast);
    if (copyFirst > copyLast) {
      FillSpan(job, span);
      return;
    }
    FillColumns(job, span.y, span.first, copyFirst - 1);
    std::memcpy(WarpTarget(job, static_cast<int32_t>(copyFirst), span.y),
                source + job.columnOffsets[copyFirst - job.tableLeft],
                static_cast<size_t>(copyLast - copyFirst + 1) * sizeof(uint32_t));
    FillColumns(job, span.y, copyLast + 1, span.last);
    return;
  }
  drawColumns(job, source, span);
}

void DrawAxesColumnsScalar(const WarpJob& job, const uint32_t* source, const RowSpan& span) {
  DrawAxesColumns(job, source, span, span.first);
}

// high - low modulo 2^32.
inline uint32_t UnsignedRange(int32_t low, int32_t high) {
  return static_cast<uint32_t>(high) - static_cast<uint32_t>(low);
}

// What every lane of a warp shares: the inverse's rows 0 and 3 and the source bounds.
struct Sse2Constants {
  __m128 r0x, r0y, r0z, r3x, r3y, r3z;
  __m128i minX, maxX, minY, maxY, fill, rowPixels;
  __m128i rowStep;  // kColumns: the row length in the low half of each lane, 1 in the high
};

Sse2Constants MakeSse2Constants(const WarpJob& job) {
  const float* m = job.inverse.m;
  Sse2Constants k;
  k.r0x = _mm_set1_ps(m[0]);
  k.r0y = _mm_set1_ps(m[1]);
  k.r0z = _mm_set1_ps(m[2]);
  k.r3x = _mm_set1_ps(m[12]);
  k.r3y = _mm_set1_ps(m[13]);
  k.r3z = _mm_set1_ps(m[14]);
  k.minX = _mm_set1_epi32(job.minX);
  k.maxX = _mm_set1_epi32(job.maxX);
  k.minY = _mm_set1_epi32(job.minY);
  k.maxY = _mm_set1_epi32(job.maxY);
  k.fill = _mm_set1_epi32(static_cast<int32_t>(job.fillValue));
  k.rowPixels = _mm_set1_epi32(static_cast<int32_t>(job.srcRowPixels));
  k.rowStep = _mm_set1_epi32(static_cast<int32_t>((job.srcRowPixels & 0xFFFF) | 0x10000));
  return k;
}

// The low 32 bits of the lane-wise products (SSE2 has no such multiply).
inline __m128i MultiplyLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

inline int OutsideLanes(__m128i outside) {
  return _mm_movemask_ps(_mm_castsi128_ps(outside));
}

// Outside [low, high], lane by lane.
inline __m128i OutsideBounds(__m128i value, __m128i low, __m128i high) {
  return _mm_or_si128(_mm_cmplt_epi32(value, low), _mm_cmpgt_epi32(value, high));
}

// The terms of one span's row, for spans of kind kKind (not kAxes), four lanes wide.
struct SpanTermsSse2 {
  __m128 yx, yy, yz;  // row 1 times the row's y, as WarpSource forms fy * m[4..6]
  __m128 rowDivisor;  // kRows
  __m128i rowOffset;  // kRows
  bool copies;        // false: a kRows row outside the source bounds
};

template <WarpKind kKind>
inline SpanTermsSse2 SpanTermsOfSse2(const WarpJob& job, const RowSpan& span) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(span.y);
  SpanTermsSse2 t{_mm_set1_ps(fy * m[4]), _mm_set1_ps(fy * m[5]), _mm_set1_ps(fy * m[6]),
                  _mm_setzero_ps(),       _mm_setzero_si128(),    true};
  if (kKind == WarpKind::kRows) {
    const RowTerms row = RowTermsOf(job, span.first, span.y);
    t.copies = row.copies;
    t.rowDivisor = _mm_set1_ps(row.divisor);
    t.rowOffset = _mm_set1_epi32(row.rowOffset);
  }
  return t;
}

// The offsets from the source rectangle's first pixel of the four lanes from column x, and in
// outside the lanes that copy nothing (whose offsets are then of no use).
template <WarpKind kKind>
inline __m128i GroupSse2(const WarpJob& job, const uint32_t* first, const Sse2Constants& k,
                         const SpanTermsSse2& t, int64_t x, int& outside) {
  const ptrdiff_t entry = static_cast<ptrdiff_t>(x - job.tableLeft);
  if (kKind == WarpKind::kGeneral) {
    const __m128 fx = _mm_cvtepi32_ps(
        _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(x)), _mm_setr_epi32(0, 1, 2, 3)));
    const __m128 px = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0x), k.r3x), t.yx);
    const __m128 py = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0y), k.r3y), t.yy);
    const __m128 pz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0z), k.r3z), t.yz);
    const __m128i ix = _mm_cvtps_epi32(_mm_div_ps(px, pz));
    const __m128i iy = _mm_cvtps_epi32(_mm_div_ps(py, pz));
    outside = OutsideLanes(
        _mm_or_si128(OutsideBounds(ix, k.minX, k.maxX), OutsideBounds(iy, k.minY, k.maxY)));
    return _mm_add_epi32(MultiplyLow32(_mm_sub_epi32(iy, k.minY), k.rowPixels),
                         _mm_sub_epi32(ix, k.minX));
  } else if (kKind == WarpKind::kColumns) {
    // A column that copies nothing has a divisor that is not a number, so its iy is the
    // invalid value, below the bounds.
    const __m128 py = _mm_add_ps(_mm_loadu_ps(job.ySums + entry), t.yy);
    const __m128i iy = _mm_cvtps_epi32(_mm_div_ps(py, _mm_loadu_ps(job.divisors + entry)));
    outside = OutsideLanes(OutsideBounds(iy, k.minY, k.maxY));
    // (iy - minY) x row length + column in one multiply-add of 16-bit halves.
    const __m128i packed =
        _mm_or_si128(_mm_sub_epi32(iy, k.minY),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(job.packedColumns + entry)));
    const __m128i offsets = _mm_madd_epi16(packed, k.rowStep);
    // Ask for the line that the rows below will read here; a hint kept inside the bounds.
    const int64_t ahead =
        static_cast<int64_t>(_mm_cvtsi128_si32(offsets)) + job.aheadOffsets[entry];
    _mm_prefetch(reinterpret_cast<const char*>(
                     first + std::min<int64_t>(std::max<int64_t>(ahead, 0), job.lastOffset)),
                 _MM_HINT_T0);
    return offsets;
  } else {
    const __m128 px = _mm_add_ps(_mm_loadu_ps(job.xSums + entry), t.yx);
    const __m128i ix = _mm_cvtps_epi32(_mm_div_ps(px, t.rowDivisor));
    outside = OutsideLanes(OutsideBounds(ix, k.minX, k.maxX));
    return _mm_add_epi32(t.rowOffset, _mm_sub_epi32(ix, k.minX));
  }
}

// A span of kind kKind (not kAxes), four lanes at a time, the whole groups first; every
// copied pixel's offset from first fits in 32 bits and is formed in the lanes.
template <WarpKind kKind>
void WarpSpanSse2(const WarpJob& job, const Sse2Constants& k, const uint32_t* first,
                  const RowSpan& span) {
  const SpanTermsSse2 terms = SpanTermsOfSse2<kKind>(job, span);
  if (!terms.copies) {
    FillSpan(job, span);
    return;
  }
  uint32_t* target = WarpTarget(job, span.first, span.y);
  int64_t x = span.first;
  alignas(16) int32_t offset[4];
  const auto sourceOf = [&](int lane) { return first + offset[lane]; };
  for (; span.last - x >= 3; x += 4, target += 4) {
    int outside;
    const __m128i offsets = GroupSse2<kKind>(job, first, k, terms, x, outside);
    if (outside != 0) {
      // The fill goes under the copied lanes: the source never shares memory with the
      // target when the job fills gaps.
      if (job.fillsGaps) _mm_storeu_si128(reinterpret_cast<__m128i*>(target), k.fill);
      if (outside == 0xF) continue;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(offset), offsets);
    WriteLanes<4>(job, 0xF, outside, target, sourceOf);
  }
  if (x > span.last) return;
  int outside;
  _mm_store_si128(reinterpret_cast<__m128i*>(offset),
                  GroupSse2<kKind>(job, first, k, terms, x, outside));
  WriteLanes<4>(job, LanesInSpan(x, span.last, 4), outside, target, sourceOf);
}

// The whole-group part of writing: the fill under a group that copies some lanes, or alone
// in one that copies none. True when nothing is left to write.
inline bool StoreWholeGroupFillSse2(const WarpJob& job, const Sse2Constants& k, int inSpan,
                                    int outside, uint32_t* target) {
  if (inSpan != 0xF || outside == 0) return false;
  if (job.fillsGaps) _mm_storeu_si128(reinterpret_cast<__m128i*>(target), k.fill);
  return outside == 0xF;
}

// A general span whose offsets may not fit in 32 bits: each lane's address on its own.
void WarpWideSpanSse2(const WarpJob& job, const Sse2Constants& k, const RowSpan& span) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(span.y);
  const __m128 yx = _mm_set1_ps(fy * m[4]), yy = _mm_set1_ps(fy * m[5]);
  const __m128 yz = _mm_set1_ps(fy * m[6]);
  const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
  uint32_t* target = WarpTarget(job, span.first, span.y);
  for (int64_t x = span.first; x <= span.last; x += 4, target += 4) {
    const __m128 fx =
        _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(x)), lanes));
    const __m128 px = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0x), k.r3x), yx);
    const __m128 py = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0y), k.r3y), yy);
    const __m128 pz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0z), k.r3z), yz);
    const __m128i ix = _mm_cvtps_epi32(_mm_div_ps(px, pz));
    const __m128i iy = _mm_cvtps_epi32(_mm_div_ps(py, pz));
    const int outside = OutsideLanes(
        _mm_or_si128(OutsideBounds(ix, k.minX, k.maxX), OutsideBounds(iy, k.minY, k.maxY)));
    const int inSpan = LanesInSpan(x, span.last, 4);
    if (StoreWholeGroupFillSse2(job, k, inSpan, outside, target)) continue;
    alignas(16) int32_t columns[4], rows[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(columns), ix);
    _mm_store_si128(reinterpret_cast<__m128i*>(rows), iy);
    WriteLanes<4>(job, inSpan, outside, target, [&](int lane) {
      return job.src + (static_cast<ptrdiff_t>(rows[lane]) * job.srcRowPixels + columns[lane]);
    });
  }
}

void WarpRowsSse2Impl(const WarpJob& job, const RowSpan* spans, size_t count) {
  if (SourceIsEmpty(job)) {
    DrawSpansOfEmptySource(job, spans, count);
    return;
  }
  const Sse2Constants k = MakeSse2Constants(job);
  const uint32_t* first = FirstSourcePixel(job);
  for (size_t i = 0; i < count; ++i) {
    const RowSpan& span = spans[i];
    if (!first) {
      WarpWideSpanSse2(job, k, span);
      continue;
    }
    switch (job.kind) {
      case WarpKind::kGeneral:
        WarpSpanSse2<WarpKind::kGeneral>(job, k, first, span);
        break;
      case WarpKind::kColumns:
        WarpSpanSse2<WarpKind::kColumns>(job, k, first, span);
        break;
      case WarpKind::kRows:
        WarpSpanSse2<WarpKind::kRows>(job, k, first, span);
        break;
      case WarpKind::kAxes:
        DrawAxesSpan(job, first, span, DrawAxesColumnsScalar);
        break;
    }
  }
}

#endif  // UIANIM_WARP_SSE2

#if defined(UIANIM_WARP_AVX2)

struct Avx2Constants {
  __m256 r0x, r0y, r0z, r3x, r3y, r3z;
  __m256i minX, maxX, minY, maxY, fill, rowPixels;
  __m256i rowStep;
  __m256i lastOffset;
  __m256i columnRange, rowRange;  // maxX - minX, maxY - minY
};

__attribute__((target("avx2"))) inline Avx2Constants MakeAvx2Constants(const WarpJob& job) {
  const float* m = job.inverse.m;
  Avx2Constants k;
  k.r0x = _mm256_set1_ps(m[0]);
  k.r0y = _mm256_set1_ps(m[1]);
  k.r0z = _mm256_set1_ps(m[2]);
  k.r3x = _mm256_set1_ps(m[12]);
  k.r3y = _mm256_set1_ps(m[13]);
  k.r3z = _mm256_set1_ps(m[14]);
  k.minX = _mm256_set1_epi32(job.minX);
  k.maxX = _mm256_set1_epi32(job.maxX);
  k.minY = _mm256_set1_epi32(job.minY);
  k.maxY = _mm256_set1_epi32(job.maxY);
  k.fill = _mm256_set1_epi32(static_cast<int32_t>(job.fillValue));
  k.rowPixels = _mm256_set1_epi32(static_cast<int32_t>(job.srcRowPixels));
  k.rowStep = _mm256_set1_epi32(static_cast<int32_t>((job.srcRowPixels & 0xFFFF) | 0x10000));
  k.lastOffset = _mm256_set1_epi32(job.lastOffset);
  k.columnRange = _mm256_set1_epi32(static_cast<int32_t>(UnsignedRange(job.minX, job.maxX)));
  k.rowRange = _mm256_set1_epi32(static_cast<int32_t>(UnsignedRange(job.minY, job.maxY)));
  return k;
}

__attribute__((target("avx2"))) inline __m256i OutsideBounds(__m256i value, __m256i low,
                                                             __m256i high) {
  return _mm256_or_si256(_mm256_cmpgt_epi32(low, value), _mm256_cmpgt_epi32(value, high));
}

// The lanes outside bounds low to high (low <= high), as a bit mask, from each lane's distance
// value - low and the range high - low, both modulo 2^32 and taken as unsigned: a value above
// high has a distance beyond the range, and so has one below low, whose distance is at least
// 2^31 - low while high < 2^31.
__attribute__((target("avx2"))) inline int OutsideRange(__m256i distance, __m256i range) {
  const __m256i inside = _mm256_cmpeq_epi32(_mm256_min_epu32(distance, range), distance);
  return _mm256_movemask_ps(_mm256_castsi256_ps(inside)) ^ 0xFF;
}

// The terms of one span's row, for spans of kind kKind (not kAxes), eight lanes wide, and the
// kind's tables from the span's first column on: in locals, since the stores to the target
// could otherwise be taken to change the job's pointers.
struct SpanTermsAvx2 {
  __m256 yx, yy, yz;
  __m256 rowDivisor;  // kRows
  __m256i rowOffset;  // kRows
  bool copies;        // false: a kRows row outside the source bounds
  int32_t first;      // the span's first column
  const float *ySums, *divisors, *xSums;
  const int32_t *packedColumns, *aheadOffsets;
};

template <WarpKind kKind>
__attribute__((target("avx2"))) inline SpanTermsAvx2 SpanTermsOfAvx2(const WarpJob& job,
                                                                     const RowSpan& span) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(span.y);
  SpanTermsAvx2 t{};
  t.yx = _mm256_set1_ps(fy * m[4]);
  t.yy = _mm256_set1_ps(fy * m[5]);
  t.yz = _mm256_set1_ps(fy * m[6]);
  t.copies = true;
  t.first = span.first;
  const ptrdiff_t entry = static_cast<ptrdiff_t>(span.first) - job.tableLeft;
  if (kKind == WarpKind::kColumns) {
    t.ySums = job.ySums + entry;
    t.divisors = job.divisors + entry;
    t.packedColumns = job.packedColumns + entry;
    t.aheadOffsets = job.aheadOffsets + entry;
  }
  if (kKind == WarpKind::kRows) {
    const RowTerms row = RowTermsOf(job, span.first, span.y);
    t.copies = row.copies;
    t.rowDivisor = _mm256_set1_ps(row.divisor);
    t.rowOffset = _mm256_set1_epi32(row.rowOffset);
    t.xSums = job.xSums + entry;
  }
  return t;
}

// GroupSse2 for the eight lanes from the span's column entry (counted from its first). The
// column itself is formed modulo 2^32, as the conversion to int32 of a wider column forms it.
template <WarpKind kKind>
__attribute__((target("avx2"))) inline __m256i GroupAvx2(const uint32_t* first,
                                                         const Avx2Constants& k,
                                                         const SpanTermsAvx2& t, ptrdiff_t entry,
                                                         int& outside) {
  if (kKind == WarpKind::kGeneral) {
    const int32_t x =
        static_cast<int32_t>(static_cast<uint32_t>(t.first) + static_cast<uint32_t>(entry));
    const __m256 fx = _mm256_cvtepi32_ps(
        _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
    const __m256 px = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, k.r0x), k.r3x), t.yx);
    const __m256 py = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, k.r0y), k.r3y), t.yy);
    const __m256 pz = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, k.r0z), k.r3z), t.yz);
    const __m256i ix = _mm256_cvtps_epi32(_mm256_div_ps(px, pz));
    const __m256i iy = _mm256_cvtps_epi32(_mm256_div_ps(py, pz));
    outside = _mm256_movemask_ps(_mm256_castsi256_ps(
        _mm256_or_si256(OutsideBounds(ix, k.minX, k.maxX), OutsideBounds(iy, k.minY, k.maxY))));
    return _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(iy, k.minY), k.rowPixels),
                            _mm256_sub_epi32(ix, k.minX));
  } else if (kKind == WarpKind::kColumns) {
    const __m256 py = _mm256_add_ps(_mm256_loadu_ps(t.ySums + entry), t.yy);
    const __m256i iy = _mm256_cvtps_epi32(_mm256_div_ps(py, _mm256_loadu_ps(t.divisors + entry)));
    const __m256i row = _mm256_sub_epi32(iy, k.minY);
    outside = OutsideRange(row, k.rowRange);
    const __m256i packed = _mm256_or_si256(
        row, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.packedColumns + entry)));
    const __m256i offsets = _mm256_madd_epi16(packed, k.rowStep);
    // Ask for the lines that the rows below will read here; a hint kept inside the bounds
    // (taken as unsigned, an offset before the first pixel lies beyond the last one).
    const __m256i ahead = _mm256_min_epu32(
        _mm256_add_epi32(
            offsets, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.aheadOffsets + entry))),
        k.lastOffset);
    const __m128i low = _mm256_castsi256_si128(ahead);
    _mm_prefetch(reinterpret_cast<const char*>(first + _mm_cvtsi128_si32(low)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(
                     first + _mm_cvtsi128_si32(_mm256_extracti128_si256(ahead, 1))),
                 _MM_HINT_T0);
    return offsets;
  } else {
    const __m256 px = _mm256_add_ps(_mm256_loadu_ps(t.xSums + entry), t.yx);
    const __m256i ix = _mm256_cvtps_epi32(_mm256_div_ps(px, t.rowDivisor));
    const __m256i column = _mm256_sub_epi32(ix, k.minX);
    outside = OutsideRange(column, k.columnRange);
    return _mm256_add_epi32(t.rowOffset, column);
  }
}

// Groups of a span whose offsets are worked out before any of their pixels is copied.
constexpr int kGroupsAhead = 16;

// The eight pixels that lanes take from the sixteen from window: lane j takes pixel where[j]
// (0 to 15).
__attribute__((target("avx2"))) inline __m256i WindowPixels(const uint32_t* window, __m256i where) {
  const __m256i low = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window)), where);
  const __m256i high = _mm256_permutevar8x32_epi32(
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(window + 8)), where);
  // Places 8 to 15 come from the second half: bit 3 of the place, moved to the sign bit.
  const __m256 upper = _mm256_castsi256_ps(_mm256_slli_epi32(where, 28));
  return _mm256_castps_si256(
      _mm256_blendv_ps(_mm256_castsi256_ps(low), _mm256_castsi256_ps(high), upper));
}

// The first of the kWindowPixels pixels from which all eight offsets of a group copy, or -1
// when they do not all lie within such a window inside the first lastOffset + 1 pixels.
__attribute__((target("avx2"))) inline int32_t WindowOf(__m256i offsets, int32_t lastOffset) {
  const __m256i base = _mm256_min_epi32(_mm256_broadcastd_epi32(_mm256_castsi256_si128(offsets)),
                                        _mm256_permutevar8x32_epi32(offsets, _mm256_set1_epi32(7)));
  const __m256i places = _mm256_sub_epi32(offsets, base);
  const __m256i inWindow =
      _mm256_cmpeq_epi32(_mm256_min_epu32(places, _mm256_set1_epi32(kWindowPixels - 1)), places);
  const int32_t first = _mm256_cvtsi256_si32(base);
  const bool fits = _mm256_movemask_ps(_mm256_castsi256_ps(inWindow)) == 0xFF &&
                    first <= lastOffset - (kWindowPixels - 1);
  return fits ? first : -1;
}

// A span of kind kKind (not kAxes), eight lanes at a time, the whole groups first; every
// copied pixel's offset from first fits in 32 bits. The whole groups go in two passes over
// every kGroupsAhead of them: first the offsets of each group (and the fill under those with
// lanes outside the bounds), then the copies. An offset takes a long chain of operations (the
// division above all) and a load cannot start before its offset is known: worked out ahead,
// the loads of a group no longer wait for it, and many more of them are under way at a time.
// Where the eight pixels of a group lie within a window of the source, the group may be copied
// by two loads and a shuffle, the others one pixel at a time.
template <WarpKind kKind>
__attribute__((target("avx2"))) inline void WarpSpanAvx2(const WarpJob& job, const Avx2Constants& k,
                                                         const uint32_t* first,
                                                         const RowSpan& span) {
  const SpanTermsAvx2 terms = SpanTermsOfAvx2<kKind>(job, span);
  if (!terms.copies) {
    FillSpan(job, span);
    return;
  }
  uint32_t* target = WarpTarget(job, span.first, span.y);
  // Columns counted from the span's first in pointer-sized integers, which a 32-bit build
  // holds in one register each: the span lies inside the destination, so its count fits.
  const ptrdiff_t count = static_cast<ptrdiff_t>(static_cast<int64_t>(span.last) - span.first + 1);
  ptrdiff_t entry = 0;
  alignas(32) uint32_t offsets[8 * kGroupsAhead];
  int outside[kGroupsAhead];
  int32_t windows[kGroupsAhead];
  const bool fillsGaps = job.fillsGaps;
  const int32_t lastOffset = LastSourceOffset(job);
  // Windows read a group's pixels before any of them is written. Only rows of kind kRows
  // read one source row throughout, so that most of their groups take the window and the
  // choice is well predicted; elsewhere it costs more than it saves.
  constexpr bool kWindows = kKind == WarpKind::kRows;
  const bool windowed = kWindows && !job.sharesMemory;
  while (count - entry >= 8) {
    const int groups = static_cast<int>(std::min<ptrdiff_t>((count - entry) / 8, kGroupsAhead));
    for (int g = 0; g < groups; ++g) {
      const __m256i lanes = GroupAvx2<kKind>(first, k, terms, entry + 8 * g, outside[g]);
      _mm256_store_si256(reinterpret_cast<__m256i*>(offsets + 8 * g), lanes);
      if (kWindows) windows[g] = windowed && outside[g] == 0 ? WindowOf(lanes, lastOffset) : -1;
      if (outside[g] != 0 && fillsGaps) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + 8 * g), k.fill);
      }
    }
    for (int g = 0; g < groups; ++g, target += 8) {
      const uint32_t* lanes = offsets + 8 * g;
      const int out = outside[g];
      if (kWindows && windows[g] >= 0) {
        const __m256i where =
            _mm256_sub_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)),
                             _mm256_set1_epi32(windows[g]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target),
                            WindowPixels(first + windows[g], where));
      } else if (out == 0) {
        for (int lane = 0; lane < 8; ++lane) target[lane] = first[lanes[lane]];
      } else if (out != 0xFF) {
        for (int lane = 0; lane < 8; ++lane) {
          if (!(out & (1 << lane))) target[lane] = first[lanes[lane]];
        }
      }
    }
    entry += 8 * groups;
  }
  if (entry == count) return;
  alignas(32) int32_t offset[8];
  int last;
  _mm256_store_si256(reinterpret_cast<__m256i*>(offset),
                     GroupAvx2<kKind>(first, k, terms, entry, last));
  WriteLanes<8>(job, (1 << (count - entry)) - 1, last, target,
                [&](int lane) { return first + offset[lane]; });
}

// The spans of a call, all of kind kKind (not kAxes). The job is read from a copy of it, which
// no store to the target can change: the span's terms need not be formed again from memory
// after every copy, and short spans (the strips of a fold) keep more of their time for pixels.
template <WarpKind kKind>
__attribute__((target("avx2"))) void WarpSpansAvx2(const WarpJob& job, const Avx2Constants& k,
                                                   const uint32_t* first, const RowSpan* spans,
                                                   size_t count) {
  const WarpJob local = job;
  for (size_t i = 0; i < count; ++i) WarpSpanAvx2<kKind>(local, k, first, spans[i]);
}

// The kAxes columns of a span eight at a time: where the eight read within a window of
// sixteen source pixels (the tables say where), two loads of the window and a shuffle by lane;
// elsewhere, and for the span's last columns, one pixel at a time.
__attribute__((target("avx2"))) void DrawAxesColumnsAvx2(const WarpJob& job, const uint32_t* source,
                                                         const RowSpan& span) {
  const ptrdiff_t entry = static_cast<ptrdiff_t>(span.first) - job.tableLeft;
  const int32_t* const bases = job.windowBases + entry;
  const int32_t* const places = job.windowPlaces + entry;
  const __m256i placeShifts = _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28);
  const __m256i placeMask = _mm256_set1_epi32(kWindowPixels - 1);
  uint32_t* target = WarpTarget(job, span.first, span.y);
  const int64_t count = static_cast<int64_t>(span.last) - span.first + 1;
  int64_t i = 0;
  for (; count - i >= static_cast<int64_t>(kWindowLanes); i += kWindowLanes) {
    const int32_t base = bases[i];
    if (base < 0) {
      const RowSpan group{span.y, static_cast<int32_t>(span.first + i),
                          static_cast<int32_t>(span.first + i + kWindowLanes - 1)};
      DrawAxesColumns(job, source, group, group.first);
      continue;
    }
    const __m256i where =
        _mm256_and_si256(_mm256_srlv_epi32(_mm256_set1_epi32(places[i]), placeShifts), placeMask);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i), WindowPixels(source + base, where));
  }
  DrawAxesColumns(job, source, span, span.first + i);
}

__attribute__((target("avx2"))) void WarpRowsAvx2Impl(const WarpJob& job, const RowSpan* spans,
                                                      size_t count) {
  if (SourceIsEmpty(job)) {
    DrawSpansOfEmptySource(job, spans, count);
    return;
  }
  const uint32_t* first = FirstSourcePixel(job);
  if (!first) {
    WarpRowsSse2Impl(job, spans, count);
    return;
  }
  const Avx2Constants k = MakeAvx2Constants(job);
  switch (job.kind) {
    case WarpKind::kGeneral:
      WarpSpansAvx2<WarpKind::kGeneral>(job, k, first, spans, count);
      break;
    case WarpKind::kColumns:
      WarpSpansAvx2<WarpKind::kColumns>(job, k, first, spans, count);
      break;
    case WarpKind::kRows:
      WarpSpansAvx2<WarpKind::kRows>(job, k, first, spans, count);
      break;
    case WarpKind::kAxes:
      for (size_t i = 0; i < count; ++i) DrawAxesSpan(job, first, spans[i], DrawAxesColumnsAvx2);
      break;
  }
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif  // UIANIM_WARP_AVX2

}  // namespace

void WarpRowsScalar(const WarpJob& job, const RowSpan* spans, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const RowSpan& span = spans[i];
    uint32_t* target = WarpTarget(job, span.first, span.y);
    for (int32_t x = span.first;; ++x, ++target) {
      WarpPixelOrFill(job, x, span.y, target);
      if (x == span.last) break;
    }
  }
}

WarpRowFunction WarpRowSse2() {
#if defined(UIANIM_WARP_SSE2)
  return WarpRowsSse2Impl;
#else
  return nullptr;
#endif
}

WarpRowFunction WarpRowAvx2() {
#if defined(UIANIM_WARP_AVX2)
  static const bool available = ProcessorHasAvx2();
  return available ? WarpRowsAvx2Impl : nullptr;
#else
  return nullptr;
#endif
}

WarpRowFunction VectorWarpRow() {
  if (WarpRowFunction pinned = pinnedRow.load(std::memory_order_relaxed)) return pinned;
  // The AVX2 row where it may run, so that turning AVX2 off measures and tests the SSE2 one.
  if (Avx2Enabled()) {
    if (const WarpRowFunction row = WarpRowAvx2()) return row;
  }
  return WarpRowSse2();
}

void SetVectorWarpRowForTesting(WarpRowFunction rowFunction) {
  pinnedRow.store(rowFunction, std::memory_order_relaxed);
}
