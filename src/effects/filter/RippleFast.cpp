// The fast water surface: the same integer arithmetic as the plain one (wrapping adds,
// arithmetic shifts, saturating byte steps), four or eight entries at a time. Each entry and
// pixel depends only on the other map and on itself, so the order of work cannot change it.
#include <algorithm>

#include "effects/filter/Ripple.h"
#include "effects/filter/RippleArithmetic.h"
#include "effects/filter/SimdSupport.h"

#if defined(UIANIM_FILTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(UIANIM_FILTER_AVX2)
#include <immintrin.h>
#endif

namespace {

int32_t* MapOf(RippleState& state, bool second) {
  return (second ? state.heightsB : state.heightsA).data();
}

#if defined(UIANIM_FILTER_SSE2)
__m128i LoadHeights(const int32_t* heights) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(heights));
}
#endif

}  // namespace

void PropagateRippleFast(int32_t shift, RippleState& state, int32_t toggle) {
  if (!HasMaps(state)) return;
  int32_t* drawn = MapOf(state, toggle != 0);
  const int32_t* newer = MapOf(state, toggle == 0);
  const ptrdiff_t width = state.width;
  shift = DampingShiftClamped(shift);
  for (int32_t row = 1; row < state.height - 1; ++row) {
    ptrdiff_t i = row * width + 1;
    const ptrdiff_t end = row * width + width - 1;
#if defined(UIANIM_FILTER_SSE2)
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; i + 4 <= end; i += 4) {
      const int32_t* above = newer + i - width;
      const int32_t* below = newer + i + width;
      __m128i sum = _mm_add_epi32(LoadHeights(above - 1), LoadHeights(above));
      sum = _mm_add_epi32(sum, LoadHeights(above + 1));
      sum = _mm_add_epi32(sum, LoadHeights(newer + i - 1));
      sum = _mm_add_epi32(sum, LoadHeights(newer + i + 1));
      sum = _mm_add_epi32(sum, LoadHeights(below - 1));
      sum = _mm_add_epi32(sum, LoadHeights(below));
      sum = _mm_add_epi32(sum, LoadHeights(below + 1));
      __m128i* entry = reinterpret_cast<__m128i*>(drawn + i);
      const __m128i v = _mm_sub_epi32(_mm_srai_epi32(sum, 2), _mm_loadu_si128(entry));
      _mm_storeu_si128(entry, _mm_sub_epi32(v, _mm_sra_epi32(v, count)));
    }
#endif
    for (; i < end; ++i) drawn[i] = PropagatedHeight(Sum8(newer, i, width), drawn[i], shift);
  }
}

#if defined(UIANIM_FILTER_AVX2)
namespace {

// Eight pixels from i on; returns false (drawing nothing) when a displacement is so large that
// the index arithmetic might leave 32 bits, for the caller to draw them one by one.
UIANIM_TARGET_AVX2 bool RenderEightAvx2(const int32_t* heights, int32_t i, int32_t width,
                                        int32_t count, int32_t limit, const uint32_t* source,
                                        uint32_t* target) {
  const __m256i height = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heights + i));
  const __m256i dx = _mm256_sub_epi32(
      height, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heights + i + 1)));
  const __m256i dy = _mm256_sub_epi32(
      height, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heights + i + width)));
  const __m256i columnStep = _mm256_srai_epi32(dx, 3), rowStep = _mm256_srai_epi32(dy, 3);
  const __m256i bound = _mm256_set1_epi32(limit);
  // The steps are shifted by 3, so no lane is INT32_MIN and abs is exact.
  const __m256i tooFar = _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_abs_epi32(columnStep), bound),
                                         _mm256_cmpgt_epi32(_mm256_abs_epi32(rowStep), bound));
  if (!_mm256_testz_si256(tooFar, tooFar)) return false;
  const __m256i index = _mm256_add_epi32(
      _mm256_add_epi32(_mm256_set_epi32(i + 7, i + 6, i + 5, i + 4, i + 3, i + 2, i + 1, i),
                       _mm256_mullo_epi32(rowStep, _mm256_set1_epi32(width))),
      columnStep);
  const __m256i inside = _mm256_and_si256(_mm256_cmpgt_epi32(index, _mm256_setzero_si256()),
                                          _mm256_cmpgt_epi32(_mm256_set1_epi32(count), index));
  const __m256i pixels = _mm256_mask_i32gather_epi32(
      _mm256_setzero_si256(), reinterpret_cast<const int*>(source), index, inside, 4);
  // Rising slope: colour bytes down by the low byte of dx, alpha by its second byte. Falling:
  // all four bytes up by the low byte of -dx.
  const __m256i byteMask = _mm256_set1_epi32(0xFF);
  const __m256i rising = _mm256_cmpgt_epi32(dx, _mm256_set1_epi32(-1));
  const __m256i low = _mm256_and_si256(dx, byteMask);
  const __m256i colourStep =
      _mm256_or_si256(_mm256_or_si256(low, _mm256_slli_epi32(low, 8)), _mm256_slli_epi32(low, 16));
  const __m256i alphaStep =
      _mm256_slli_epi32(_mm256_and_si256(_mm256_srli_epi32(dx, 8), byteMask), 24);
  const __m256i down = _mm256_and_si256(rising, _mm256_or_si256(colourStep, alphaStep));
  const __m256i fall = _mm256_and_si256(_mm256_sub_epi32(_mm256_setzero_si256(), dx), byteMask);
  const __m256i fallStep =
      _mm256_or_si256(_mm256_or_si256(fall, _mm256_slli_epi32(fall, 8)),
                      _mm256_or_si256(_mm256_slli_epi32(fall, 16), _mm256_slli_epi32(fall, 24)));
  const __m256i up = _mm256_andnot_si256(rising, fallStep);
  const __m256i shaded = _mm256_adds_epu8(_mm256_subs_epu8(pixels, down), up);
  __m256i* out = reinterpret_cast<__m256i*>(target + i);
  _mm256_storeu_si256(out, _mm256_blendv_epi8(_mm256_loadu_si256(out), shaded, inside));
  return true;
}

}  // namespace
#endif

void RenderRippleFast(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width;
  const int64_t count = width * state.height;
  int64_t i = 0;
#if defined(UIANIM_FILTER_AVX2)
  if (CpuHasAvx2() && count <= 0x3FFFFFFF) {
    // |i + width x rowStep + columnStep| stays below 2^31 when both steps are at most limit.
    const int32_t limit = static_cast<int32_t>((0x7FFFFFFF - count) / (width + 1));
    for (; i + 8 <= count - width; i += 8) {
      if (RenderEightAvx2(heights, static_cast<int32_t>(i), static_cast<int32_t>(width),
                          static_cast<int32_t>(count), limit, source, target)) {
        continue;
      }
      for (int64_t j = i; j < i + 8; ++j)
        RenderRipplePixel(heights, j, width, count, source, target);
    }
  }
#endif
  for (; i < count - width; ++i) RenderRipplePixel(heights, i, width, count, source, target);
}
