#include "raster/PixelRuns.h"

#include <atomic>
#include <cstring>

#include "raster/Convert.h"
#include "raster/CpuFeatures.h"
#include "raster/NoiseRuns.h"
#include "raster/PixelRunsKernels.h"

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

// Scalar kernels, for builds without the vector kernels.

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

#if defined(UIANIM_VECTOR_KERNELS)

// The vector sets: the kernels of a level (PixelRunsKernels.cpp) with the plain forms, beside
// the noise kernels.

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

// The plain forms take what the kernels do not: the runs too short for a vector, and the last
// count % 4 pixels of the alpha runs. They go first, so that the kernel's call ends each
// function as a jump: the callers call these once a row, rows of a few pixels too.

template <const PixelRunsKernels& kLevel>
void CopyVector(uint32_t* target, const uint32_t* source, size_t count) {
  if (CopiesWellWithMemcpy(target, source, count)) {
    std::memcpy(target, source, count * 4);
  } else if (count < 4) {
    for (size_t i = 0; i < count; ++i) target[i] = source[i];
  } else {
    kLevel.copy(target, source, count);
  }
}

template <const PixelRunsKernels& kLevel>
void FillVector(uint32_t* target, size_t count, uint32_t value) {
  if (!FillMisaligned(target, count, value)) kLevel.fill(target, count, value);
}

constexpr size_t WholeBlocks(size_t count) {
  return count & ~size_t{3};
}

template <const PixelRunsKernels& kLevel>
void ScaleAlphaVector(uint32_t* pixels, size_t count, int32_t k) {
  ScaleAlphaTail(pixels, WholeBlocks(count), count, k);
  kLevel.copyScaleAlpha(pixels, pixels, WholeBlocks(count), k);
}

template <const PixelRunsKernels& kLevel>
void CopyScaleAlphaVector(uint32_t* target, const uint32_t* source, size_t count, int32_t k) {
  CopyScaleAlphaTail(target, source, WholeBlocks(count), count, k);
  kLevel.copyScaleAlpha(target, source, WholeBlocks(count), k);
}

template <const PixelRunsKernels& kLevel>
void ScaleAlphaEachVector(uint32_t* pixels, const int32_t* factors, size_t count) {
  ScaleAlphaEachTail(pixels, factors, WholeBlocks(count), count);
  kLevel.scaleAlphaEach(pixels, factors, WholeBlocks(count));
}

template <const PixelRunsKernels& kLevel>
constexpr PixelRunKernels VectorSet(
    const char* name, decltype(PixelRunKernels::addGreyNoise) addGreyNoise,
    decltype(PixelRunKernels::drawRandoms) drawRandoms,
    decltype(PixelRunKernels::addDrawnGreyNoise) addDrawnGreyNoise) {
  return {name,
          CopyVector<kLevel>,
          FillVector<kLevel>,
          ScaleAlphaVector<kLevel>,
          CopyScaleAlphaVector<kLevel>,
          ScaleAlphaEachVector<kLevel>,
          addGreyNoise,
          drawRandoms,
          addDrawnGreyNoise};
}

// The noise kernels have no AVX-512 form: the AVX-512 set runs the AVX2 ones.
constexpr PixelRunKernels kRunKernelsSse2 = VectorSet<kPixelRunsKernelsSse2>(
    "SSE2", noise_runs::AddGreyNoiseSse2, noise_runs::DrawRandomsSse2,
    noise_runs::AddDrawnGreyNoiseSse2);
constexpr PixelRunKernels kRunKernelsAvx2 = VectorSet<kPixelRunsKernelsAvx2>(
    "AVX2", noise_runs::AddGreyNoiseAvx2, noise_runs::DrawRandomsAvx2,
    noise_runs::AddDrawnGreyNoiseAvx2);
constexpr PixelRunKernels kRunKernelsAvx512 = VectorSet<kPixelRunsKernelsAvx512>(
    "AVX512", noise_runs::AddGreyNoiseAvx2, noise_runs::DrawRandomsAvx2,
    noise_runs::AddDrawnGreyNoiseAvx2);

// Whether this processor runs the AVX-512 level (in the test build UIANIM_WIDE_LANES_ON_AVX2,
// AVX2 code at that width).
bool ProcessorRunsAvx512Level() {
#if defined(UIANIM_WIDE_LANES_ON_AVX2)
  return ProcessorSupportsAvx2();
#else
  return ProcessorSupportsAvx512();
#endif
}

#endif  // UIANIM_VECTOR_KERNELS

const PixelRunKernels* BestRunKernels() {
#if defined(UIANIM_VECTOR_KERNELS)
  // Some callers ask once a row, and the three tests of the switches and the processor cost as
  // much as a short row: where the processor has no AVX-512 level, AVX2's is the one that can
  // pass.
  static const bool avx512Level = ProcessorRunsAvx512Level();
  if (!avx512Level) return CpuHasAvx2() ? &kRunKernelsAvx2 : &kRunKernelsSse2;
  return &UIANIM_LEVEL_KERNELS(kRunKernels);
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
#if defined(UIANIM_VECTOR_KERNELS)
  kernels.push_back(&kRunKernelsSse2);
  if (ProcessorSupportsAvx2()) kernels.push_back(&kRunKernelsAvx2);
  if (ProcessorRunsAvx512Level()) kernels.push_back(&kRunKernelsAvx512);
#endif
  return kernels;
}

void PinRunKernelsForTesting(const PixelRunKernels* kernels) {
  pinnedKernels.store(kernels, std::memory_order_relaxed);
}
