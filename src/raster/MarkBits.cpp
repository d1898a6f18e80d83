#include "raster/MarkBits.h"

#include "raster/MarkBitsKernels.h"
#include "raster/PixelRuns.h"
#include "simd/Levels.h"

namespace {

// Pairs drawn into a block of values at a time by the general form of MarkRandomPairs.
constexpr int32_t kPairBlock = 512;

#if defined(UIANIM_VECTOR_KERNELS)
// The kernels return with the upper halves of the vector registers cleared (the compiler's
// vzeroupper before each return of code built for AVX), so that the scalar forms here, SSE2
// code, do not wait on them.
const MarkBitsKernels& Kernels() {
  return UIANIM_LEVEL_KERNELS(kMarkBitsKernels);
}
#endif

PairDivisor DivisorOf(int32_t count) {
  return {count, 1.0 / static_cast<double>(count),
          static_cast<float>(1.0 / static_cast<double>(count))};
}

int32_t RemainderOf(int32_t x, const PairDivisor& r) {
  const int64_t quotient = static_cast<int64_t>(static_cast<double>(x) * r.reciprocal);
  int64_t remainder = x - quotient * r.count;
  if (remainder < 0) remainder += r.count;
  if (remainder >= r.count) remainder -= r.count;
  return static_cast<int32_t>(remainder);
}

void PairIndicesTail(const int32_t* values, size_t from, size_t pairs, const PairDivisor& r,
                     int32_t* indices) {
  for (size_t j = from; j < pairs; ++j) {
    indices[j] = RemainderOf(values[2 * j] * values[2 * j + 1], r);
  }
}

}  // namespace

void PairIndices(const int32_t* values, size_t pairs, int32_t count, int32_t* indices) {
  const PairDivisor divisor = DivisorOf(count);
  size_t done = 0;
#if defined(UIANIM_VECTOR_KERNELS)
  if (count <= kMostVectorPairCount) done = Kernels().pairIndices(values, pairs, divisor, indices);
#endif
  PairIndicesTail(values, done, pairs, divisor, indices);
}

MarkWord PackMarkWord(const uint8_t* marks, size_t count, size_t w) {
  const size_t first = kMarkWordBits * w;
  MarkWord bits = 0;
#if defined(UIANIM_VECTOR_KERNELS)
  if (first + kMarkWordBits <= count) {
    Kernels().packWords(marks + first, 1, &bits);
    return bits;
  }
#endif
  for (size_t b = 0; b < kMarkWordBits && first + b < count; ++b) {
    if (marks[first + b]) bits |= MarkWord{1} << b;
  }
  return bits;
}

void PackMarks(const uint8_t* marks, size_t count, MarkWord* words) {
  const size_t wordCount = MarkWordCount(count);
  size_t w = 0;
#if defined(UIANIM_VECTOR_KERNELS)
  w = count / kMarkWordBits;
  Kernels().packWords(marks, w, words);
#endif
  for (; w < wordCount; ++w) words[w] = PackMarkWord(marks, count, w);
}

void UnpackMarks(const MarkWord* words, size_t count, uint8_t* marks) {
  for (size_t i = 0; i < count; ++i)
    marks[i] = static_cast<uint8_t>((words[i / kMarkWordBits] >> (i % kMarkWordBits)) & 1);
}

int32_t NextUnmarked(const MarkWord* words, int32_t count, int32_t from) {
  const size_t wordCount = MarkWordCount(static_cast<size_t>(count));
  size_t w = static_cast<uint32_t>(from) / kMarkWordBits;
  // The unmarked pixels of the first word from from on, then whole words, round to the start.
  MarkWord unmarked = ~words[w] & (~MarkWord{0} << (static_cast<uint32_t>(from) % kMarkWordBits));
  for (;;) {
    if (unmarked) {
      const int64_t index = static_cast<int64_t>(kMarkWordBits * w) + LowestSetBit(unmarked);
      // The bits past the last pixel are never marked: past them, go on at pixel 0.
      if (index < count) return static_cast<int32_t>(index);
    }
    w = w + 1 == wordCount ? 0 : w + 1;
    unmarked = ~words[w];
  }
}

int32_t MarkRandomPairs(MarkWord* words, int32_t count, int32_t pairs, uint32_t& state,
                        const RandomLeaps& leaps, PairTests tests) {
  static_cast<void>(tests);  // only the vector kernels choose by it
  int32_t fresh = 0;
#if defined(UIANIM_VECTOR_KERNELS)
  const MarkBitsKernels& kernels = Kernels();
  if (count >= kLeastSingleQuotientCount && count <= kMostVectorPairCount &&
      pairs >= kernels.lanes) {
    const int32_t vectorPairs = pairs - pairs % kernels.lanes;
    const auto mark =
        tests == PairTests::kGathered ? kernels.markRandomPairsGathered : kernels.markRandomPairs;
    fresh += mark(words, DivisorOf(count), vectorPairs, state, leaps);
    pairs -= vectorPairs;
  }
#endif
  int32_t values[2 * kPairBlock];
  int32_t indices[kPairBlock];
  const auto drawRandoms = FastRunKernels().drawRandoms;
  while (pairs > 0) {
    const int32_t block = pairs < kPairBlock ? pairs : kPairBlock;
    drawRandoms(values, static_cast<size_t>(2 * block), state, leaps);
    PairIndices(values, static_cast<size_t>(block), count, indices);
    for (int32_t j = 0; j < block; ++j) fresh += SetMarkBit(words, indices[j]);
    pairs -= block;
  }
  return fresh;
}
