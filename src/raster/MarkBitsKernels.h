// The vector kernels of the dissolve's marks and pair draws (MarkBits.cpp), written once in
// MarkBitsKernels.cpp and compiled once per vector level.
#ifndef UIANIM_RASTER_MARKBITSKERNELS_H
#define UIANIM_RASTER_MARKBITSKERNELS_H

#include <cstddef>
#include <cstdint>

#include "raster/MarkBits.h"
#include "raster/RandomLeaps.h"
#include "simd/Levels.h"

// The quotient from a reciprocal is off by at most one, and one correction either way makes
// the remainder exact. In double precision the relative error is near 2^-52 and the quotient
// below 2^30. In single precision the product, the reciprocal and their product are each
// rounded once, a relative error below 3 x 2^-24, so the quotient of a product below 2^30 is
// off by less than 192 / count: below 1 from this count on, with a wide margin.
constexpr int32_t kLeastSingleQuotientCount = 1024;

// A count of pixels with its reciprocal, 1.0 / count, in double and rounded to single.
struct PairDivisor {
  int32_t count;
  double reciprocal;
  float singleReciprocal;
};

struct MarkBitsKernels {
  int32_t lanes;  // pairs a block
  // PairIndices for the first pairs - pairs % lanes pairs, count at most kMostVectorPairCount;
  // returns how many it did.
  size_t (*pairIndices)(const int32_t* values, size_t pairs, const PairDivisor& divisor,
                        int32_t* indices);
  // MarkRandomPairs for pairs a multiple of lanes, at least lanes, and a count from
  // kLeastSingleQuotientCount to kMostVectorPairCount.
  int32_t (*markRandomPairs)(MarkWord* words, const PairDivisor& divisor, int32_t pairs,
                             uint32_t& state, const RandomLeaps& leaps);
  // The same, the marks gathered and tested side by side where the level gathers.
  int32_t (*markRandomPairsGathered)(MarkWord* words, const PairDivisor& divisor, int32_t pairs,
                                     uint32_t& state, const RandomLeaps& leaps);
  // words[w] = PackMarkWord(marks, kMarkWordBits wordCount, w) for w below wordCount.
  void (*packWords)(const uint8_t* marks, size_t wordCount, MarkWord* words);
};

UIANIM_DECLARE_LEVEL_KERNELS(MarkBitsKernels, kMarkBitsKernels);

#endif  // UIANIM_RASTER_MARKBITSKERNELS_H
