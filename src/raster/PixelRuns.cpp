#include "raster/PixelRuns.h"

#include <atomic>
#include <cstring>

#include "raster/Convert.h"
#include "raster/CpuFeatures.h"

#if defined(UIANIM_RASTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(UIANIM_RASTER_AVX2)
#include <immintrin.h>
#endif

namespace {

constexpr uint32_t kColourBits = 0x00FFFFFFu;

// The plain per-pixel forms; the vector kernels finish their runs with them.

uint32_t ScaledAlphaPixel(uint32_t pixel, uint32_t k) {
  const uint32_t alpha = (((pixel >> 24) * k) >> 16) & 0xFF;
  return (pixel & kColourBits) | (alpha << 24);
}

uint32_t NoisyPixel(uint32_t pixel, int32_t noise) {
  const uint32_t grey = static_cast<uint32_t>(noise) & 0xFF;
  uint32_t result = pixel & ~kColourBits;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) + grey) & 0xFF) << shift;
  }
  return result;
}

void ScaleAlphaTail(uint32_t* pixels, size_t from, size_t count, int32_t k) {
  for (size_t i = from; i < count; ++i) {
    pixels[i] = ScaledAlphaPixel(pixels[i], static_cast<uint32_t>(k));
  }
}

void CopyScaleAlphaTail(uint32_t* target, const uint32_t* source, size_t from, size_t count,
                        int32_t k) {
  for (size_t i = from; i < count; ++i) {
    target[i] = ScaledAlphaPixel(source[i], static_cast<uint32_t>(k));
  }
}

void ScaleAlphaEachTail(uint32_t* pixels, const int32_t* factors, size_t from, size_t count) {
  for (size_t i = from; i < count; ++i) {
    pixels[i] = ScaledAlphaPixel(pixels[i], static_cast<uint32_t>(factors[i]));
  }
}

void AddGreyNoiseTail(uint32_t* target, const uint32_t* source, const int32_t* values, size_t from,
                      size_t count, const GreyNoisePlan& plan) {
  for (size_t i = from; i < count; ++i) {
    target[i] = NoisyPixel(source[i], GreyNoise(values[i], plan.amplitude));
  }
}

// Scalar kernels, for processors without SSE2.

void CopyScalar(uint32_t* target, const uint32_t* source, size_t count) {
  if (count) std::memcpy(target, source, count * 4);
}

void ScaleAlphaScalar(uint32_t* pixels, size_t count, int32_t k) {
  ScaleAlphaTail(pixels, 0, count, k);
}

void CopyScaleAlphaScalar(uint32_t* target, const uint32_t* source, size_t count, int32_t k) {
  CopyScaleAlphaTail(target, source, 0, count, k);
}

void ScaleAlphaEachScalar(uint32_t* pixels, const int32_t* factors, size_t count) {
  ScaleAlphaEachTail(pixels, factors, 0, count);
}

void AddGreyNoiseScalar(uint32_t* target, const uint32_t* source, const int32_t* values,
                        size_t count, const GreyNoisePlan& plan) {
  AddGreyNoiseTail(target, source, values, 0, count, plan);
}

constexpr PixelRunKernels kScalarKernels = {
    "scalar",          CopyScalar, ScaleAlphaScalar, CopyScaleAlphaScalar, ScaleAlphaEachScalar,
    AddGreyNoiseScalar};

// The constant of the noise formula, as GreyNoise writes it.
constexpr double kSpreadPerValue = 0.000061037019;

constexpr int32_t kRandomValues = 32768;

#if defined(UIANIM_RASTER_SSE2)

// The 16.16 scale in 16-bit lanes. Only bits 16 to 23 of alpha x k are kept, and they depend
// on k modulo 2^24 alone: with k = high x 65536 + low (high 8 bits, low 16), they are the low
// 8 bits of alpha x high + ((alpha x low) >> 16). Alpha sits in the low half of each 32-bit
// lane and the high halves are 0, so the products never mix pixels.
struct AlphaFactorSse2 {
  __m128i low, high;
};

AlphaFactorSse2 SplitFactorSse2(__m128i k) {
  return {_mm_and_si128(k, _mm_set1_epi32(0xFFFF)),
          _mm_and_si128(_mm_srli_epi32(k, 16), _mm_set1_epi32(0xFF))};
}

__m128i ScaleAlpha4(__m128i pixels, AlphaFactorSse2 k) {
  const __m128i alpha = _mm_srli_epi32(pixels, 24);
  const __m128i sum = _mm_add_epi16(_mm_mulhi_epu16(alpha, k.low), _mm_mullo_epi16(alpha, k.high));
  const __m128i colour = _mm_and_si128(pixels, _mm_set1_epi32(static_cast<int>(kColourBits)));
  return _mm_or_si128(colour, _mm_slli_epi32(sum, 24));
}

__m128i Load4(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

void Store4(void* at, __m128i value) {
  _mm_storeu_si128(static_cast<__m128i*>(at), value);
}

void CopySse2(uint32_t* target, const uint32_t* source, size_t count) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m128i a = Load4(source + i), b = Load4(source + i + 4);
    const __m128i c = Load4(source + i + 8), d = Load4(source + i + 12);
    Store4(target + i, a);
    Store4(target + i + 4, b);
    Store4(target + i + 8, c);
    Store4(target + i + 12, d);
  }
  for (; i + 4 <= count; i += 4) Store4(target + i, Load4(source + i));
  for (; i < count; ++i) target[i] = source[i];
}

void ScaleAlphaSse2(uint32_t* pixels, size_t count, int32_t k) {
  const AlphaFactorSse2 factor = SplitFactorSse2(_mm_set1_epi32(k));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) Store4(pixels + i, ScaleAlpha4(Load4(pixels + i), factor));
  ScaleAlphaTail(pixels, i, count, k);
}

void CopyScaleAlphaSse2(uint32_t* target, const uint32_t* source, size_t count, int32_t k) {
  const AlphaFactorSse2 factor = SplitFactorSse2(_mm_set1_epi32(k));
  size_t i = 0;
  for (; i + 4 <= count; i += 4) Store4(target + i, ScaleAlpha4(Load4(source + i), factor));
  CopyScaleAlphaTail(target, source, i, count, k);
}

void ScaleAlphaEachSse2(uint32_t* pixels, const int32_t* factors, size_t count) {
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Store4(pixels + i, ScaleAlpha4(Load4(pixels + i), SplitFactorSse2(Load4(factors + i))));
  }
  ScaleAlphaEachTail(pixels, factors, i, count);
}

// The noise of four values, as GreyNoise computes it: the same double operations in the same
// order, and a truncating conversion that gives INT32_MIN where the result does not fit.
__m128i GreyNoise4(__m128i values, __m128d amplitude) {
  const __m128d spread = _mm_set1_pd(kSpreadPerValue);
  const __m128d one = _mm_set1_pd(1.0);
  __m128d low = _mm_cvtepi32_pd(values);
  __m128d high = _mm_cvtepi32_pd(_mm_shuffle_epi32(values, _MM_SHUFFLE(1, 0, 3, 2)));
  low = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(low, spread), one), amplitude);
  high = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(high, spread), one), amplitude);
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
}

// The noise of four values in the single form, each listed exception put back.
__m128i PlannedNoise4(__m128i values, const GreyNoisePlan& plan) {
  const __m128 spread = _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(values), _mm_set1_ps(plan.scale)),
                                   _mm_set1_ps(plan.offset));
  __m128i noise = _mm_cvttps_epi32(spread);
  for (int32_t e = 0; e < plan.exceptionCount; ++e) {
    const __m128i hit = _mm_cmpeq_epi32(values, _mm_set1_epi32(plan.exceptionValues[e]));
    noise = _mm_or_si128(_mm_andnot_si128(hit, noise),
                         _mm_and_si128(hit, _mm_set1_epi32(plan.exceptionBytes[e])));
  }
  return noise;
}

// Bytes 0 to 2 of each pixel plus the low byte of its noise: the grey in bytes 0 to 2 and 0
// in byte 3, so that a bytewise add wraps each colour byte alone and keeps alpha.
__m128i AddGrey4(__m128i pixels, __m128i noise) {
  const __m128i grey = _mm_and_si128(noise, _mm_set1_epi32(0xFF));
  const __m128i greys =
      _mm_or_si128(grey, _mm_or_si128(_mm_slli_epi32(grey, 8), _mm_slli_epi32(grey, 16)));
  return _mm_add_epi8(pixels, greys);
}

void AddGreyNoiseSse2(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                      const GreyNoisePlan& plan) {
  size_t i = 0;
  if (plan.singleForm) {
    for (; i + 4 <= count; i += 4) {
      Store4(target + i, AddGrey4(Load4(source + i), PlannedNoise4(Load4(values + i), plan)));
    }
  } else {
    const __m128d amplitude = _mm_set1_pd(static_cast<double>(plan.amplitude));
    for (; i + 4 <= count; i += 4) {
      Store4(target + i, AddGrey4(Load4(source + i), GreyNoise4(Load4(values + i), amplitude)));
    }
  }
  AddGreyNoiseTail(target, source, values, i, count, plan);
}

// The values of [from, from + 4) whose two forms give different low bytes, as a bit mask.
int DifferingValues4(int32_t from, const GreyNoisePlan& plan) {
  const __m128i values = _mm_add_epi32(_mm_set1_epi32(from), _mm_setr_epi32(0, 1, 2, 3));
  GreyNoisePlan bare = plan;
  bare.exceptionCount = 0;
  const __m128i exact = GreyNoise4(values, _mm_set1_pd(static_cast<double>(plan.amplitude)));
  const __m128i differ =
      _mm_and_si128(_mm_xor_si128(exact, PlannedNoise4(values, bare)), _mm_set1_epi32(0xFF));
  return _mm_movemask_ps(_mm_castsi128_ps(
      _mm_xor_si128(_mm_cmpeq_epi32(differ, _mm_setzero_si128()), _mm_set1_epi32(-1))));
}

constexpr PixelRunKernels kSse2Kernels = {
    "SSE2", CopySse2, ScaleAlphaSse2, CopyScaleAlphaSse2, ScaleAlphaEachSse2, AddGreyNoiseSse2};

#endif  // UIANIM_RASTER_SSE2

#if defined(UIANIM_RASTER_AVX2)

// The AVX2 kernels are the SSE2 ones on eight pixels; their last pixels go through the SSE2
// kernels, which finish with the plain forms.

struct AlphaFactorAvx2 {
  __m256i low, high;
};

UIANIM_RASTER_TARGET_AVX2 AlphaFactorAvx2 SplitFactorAvx2(__m256i k) {
  return {_mm256_and_si256(k, _mm256_set1_epi32(0xFFFF)),
          _mm256_and_si256(_mm256_srli_epi32(k, 16), _mm256_set1_epi32(0xFF))};
}

UIANIM_RASTER_TARGET_AVX2 __m256i ScaleAlpha8(__m256i pixels, AlphaFactorAvx2 k) {
  const __m256i alpha = _mm256_srli_epi32(pixels, 24);
  const __m256i sum =
      _mm256_add_epi16(_mm256_mulhi_epu16(alpha, k.low), _mm256_mullo_epi16(alpha, k.high));
  const __m256i colour = _mm256_and_si256(pixels, _mm256_set1_epi32(static_cast<int>(kColourBits)));
  return _mm256_or_si256(colour, _mm256_slli_epi32(sum, 24));
}

UIANIM_RASTER_TARGET_AVX2 __m256i Load8(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

UIANIM_RASTER_TARGET_AVX2 void Store8(void* at, __m256i value) {
  _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

UIANIM_RASTER_TARGET_AVX2 void CopyAvx2(uint32_t* target, const uint32_t* source, size_t count) {
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = Load8(source + i), b = Load8(source + i + 8);
    Store8(target + i, a);
    Store8(target + i + 8, b);
  }
  CopySse2(target + i, source + i, count - i);
}

UIANIM_RASTER_TARGET_AVX2 void ScaleAlphaAvx2(uint32_t* pixels, size_t count, int32_t k) {
  const AlphaFactorAvx2 factor = SplitFactorAvx2(_mm256_set1_epi32(k));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store8(pixels + i, ScaleAlpha8(Load8(pixels + i), factor));
  ScaleAlphaSse2(pixels + i, count - i, k);
}

UIANIM_RASTER_TARGET_AVX2 void CopyScaleAlphaAvx2(uint32_t* target, const uint32_t* source,
                                                  size_t count, int32_t k) {
  const AlphaFactorAvx2 factor = SplitFactorAvx2(_mm256_set1_epi32(k));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store8(target + i, ScaleAlpha8(Load8(source + i), factor));
  CopyScaleAlphaSse2(target + i, source + i, count - i, k);
}

UIANIM_RASTER_TARGET_AVX2 void ScaleAlphaEachAvx2(uint32_t* pixels, const int32_t* factors,
                                                  size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Store8(pixels + i, ScaleAlpha8(Load8(pixels + i), SplitFactorAvx2(Load8(factors + i))));
  }
  ScaleAlphaEachSse2(pixels + i, factors + i, count - i);
}

UIANIM_RASTER_TARGET_AVX2 __m256i PlannedNoise8(__m256i values, const GreyNoisePlan& plan) {
  const __m256 spread =
      _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(values), _mm256_set1_ps(plan.scale)),
                    _mm256_set1_ps(plan.offset));
  __m256i noise = _mm256_cvttps_epi32(spread);
  for (int32_t e = 0; e < plan.exceptionCount; ++e) {
    const __m256i hit = _mm256_cmpeq_epi32(values, _mm256_set1_epi32(plan.exceptionValues[e]));
    noise = _mm256_blendv_epi8(noise, _mm256_set1_epi32(plan.exceptionBytes[e]), hit);
  }
  return noise;
}

UIANIM_RASTER_TARGET_AVX2 __m128i GreyNoiseOf4(__m128i values, __m256d amplitude) {
  const __m256d spread = _mm256_set1_pd(kSpreadPerValue);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d wide = _mm256_cvtepi32_pd(values);
  return _mm256_cvttpd_epi32(
      _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(wide, spread), one), amplitude));
}

UIANIM_RASTER_TARGET_AVX2 __m256i GreyNoise8(const int32_t* values, __m256d amplitude) {
  const __m128i low =
      GreyNoiseOf4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values)), amplitude);
  const __m128i high =
      GreyNoiseOf4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4)), amplitude);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

UIANIM_RASTER_TARGET_AVX2 __m256i AddGrey8(__m256i pixels, __m256i noise) {
  // Byte 0 of each noise value into bytes 0 to 2 of its pixel, 0 into byte 3.
  const __m256i spreadGrey =
      _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1, 0, 0, 0, -1, 4, 4, 4,
                       -1, 8, 8, 8, -1, 12, 12, 12, -1);
  return _mm256_add_epi8(pixels, _mm256_shuffle_epi8(noise, spreadGrey));
}

UIANIM_RASTER_TARGET_AVX2 void AddGreyNoiseAvx2(uint32_t* target, const uint32_t* source,
                                                const int32_t* values, size_t count,
                                                const GreyNoisePlan& plan) {
  size_t i = 0;
  if (plan.singleForm) {
    for (; i + 8 <= count; i += 8) {
      Store8(target + i, AddGrey8(Load8(source + i), PlannedNoise8(Load8(values + i), plan)));
    }
  } else {
    const __m256d amplitude = _mm256_set1_pd(static_cast<double>(plan.amplitude));
    for (; i + 8 <= count; i += 8) {
      Store8(target + i, AddGrey8(Load8(source + i), GreyNoise8(values + i, amplitude)));
    }
  }
  AddGreyNoiseSse2(target + i, source + i, values + i, count - i, plan);
}

constexpr PixelRunKernels kAvx2Kernels = {
    "AVX2", CopyAvx2, ScaleAlphaAvx2, CopyScaleAlphaAvx2, ScaleAlphaEachAvx2, AddGreyNoiseAvx2};

#endif  // UIANIM_RASTER_AVX2

const PixelRunKernels* BestRunKernels() {
#if defined(UIANIM_RASTER_AVX2)
  if (Avx2Enabled()) return &kAvx2Kernels;
#endif
#if defined(UIANIM_RASTER_SSE2)
  return &kSse2Kernels;
#else
  return &kScalarKernels;
#endif
}

std::atomic<const PixelRunKernels*> pinnedKernels{nullptr};

}  // namespace

int32_t GreyNoise(int32_t value, int32_t amplitude) {
  const double spread = value * kSpreadPerValue - 1;
  return TruncToInt(spread * amplitude);
}

GreyNoisePlan PlanGreyNoise(int32_t amplitude) {
  // Any scale and offset would do: the comparison below decides whether the form is used.
  GreyNoisePlan plan;
  plan.amplitude = amplitude;
  plan.scale = static_cast<float>(kSpreadPerValue * amplitude);
  plan.offset = static_cast<float>(amplitude);
  plan.singleForm = true;
  const auto except = [&](int32_t value) {
    if (plan.exceptionCount == GreyNoisePlan::kMostExceptions) {
      plan.singleForm = false;
      return;
    }
    plan.exceptionValues[plan.exceptionCount] = value;
    plan.exceptionBytes[plan.exceptionCount] = GreyNoise(value, amplitude) & 0xFF;
    ++plan.exceptionCount;
  };
#if defined(UIANIM_RASTER_SSE2)
  for (int32_t from = 0; from < kRandomValues && plan.singleForm; from += 4) {
    const int differing = DifferingValues4(from, plan);
    for (int lane = 0; lane < 4 && differing; ++lane) {
      if (differing & (1 << lane)) except(from + lane);
    }
  }
#else
  // Only the vector kernels use the single form.
  plan.singleForm = false;
  (void)except;
#endif
  if (!plan.singleForm) plan.exceptionCount = 0;
  return plan;
}

const PixelRunKernels& FastRunKernels() {
  const PixelRunKernels* pinned = pinnedKernels.load(std::memory_order_relaxed);
  return pinned ? *pinned : *BestRunKernels();
}

std::vector<const PixelRunKernels*> AvailableRunKernels() {
  std::vector<const PixelRunKernels*> kernels = {&kScalarKernels};
#if defined(UIANIM_RASTER_SSE2)
  kernels.push_back(&kSse2Kernels);
#endif
#if defined(UIANIM_RASTER_AVX2)
  if (ProcessorSupportsAvx2()) kernels.push_back(&kAvx2Kernels);
#endif
  return kernels;
}

void PinRunKernelsForTesting(const PixelRunKernels* kernels) {
  pinnedKernels.store(kernels, std::memory_order_relaxed);
}
