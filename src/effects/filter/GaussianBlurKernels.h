// The vector kernels of the fast Gaussian blur (GaussianBlurFast.cpp), written once in
// GaussianBlurKernels.cpp and compiled once per vector level; BlurKernelsFor picks a level's.
//
// A "pair entry" holds the four bytes of two neighbouring elements of a line interleaved,
// (b0, b0', b1, b1', b2, b2', b3, b3') as int16: multiplying it by a pair of weights sums two
// taps at once.
#ifndef UIANIM_EFFECTS_FILTER_GAUSSIANBLURKERNELS_H
#define UIANIM_EFFECTS_FILTER_GAUSSIANBLURKERNELS_H

#include <cstddef>
#include <cstdint>

#include "simd/Levels.h"

struct PairEntry {
  int16_t lanes[8];
};

// One term of an output sum: the pair entries (entries[i] belongs to output i) and the two
// weights packed as int16 pairs.
struct Tap {
  const PairEntry* entries;
  int32_t weights;
};

// The sums of a row's pair entries with kTaps weight pairs, for the radii 0 to 9.
constexpr int kRowSumTaps = 10;

struct BlurKernels {
  // Pair entries of elements (first[k], second[k]) for k = 0 .. count - 1 (count a multiple
  // of 4); the arrays may overlap (second = first + 1 along a row).
  void (*buildPairEntries)(const uint32_t* first, const uint32_t* second, size_t count,
                           PairEntry* entries);
  // out[i - first] for i = first .. first + count - 1 (count a multiple of 8): the sum over
  // the taps of entries[i] . weights, each of the four sums shifted right by 16 and packed
  // into a pixel's bytes.
  void (*convolve)(const Tap* taps, size_t tapCount, size_t first, size_t count, uint32_t* out);
  // rowSums[t - 1], t weight pairs: out[x] = the packed sum over m < t of
  // entries[x + 2m] . pairs[m], for x < count (a multiple of 8), the entries 64-byte aligned
  // and zero beyond the row.
  void (*rowSums[kRowSumTaps])(const PairEntry* entries, const int32_t* pairs, size_t count,
                               uint32_t* out);
  // out[x] = PremultiplyPixel(source[x]) and out[x] = UnpremultiplyPixel(sums[x]) (for sums
  // that a blur of premultiplied pixels gives: colour <= alpha), for x below the returned
  // count, all of count but its last few.
  size_t (*premultiply)(const uint32_t* source, size_t count, uint32_t* out);
  size_t (*unpremultiply)(const uint32_t* sums, size_t count, uint32_t* out);
  // Both in turn, in place.
  size_t (*roundTrip)(uint32_t* pixels, size_t count);
};

UIANIM_DECLARE_LEVEL_KERNELS(BlurKernels, kBlurKernels);

#endif  // UIANIM_EFFECTS_FILTER_GAUSSIANBLURKERNELS_H
