// The pixel-run kernels, one source for every vector level. A run goes in vectors of the
// level's width, and what is left of it in one vector of each narrower width down to four
// pixels, so that a short run or the end of a long one costs a few vectors, not a dozen pixels
// one by one.
#include "raster/PixelRunsKernels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<uint32_t>;
constexpr uint32_t kColourBits = 0x00FFFFFFu;

template <int M>
using Pixels = Vec<M, uint32_t>;

// The width of a block, as the lambdas of Blocks receive it.
template <int M>
using Width = std::integral_constant<int, M>;

// block(Width<M>(), i) for the blocks of M pixels from i on while they fit (M = N), then for
// one block of each narrower width down to four where it fits: the whole of a count that is a
// multiple of four.
template <int M = N, typename Block>
UIANIM_SIMD_INLINE void Blocks(size_t i, size_t count, Block block) {
  if constexpr (M == N) {
    for (; i + M <= count; i += M) block(Width<M>(), i);
  } else if (i + M <= count) {
    block(Width<M>(), i);
    i += M;
  }
  if constexpr (M > 4) Blocks<M / 2>(i, count, block);
}

// The 16.16 scale in 16-bit lanes. Only bits 16 to 23 of alpha x k are kept, and they depend
// on k modulo 2^24 alone: with k = high x 65536 + low (high 8 bits, low 16), they are the low
// 8 bits of alpha x high + ((alpha x low) >> 16). Alpha sits in the low half of each 32-bit
// lane and the high halves are 0, so the products never mix pixels.
template <int M>
UIANIM_SIMD_INLINE Pixels<M> ScaledAlpha(Pixels<M> pixels, Pixels<M> k) {
  using Halves = Vec<2 * M, uint16_t>;
  const Halves alpha = BitCast<Halves>(pixels >> 24);
  const Halves low = BitCast<Halves>(k & 0xFFFFu), high = BitCast<Halves>((k >> 16) & 0xFFu);
  const Halves sum = MulHigh(alpha, low) + alpha * high;
  return (pixels & kColourBits) | BitCast<Pixels<M>>(sum) << 24;
}

void CopyScaleAlpha(uint32_t* target, const uint32_t* source, size_t count, int32_t k) {
  const uint32_t factor = static_cast<uint32_t>(k);
  Blocks(0, count, [&](auto width, size_t i) {
    constexpr int M = decltype(width)::value;
    ScaledAlpha(Pixels<M>::Load(source + i), Pixels<M>(factor)).Store(target + i);
  });
}

void ScaleAlphaEach(uint32_t* pixels, const int32_t* factors, size_t count) {
  Blocks(0, count, [&](auto width, size_t i) {
    constexpr int M = decltype(width)::value;
    ScaledAlpha(Pixels<M>::Load(pixels + i), Pixels<M>::Load(factors + i)).Store(pixels + i);
  });
}

// A run of count >= M pixels in vectors of M: 64 bytes a step, all loaded before any is
// stored, then single vectors, then the last M pixels again where they overlap the ones
// copied (the runs do not overlap each other, so a pixel copied twice gets the same value).
template <int M>
UIANIM_SIMD_INLINE void CopyInVectors(uint32_t* target, const uint32_t* source, size_t count) {
  constexpr int kStep = std::max(M, 16), kParts = kStep / M;
  size_t i = 0;
  for (; i + kStep <= count; i += kStep) {
    Pixels<M> parts[kParts];
    for (int p = 0; p < kParts; ++p) parts[p] = Pixels<M>::Load(source + i + p * M);
    for (int p = 0; p < kParts; ++p) parts[p].Store(target + i + p * M);
  }
  for (; i + M <= count; i += M) Pixels<M>::Load(source + i).Store(target + i);
  if (i < count) Pixels<M>::Load(source + count - M).Store(target + count - M);
}

// In the widest vectors that the run fills at least once (count >= 4).
template <int M = N>
void CopyRun(uint32_t* target, const uint32_t* source, size_t count) {
  if constexpr (M > 4) {
    if (count < M) return CopyRun<M / 2>(target, source, count);
  }
  CopyInVectors<M>(target, source, count);
}

// Long runs go to glibc's memcpy, which copies them faster than vector stores, except where
// the target lies a little ahead of the source modulo 4 KiB (less than 64 bytes), as shifted
// rows of the slides place them: there each load of the source waits for a recent store of the
// target at the same place in a page, and memcpy slows down by several times while the vector
// loop does not. A DLL's memcpy is the C run-time's that the host's system has, whose speed
// varies with it: under Wine the band slide's rows of a 3840x2160 picture took 1.36 times as
// long through it as the vector loop, so the DLLs keep to the loop.
bool CopiesWellWithMemcpy(uint32_t* target, const uint32_t* source, size_t count) {
#if defined(_WIN32)
  (void)target, (void)source, (void)count;
  return false;
#else
  constexpr size_t kLongRun = 256;
  constexpr uintptr_t kPage = 4096, kNear = 64;
  const uintptr_t ahead =
      (reinterpret_cast<uintptr_t>(target) - reinterpret_cast<uintptr_t>(source)) & (kPage - 1);
  return count >= kLongRun && ahead >= kNear;
#endif
}

void Copy(uint32_t* target, const uint32_t* source, size_t count) {
  if (CopiesWellWithMemcpy(target, source, count)) {
    std::memcpy(target, source, count * 4);
  } else if (count < 4) {
    for (size_t i = 0; i < count; ++i) target[i] = source[i];
  } else {
    CopyRun(target, source, count);
  }
}

// The pixels before the first one aligned to `bytes`, in a run aligned to whole pixels.
template <uintptr_t bytes>
UIANIM_SIMD_INLINE size_t PixelsBeforeAligned(const uint32_t* target, size_t count) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(target);
  return std::min(count, static_cast<size_t>((bytes - (address & (bytes - 1))) / 4 % (bytes / 4)));
}

// The pixels before the first aligned vector one by one, then aligned vectors, four a step,
// then the rest one by one.
template <int M>
UIANIM_SIMD_INLINE void FillInVectors(uint32_t* target, size_t count, uint32_t value) {
  constexpr uintptr_t kBytes = M * 4;
  const size_t head = PixelsBeforeAligned<kBytes>(target, count);
  for (size_t i = 0; i < head; ++i) target[i] = value;
  const Pixels<M> values(value);
  size_t i = head;
  for (; i + 4 * M <= count; i += 4 * M) {
    for (int k = 0; k < 4 * M; k += M)
      values.Store(__builtin_assume_aligned(target + i + k, kBytes));
  }
  for (; i + M <= count; i += M) values.Store(__builtin_assume_aligned(target + i, kBytes));
  for (; i < count; ++i) target[i] = value;
}

// In the widest vectors of which the run holds four: the pixels one by one before the first
// aligned vector and after the last pay off only where the vectors are several.
template <int M = N>
void FillRun(uint32_t* target, size_t count, uint32_t value) {
  if constexpr (M > 4) {
    if (count < 4 * M) return FillRun<M / 2>(target, count, value);
  }
  FillInVectors<M>(target, count, value);
}

// A run that is not aligned to whole pixels (no host should hand one, but the aligned vector
// stores would fault on it) is filled a pixel at a time through memcpy.
void Fill(uint32_t* target, size_t count, uint32_t value) {
  if (reinterpret_cast<uintptr_t>(target) & 3) {
    for (size_t i = 0; i < count; ++i) std::memcpy(target + i, &value, sizeof value);
  } else {
    FillRun(target, count, value);
  }
}

}  // namespace

extern const PixelRunsKernels UIANIM_LEVEL_NAME(kPixelRunsKernels);
const PixelRunsKernels UIANIM_LEVEL_NAME(kPixelRunsKernels) = {Copy, Fill, CopyScaleAlpha,
                                                               ScaleAlphaEach};
