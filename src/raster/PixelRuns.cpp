#include "raster/PixelRuns.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "raster/Convert.h"
#include "raster/CpuFeatures.h"
#include "raster/NoiseRuns.h"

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

// Scalar kernels, for processors without SSE2.

void CopyScalar(uint32_t* target, const uint32_t* source, size_t count) {
  if (count) std::memcpy(target, source, count * 4);
}

void FillScalar(uint32_t* target, size_t count, uint32_t value) {
  for (size_t i = 0; i < count; ++i) target[i] = value;
}

// A run that is not aligned to whole pixels (no host should hand one, but the aligned vector
// stores of the kernels would fault on it) is filled a pixel at a time through memcpy.
bool FillMisaligned(uint32_t* target, size_t count, uint32_t value) {
  if (!(reinterpret_cast<uintptr_t>(target) & 3)) return false;
  for (size_t i = 0; i < count; ++i) std::memcpy(target + i, &value, sizeof value);
  return true;
}

void FillPlain(uint32_t* target, size_t count, uint32_t value) {
  if (!FillMisaligned(target, count, value)) FillScalar(target, count, value);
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

constexpr PixelRunKernels kScalarKernels = {
    "scalar",
    CopyScalar,
    FillPlain,
    ScaleAlphaScalar,
    CopyScaleAlphaScalar,
    ScaleAlphaEachScalar,
    noise_runs::AddGreyNoiseScalar,
    noise_runs::DrawRandomsScalar,
    noise_runs::AddDrawnGreyNoiseScalar,
};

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

// Long runs go to memcpy, which copies them faster than vector stores, except where the
// target lies a little ahead of the source modulo 4 KiB (less than 64 bytes), as shifted rows
// of the slides place them: there each load of the source waits for a recent store of the
// target at the same place in a page, and memcpy slows down by several times while the
// vector loop does not.
bool CopiesWellWithMemcpy(uint32_t* target, const uint32_t* source, size_t count) {
  constexpr size_t kLongRun = 256;
  constexpr uintptr_t kPage = 4096, kNear = 64;
  const uintptr_t ahead =
      (reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(source)) & (kPage - 1);
  return count >= kLongRun && ahead >= kNear;
}

void CopySse2(uint32_t* target, const uint32_t* source, size_t count) {
  if (CopiesWellWithMemcpy(target, source, count)) {
    std::memcpy(target, source, count * 4);
    return;
  }
  if (count < 4) {
    for (size_t i = 0; i < count; ++i) target[i] = source[i];
    return;
  }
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
  // The last pixels as the last four, again where they overlap the ones copied: the runs do
  // not overlap each other, so a pixel copied twice gets the same value.
  if (i < count) Store4(target + count - 4, Load4(source + count - 4));
}

// The pixels before the first one aligned to `bytes`, in a run aligned to whole pixels.
template <uintptr_t bytes>
size_t PixelsBeforeAligned(const uint32_t* target, size_t count) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(target);
  return std::min(count, static_cast<size_t>((bytes - (address & (bytes - 1))) / 4 % (bytes / 4)));
}

// The pixels before the first aligned one, then aligned vectors, four at a time, then the rest.
void FillSse2(uint32_t* target, size_t count, uint32_t value) {
  if (FillMisaligned(target, count, value)) return;
  const size_t head = PixelsBeforeAligned<16>(target, count);
  FillScalar(target, head, value);
  const __m128i values = _mm_set1_epi32(static_cast<int>(value));
  size_t i = head;
  for (; i + 16 <= count; i += 16) {
    for (size_t k = 0; k < 16; k += 4)
      _mm_store_si128(reinterpret_cast<__m128i*>(target + i + k), values);
  }
  for (; i + 4 <= count; i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(target + i), values);
  FillScalar(target + i, count - i, value);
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

constexpr PixelRunKernels kSse2Kernels = {
    "SSE2",
    CopySse2,
    FillSse2,
    ScaleAlphaSse2,
    CopyScaleAlphaSse2,
    ScaleAlphaEachSse2,
    noise_runs::AddGreyNoiseSse2,
    noise_runs::DrawRandomsSse2,
    noise_runs::AddDrawnGreyNoiseSse2,
};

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

// GCC leaves the upper halves of the vector registers dirty when it hands the last pixels of a
// run to the SSE2 kernels (a tail call), and SSE2 instructions on dirty registers wait for them:
// on x64 Windows every call pays it, as the SSE2 kernels save and restore the callee-saved
// xmm6 with SSE2 moves. Clearing the halves first is the vzeroupper the compiler left out.
UIANIM_RASTER_TARGET_AVX2 inline void LeaveAvx2() {
  _mm256_zeroupper();
}

UIANIM_RASTER_TARGET_AVX2 void CopyAvx2(uint32_t* target, const uint32_t* source, size_t count) {
  if (CopiesWellWithMemcpy(target, source, count)) {
    std::memcpy(target, source, count * 4);
    return;
  }
  if (count < 16) {
    if (count >= 8) {
      // Two runs of eight that overlap: the runs do not overlap each other, so a pixel copied
      // twice gets the same value.
      const __m256i first = Load8(source), last = Load8(source + count - 8);
      Store8(target, first);
      Store8(target + count - 8, last);
      return;
    }
    CopySse2(target, source, count);
    return;
  }
  size_t i = 0;
  for (; i + 16 <= count; i += 16) {
    const __m256i a = Load8(source + i), b = Load8(source + i + 8);
    Store8(target + i, a);
    Store8(target + i + 8, b);
  }
  if (i < count) {
    const __m256i a = Load8(source + count - 16), b = Load8(source + count - 8);
    Store8(target + count - 16, a);
    Store8(target + count - 8, b);
  }
}

UIANIM_RASTER_TARGET_AVX2 void FillAvx2(uint32_t* target, size_t count, uint32_t value) {
  if (count < 32) {
    FillSse2(target, count, value);
    return;
  }
  if (FillMisaligned(target, count, value)) return;
  const size_t head = PixelsBeforeAligned<32>(target, count);
  FillScalar(target, head, value);
  const __m256i values = _mm256_set1_epi32(static_cast<int>(value));
  size_t i = head;
  for (; i + 32 <= count; i += 32) {
    for (size_t k = 0; k < 32; k += 8) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(target + i + k), values);
    }
  }
  for (; i + 8 <= count; i += 8) _mm256_store_si256(reinterpret_cast<__m256i*>(target + i), values);
  FillScalar(target + i, count - i, value);
}

UIANIM_RASTER_TARGET_AVX2 void ScaleAlphaAvx2(uint32_t* pixels, size_t count, int32_t k) {
  const AlphaFactorAvx2 factor = SplitFactorAvx2(_mm256_set1_epi32(k));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store8(pixels + i, ScaleAlpha8(Load8(pixels + i), factor));
  LeaveAvx2();
  ScaleAlphaSse2(pixels + i, count - i, k);
}

UIANIM_RASTER_TARGET_AVX2 void CopyScaleAlphaAvx2(uint32_t* target, const uint32_t* source,
                                                  size_t count, int32_t k) {
  const AlphaFactorAvx2 factor = SplitFactorAvx2(_mm256_set1_epi32(k));
  size_t i = 0;
  for (; i + 8 <= count; i += 8) Store8(target + i, ScaleAlpha8(Load8(source + i), factor));
  LeaveAvx2();
  CopyScaleAlphaSse2(target + i, source + i, count - i, k);
}

UIANIM_RASTER_TARGET_AVX2 void ScaleAlphaEachAvx2(uint32_t* pixels, const int32_t* factors,
                                                  size_t count) {
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Store8(pixels + i, ScaleAlpha8(Load8(pixels + i), SplitFactorAvx2(Load8(factors + i))));
  }
  LeaveAvx2();
  ScaleAlphaEachSse2(pixels + i, factors + i, count - i);
}

constexpr PixelRunKernels kAvx2Kernels = {
    "AVX2",
    CopyAvx2,
    FillAvx2,
    ScaleAlphaAvx2,
    CopyScaleAlphaAvx2,
    ScaleAlphaEachAvx2,
    noise_runs::AddGreyNoiseAvx2,
    noise_runs::DrawRandomsAvx2,
    noise_runs::AddDrawnGreyNoiseAvx2,
};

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
