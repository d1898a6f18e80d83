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

// The vector sets: the kernels of a level (PixelRunsKernels.cpp), beside the noise kernels.
// The plain forms take the last count % 4 pixels of the alpha runs; they go first, so that the
// kernel's call ends each function as a jump (the callers call these once a row).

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

template <const PixelRunsKernels& kLevel, const NoiseRunKernels& kNoise>
PixelRunKernels VectorSet(const char* name) {
  return {name,
          kLevel.copy,
          kLevel.fill,
          ScaleAlphaVector<kLevel>,
          CopyScaleAlphaVector<kLevel>,
          ScaleAlphaEachVector<kLevel>,
          noise_runs::AddGreyNoiseWith<kNoise>,
          noise_runs::DrawRandomsWith<kNoise>,
          noise_runs::AddDrawnGreyNoiseWith<kNoise>};
}

#if defined(UIANIM_X86_KERNELS)

struct VectorSets {
  PixelRunKernels sse2, avx2, avx512;
  bool avx512Level;  // ProcessorRunsAvx512Level()
};

// Made on first use, the kernels' addresses being known only once their tables are (they are
// constants of other files).
const VectorSets& Sets() {
  static const VectorSets sets = {
      VectorSet<kPixelRunsKernelsSse2, kNoiseRunKernelsSse2>("SSE2"),
      VectorSet<kPixelRunsKernelsAvx2, kNoiseRunKernelsAvx2>("AVX2"),
      VectorSet<kPixelRunsKernelsAvx512, kNoiseRunKernelsAvx512>("AVX512"),
      ProcessorRunsAvx512Level(),
  };
  return sets;
}

#else

const PixelRunKernels& NeonSet() {
  static const PixelRunKernels set = VectorSet<kPixelRunsKernelsNeon, kNoiseRunKernelsNeon>("NEON");
  return set;
}

#endif

#endif  // UIANIM_VECTOR_KERNELS

const PixelRunKernels* BestRunKernels() {
#if defined(UIANIM_VECTOR_KERNELS)
  // Some callers ask once a row, and the three tests of the switches and the processor cost as
  // much as a short row: where the processor has no AVX-512 level, AVX2's is the one that can
  // pass.
#if defined(UIANIM_X86_KERNELS)
  const VectorSets& sets = Sets();
  if (!sets.avx512Level) return CpuHasAvx2() ? &sets.avx2 : &sets.sse2;
  return &KernelsForLevel(sets.sse2, sets.avx2, sets.avx512);
#else
  return &NeonSet();
#endif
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
#if defined(UIANIM_X86_KERNELS)
  const VectorSets& sets = Sets();
  kernels.push_back(&sets.sse2);
  if (ProcessorSupportsAvx2()) kernels.push_back(&sets.avx2);
  if (sets.avx512Level) kernels.push_back(&sets.avx512);
#elif defined(UIANIM_NEON_KERNELS)
  kernels.push_back(&NeonSet());
#endif
  return kernels;
}

void PinRunKernelsForTesting(const PixelRunKernels* kernels) {
  pinnedKernels.store(kernels, std::memory_order_relaxed);
}
