// Vector row functions of the quad warp. Each lane repeats WarpSource operation for operation:
// the same float products and sums in the same order, a true division, and a conversion that
// rounds halves to even and gives -2147483648 for values that are not numbers or lie outside
// int32 (as RoundHalfEven does), so the pixels are those of the plain path. The x of a lane is
// converted from the integer column, never accumulated, so that no rounding creeps in.
#include <atomic>

#include "projection/WarpRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define UIANIM_WARP_SSE2 1
#endif

// AVX2 only where the compiler can target it per function and report the processor's
// features; not on 64-bit Windows, whose stack gives no 32-byte alignment for spills.
#if defined(UIANIM_WARP_SSE2) && (defined(__GNUC__) || defined(__clang__)) && \
    (defined(__x86_64__) || defined(__i386__)) && !defined(_WIN64)
#include <immintrin.h>
#define UIANIM_WARP_AVX2 1
#endif

namespace {

std::atomic<WarpRowFunction> pinnedRow{nullptr};

#if defined(UIANIM_WARP_SSE2)

// What every lane of a row shares: the inverse's rows 0 and 3, row 1 already multiplied by
// the row's y (the same float products as fy * m[4..6] of WarpPixel), and the source bounds.
struct RowConstants {
  __m128 r0x, r0y, r0z, r3x, r3y, r3z, yx, yy, yz;
  __m128i minX, maxX, minY, maxY;
  __m128i fill;
};

inline RowConstants MakeRowConstants(const WarpJob& job, int32_t y) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(y);
  RowConstants k;
  k.r0x = _mm_set1_ps(m[0]);
  k.r0y = _mm_set1_ps(m[1]);
  k.r0z = _mm_set1_ps(m[2]);
  k.r3x = _mm_set1_ps(m[12]);
  k.r3y = _mm_set1_ps(m[13]);
  k.r3z = _mm_set1_ps(m[14]);
  k.yx = _mm_set1_ps(fy * m[4]);
  k.yy = _mm_set1_ps(fy * m[5]);
  k.yz = _mm_set1_ps(fy * m[6]);
  k.minX = _mm_set1_epi32(job.minX);
  k.maxX = _mm_set1_epi32(job.maxX);
  k.minY = _mm_set1_epi32(job.minY);
  k.maxY = _mm_set1_epi32(job.maxY);
  k.fill = _mm_set1_epi32(static_cast<int32_t>(job.fillValue));
  return k;
}

// Copies the source pixels of the lanes whose bit in outsideLanes is clear, lane by lane:
// a gather instruction is no faster where gathers are quick and far slower where they are not.
inline void CopyFourLanes(const WarpJob& job, const int32_t* columns, const int32_t* rows,
                          int outsideLanes, uint32_t* target) {
  const auto copy = [&](int lane) {
    target[lane] = job.src[static_cast<ptrdiff_t>(rows[lane]) * job.srcRowPixels + columns[lane]];
  };
  if (outsideLanes == 0) {
    for (int lane = 0; lane < 4; ++lane) copy(lane);
    return;
  }
  for (int lane = 0; lane < 4; ++lane) {
    if (!(outsideLanes & (1 << lane))) copy(lane);
  }
}

// Four pixels from column x on; target points at the pixel of column x.
inline void WarpFour(const WarpJob& job, const RowConstants& k, int32_t x, uint32_t* target) {
  const __m128 fx = _mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(x), _mm_setr_epi32(0, 1, 2, 3)));
  const __m128 px = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0x), k.r3x), k.yx);
  const __m128 py = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0y), k.r3y), k.yy);
  const __m128 pz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, k.r0z), k.r3z), k.yz);
  const __m128i ix = _mm_cvtps_epi32(_mm_div_ps(px, pz));
  const __m128i iy = _mm_cvtps_epi32(_mm_div_ps(py, pz));
  const __m128i outside =
      _mm_or_si128(_mm_or_si128(_mm_cmplt_epi32(ix, k.minX), _mm_cmpgt_epi32(ix, k.maxX)),
                   _mm_or_si128(_mm_cmplt_epi32(iy, k.minY), _mm_cmpgt_epi32(iy, k.maxY)));
  const int outsideLanes = _mm_movemask_ps(_mm_castsi128_ps(outside));
  // The fill goes under the copied lanes: the source never shares memory with the target when
  // the job fills gaps.
  if (outsideLanes != 0 && job.fillsGaps) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target), k.fill);
  }
  if (outsideLanes == 0xF) return;
  alignas(16) int32_t columns[4], rows[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(columns), ix);
  _mm_store_si128(reinterpret_cast<__m128i*>(rows), iy);
  CopyFourLanes(job, columns, rows, outsideLanes, target);
}

// Runs of four from x0, then the plain pixel for the last one to three.
inline void WarpRunOfFours(const WarpJob& job, const RowConstants& k, int32_t y, int32_t x,
                           int32_t x1, uint32_t* target) {
  for (; static_cast<int64_t>(x1) - x >= 3; x += 4, target += 4) WarpFour(job, k, x, target);
  for (; x <= x1; ++x, ++target) WarpPixelOrFill(job, x, y, target);
}

// No pixel can be copied from an empty source: the plain path writes nothing, the fill of
// gaps every pixel. True when the row is done.
bool RowOfEmptySource(const WarpJob& job, int32_t y, int32_t x0, int32_t x1) {
  if (job.maxX >= job.minX && job.maxY >= job.minY) return false;
  if (job.fillsGaps) {
    uint32_t* target = WarpTarget(job, x0, y);
    for (int32_t x = x0;; ++x, ++target) {
      *target = job.fillValue;
      if (x == x1) break;
    }
  }
  return true;
}

void WarpRowSse2Impl(const WarpJob& job, int32_t y, int32_t x0, int32_t x1) {
  if (RowOfEmptySource(job, y, x0, x1)) return;
  WarpRunOfFours(job, MakeRowConstants(job, y), y, x0, x1, WarpTarget(job, x0, y));
}

#endif  // UIANIM_WARP_SSE2

#if defined(UIANIM_WARP_AVX2)

// The source rectangle's first pixel, when the offset of every pixel that may be copied
// fits in 32 bits; null otherwise. With the offsets in range the row length is too, unless
// the rectangle is one row high, where every copied pixel's row offset is 0 whatever the
// length becomes in 32 bits.
const uint32_t* FirstSourcePixel(const WarpJob& job) {
  const int64_t span = (static_cast<int64_t>(job.maxY) - job.minY) * job.srcRowPixels +
                       (static_cast<int64_t>(job.maxX) - job.minX);
  if (job.srcRowPixels < 0 || span > INT32_MAX) return nullptr;
  return job.src + static_cast<ptrdiff_t>(job.minY) * job.srcRowPixels + job.minX;
}

__attribute__((target("avx2"))) void WarpRowAvx2Impl(const WarpJob& job, int32_t y, int32_t x0,
                                                     int32_t x1) {
  if (RowOfEmptySource(job, y, x0, x1)) return;
  const RowConstants k = MakeRowConstants(job, y);
  const __m256 r0x = _mm256_broadcastss_ps(k.r0x), r0y = _mm256_broadcastss_ps(k.r0y);
  const __m256 r0z = _mm256_broadcastss_ps(k.r0z), r3x = _mm256_broadcastss_ps(k.r3x);
  const __m256 r3y = _mm256_broadcastss_ps(k.r3y), r3z = _mm256_broadcastss_ps(k.r3z);
  const __m256 yx = _mm256_broadcastss_ps(k.yx), yy = _mm256_broadcastss_ps(k.yy);
  const __m256 yz = _mm256_broadcastss_ps(k.yz);
  const __m256i minX = _mm256_set1_epi32(job.minX), maxX = _mm256_set1_epi32(job.maxX);
  const __m256i minY = _mm256_set1_epi32(job.minY), maxY = _mm256_set1_epi32(job.maxY);
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i fill = _mm256_set1_epi32(static_cast<int32_t>(job.fillValue));
  uint32_t* target = WarpTarget(job, x0, y);
  const uint32_t* first = FirstSourcePixel(job);
  if (!first) {
    WarpRunOfFours(job, k, y, x0, x1, target);
    return;
  }
  const __m256i rowPixels = _mm256_set1_epi32(static_cast<int32_t>(job.srcRowPixels));
  int32_t x = x0;
  for (; static_cast<int64_t>(x1) - x >= 7; x += 8, target += 8) {
    const __m256 fx = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), lanes));
    const __m256 px = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, r0x), r3x), yx);
    const __m256 py = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, r0y), r3y), yy);
    const __m256 pz = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(fx, r0z), r3z), yz);
    const __m256i ix = _mm256_cvtps_epi32(_mm256_div_ps(px, pz));
    const __m256i iy = _mm256_cvtps_epi32(_mm256_div_ps(py, pz));
    const __m256i outside = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpgt_epi32(minX, ix), _mm256_cmpgt_epi32(ix, maxX)),
        _mm256_or_si256(_mm256_cmpgt_epi32(minY, iy), _mm256_cmpgt_epi32(iy, maxY)));
    const int outsideLanes = _mm256_movemask_ps(_mm256_castsi256_ps(outside));
    if (outsideLanes != 0 && job.fillsGaps) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), fill);
    }
    if (outsideLanes == 0xFF) continue;
    // Offsets from the source rectangle's first pixel; every copied one fits in 32 bits.
    alignas(32) int32_t offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets),
                       _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(iy, minY), rowPixels),
                                        _mm256_sub_epi32(ix, minX)));
    if (outsideLanes == 0) {
      for (int lane = 0; lane < 8; ++lane) target[lane] = first[offsets[lane]];
    } else {
      for (int lane = 0; lane < 8; ++lane) {
        if (!(outsideLanes & (1 << lane))) target[lane] = first[offsets[lane]];
      }
    }
  }
  WarpRunOfFours(job, k, y, x, x1, target);
}

bool ProcessorHasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

#endif  // UIANIM_WARP_AVX2

}  // namespace

WarpRowFunction WarpRowSse2() {
#if defined(UIANIM_WARP_SSE2)
  return WarpRowSse2Impl;
#else
  return nullptr;
#endif
}

WarpRowFunction WarpRowAvx2() {
#if defined(UIANIM_WARP_AVX2)
  static const bool available = ProcessorHasAvx2();
  return available ? WarpRowAvx2Impl : nullptr;
#else
  return nullptr;
#endif
}

WarpRowFunction VectorWarpRow() {
  if (WarpRowFunction pinned = pinnedRow.load(std::memory_order_relaxed)) return pinned;
  static const WarpRowFunction best = WarpRowAvx2() ? WarpRowAvx2() : WarpRowSse2();
  return best;
}

void SetVectorWarpRowForTesting(WarpRowFunction rowFunction) {
  pinnedRow.store(rowFunction, std::memory_order_relaxed);
}
