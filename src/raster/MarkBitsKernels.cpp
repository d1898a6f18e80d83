// The kernels of the dissolve's marks, one source for every vector level: the products of
// pairs of random values and their exact remainders, the generator stepped in lanes, and the
// bit form of byte marks.
#include "raster/MarkBitsKernels.h"

#include "simd/Lanes.h"

namespace {

using namespace simd;

constexpr int N = kLanes<int32_t>;
using Ints = Vec<N, int32_t>;
using Words = Vec<N, uint32_t>;
using Shorts = Vec<2 * N, int16_t>;

// A round of MarkRandomPairs draws 2 N values, and the generator's lanes leap that far: the
// table of leaps reaches the round of the widest level.
static_assert(2 * N <= static_cast<int>(RandomLeaps::kMostSteps), "a round's leap in the table");

// x - quotient x count, put back into [0, count), for a quotient off by at most one and every
// value below 2^31.
Ints CorrectedRemainder(Ints x, Ints quotient, int32_t count) {
  Ints remainder = x - quotient * count;
  // The sign spread over the lane marks the negative ones: no vector of zeros to hold, for
  // which 32-bit code has no register to spare.
  remainder += (remainder >> 31) & count;
  return remainder - ((remainder > count - 1) & count);
}

// The quotients of products below 2^30, truncated: in single precision for counts from
// kLeastSingleQuotientCount on, else in double precision.
Ints SingleQuotients(Ints x, float reciprocal) {
  return TruncToInt(Convert<float>(x) * reciprocal);
}
Ints DoubleQuotients(Ints x, double reciprocal) {
  return TruncToInts(LowToDouble(x) * reciprocal, HighToDouble(x) * reciprocal);
}

// The products of N pairs of values, each below 2^15: packed to shorts they keep their
// values, value 2 j in the low short of lane j and value 2 j + 1 in its high short, and the
// pair multiply-add of each lane with its high short moved down is their product.
Ints PairProducts(const int32_t* values) {
  const Shorts packed = PackToShorts(Ints::Load(values), Ints::Load(values + N));
  return MulAddPairs(packed, BitCast<Shorts>(BitCast<Words>(packed) >> 16));
}

size_t PairIndices(const int32_t* values, size_t pairs, const PairDivisor& divisor,
                   int32_t* indices) {
  const int32_t count = divisor.count;
  size_t j = 0;
  if (count >= kLeastSingleQuotientCount) {
    const float reciprocal = divisor.singleReciprocal;
    for (; j + N <= pairs; j += N) {
      const Ints x = PairProducts(values + 2 * j);
      CorrectedRemainder(x, SingleQuotients(x, reciprocal), count).Store(indices + j);
    }
  } else {
    const double reciprocal = divisor.reciprocal;
    for (; j + N <= pairs; j += N) {
      const Ints x = PairProducts(values + 2 * j);
      CorrectedRemainder(x, DoubleQuotients(x, reciprocal), count).Store(indices + j);
    }
  }
  return j;
}

// SetMarkBit of MarkBits.h, as this file's own: an inline function of the library compiled
// here could stand in, once the linker merged the copies, for the one the other levels run.
bool SetMark(MarkWord* words, int32_t index) {
  MarkWord& word = words[static_cast<uint32_t>(index) / kMarkWordBits];
  const MarkWord bit = MarkWord{1} << (static_cast<uint32_t>(index) % kMarkWordBits);
  const bool fresh = (word & bit) == 0;
  word |= bit;
  return fresh;
}

// The generator for N pairs side by side in vectors. Lane j of first holds the state of value
// 2 j + 1 of the round, lane j of second that of value 2 j + 2; each round leaps them 2 N
// steps, so that the values are drawn in the order that one draw after another takes.
struct PairLanes {
  Words first, second;
  RandomLeap round;

  PairLanes(uint32_t state, const RandomLeaps& leaps) : round(leaps.of[2 * N]) {
    alignas(kVectorBytes) uint32_t firsts[N], seconds[N];
    for (int j = 0; j < N; ++j) {
      const RandomLeap toFirst = leaps.of[2 * j + 1], toSecond = leaps.of[2 * j + 2];
      firsts[j] = state * toFirst.multiplier + toFirst.increment;
      seconds[j] = state * toSecond.multiplier + toSecond.increment;
    }
    first = Words::Load(firsts);
    second = Words::Load(seconds);
  }
  // The pixels of the round's pairs: the values are bits 16 to 30 of the states, and kept in
  // the high shorts of the lanes, the pair multiply-add of the two states is their product.
  Ints Pixels(int32_t count, float reciprocal) const {
    const Ints x =
        MulAddPairs(BitCast<Shorts>(first & 0x7FFF0000u), BitCast<Shorts>(second & 0x7FFF0000u));
    return CorrectedRemainder(x, SingleQuotients(x, reciprocal), count);
  }
  void Leap() {
    first = first * round.multiplier + round.increment;
    second = second * round.multiplier + round.increment;
  }
  // The state that the draws of the rounds so far leave.
  uint32_t State() const { return second[N - 1]; }
};

// The pixels of each round worked out in vectors, then their marks tested and set one after
// another.
int32_t MarkPairsInTurn(MarkWord* words, const PairDivisor& divisor, int32_t pairs, uint32_t& state,
                        const RandomLeaps& leaps) {
  PairLanes lanes(state, leaps);
  const int32_t count = divisor.count;
  const float reciprocal = divisor.singleReciprocal;
  int32_t fresh = 0;
  for (int32_t j = 0;;) {
    alignas(kVectorBytes) int32_t indices[N];
    lanes.Pixels(count, reciprocal).Store(indices);
    for (int lane = 0; lane < N; ++lane) fresh += SetMark(words, indices[lane]);
    j += N;
    if (j == pairs) break;
    lanes.Leap();
  }
  state = lanes.State();
  return fresh;
}

// Pairs whose pixels are worked out before their marks are tested and set, and how many pairs
// ahead the tests ask for the words they will need.
constexpr int32_t kMostStretchPairs = 512;
constexpr int32_t kReadAheadPairs = 32;
static_assert(kMostStretchPairs % N == 0, "whole rounds");

// The marks of large pictures do not stay in the processor's nearer caches, and each test
// waits on its word: the pixels of a stretch of pairs are worked out first, and the tests then
// ask for the words of the pairs kReadAheadPairs on, so that many reads are on their way at
// once.
int32_t MarkPairsReadingAhead(MarkWord* words, const PairDivisor& divisor, int32_t pairs,
                              uint32_t& state, const RandomLeaps& leaps) {
  PairLanes lanes(state, leaps);
  const int32_t count = divisor.count;
  const float reciprocal = divisor.singleReciprocal;
  int32_t fresh = 0;
  alignas(kVectorBytes) int32_t indices[kMostStretchPairs + kReadAheadPairs];
  for (int32_t j = 0;;) {
    const int32_t stretch = pairs - j < kMostStretchPairs ? pairs - j : kMostStretchPairs;
    for (int32_t k = 0;;) {
      lanes.Pixels(count, reciprocal).Store(indices + k);
      k += N;
      j += N;
      if (j == pairs) break;
      lanes.Leap();
      if (k == stretch) break;
    }
    // Past the stretch the reads ask for its first word again.
    for (int32_t k = 0; k < kReadAheadPairs; ++k) indices[stretch + k] = indices[0];
    for (int32_t k = 0; k < stretch; ++k) {
      __builtin_prefetch(words +
                         static_cast<uint32_t>(indices[k + kReadAheadPairs]) / kMarkWordBits);
      fresh += SetMark(words, indices[k]);
    }
    if (j == pairs) break;
  }
  state = lanes.State();
  return fresh;
}

// The pixels that the gathered tests of a stretch of rounds find unmarked, kept to be set.
constexpr int kMostUnmarked = 256;
static_assert(kMostUnmarked % N == 0, "whole rounds");

// Late in the dissolve most pairs pick a pixel marked already. Here the marks of a round's
// pixels are gathered and tested side by side, and only the pixels found unmarked are kept, to
// be tested again and set one after another once the stretch is full: a mark once set stays
// set, so a pixel found marked needs nothing more, and testing again before setting counts a
// pixel that two pairs of a stretch pick once. The new marks do not depend on the order of the
// sets, nor does their count.
int32_t MarkPairsGathering(MarkWord* words, const PairDivisor& divisor, int32_t pairs,
                           uint32_t& state, const RandomLeaps& leaps) {
  PairLanes lanes(state, leaps);
  const int32_t count = divisor.count;
  const float reciprocal = divisor.singleReciprocal;
  int32_t fresh = 0;
  // N lanes past the kept ones: each round stores a whole vector after them.
  alignas(kVectorBytes) uint32_t unmarked[kMostUnmarked + N];
  int unmarkedCount = 0;
  for (int32_t j = 0;;) {
    const Ints pixels = lanes.Pixels(count, reciprocal);
    const Words bits = Words(1u) << BitCast<Words>(pixels & (kMarkWordBits - 1));
    const unsigned open = BitMask((Gather(words, pixels >> 5) & bits) == 0u);
    CompressLow(open, BitCast<Words>(pixels)).Store(unmarked + unmarkedCount);
    unmarkedCount += __builtin_popcount(open);
    j += N;
    if (j == pairs || unmarkedCount > kMostUnmarked - N) {
      for (int k = 0; k < unmarkedCount; ++k) {
        fresh += SetMark(words, static_cast<int32_t>(unmarked[k]));
      }
      unmarkedCount = 0;
      if (j == pairs) break;
    }
    lanes.Leap();
  }
  state = lanes.State();
  return fresh;
}

// Marks of more pixels than this, a quarter of a megabyte of them, are read ahead: for fewer
// the asking costs more than it saves.
constexpr int32_t kLeastReadAheadCount = 1 << 21;

int32_t MarkRandomPairs(MarkWord* words, const PairDivisor& divisor, int32_t pairs, uint32_t& state,
                        const RandomLeaps& leaps) {
  if (divisor.count > kLeastReadAheadCount) {
    return MarkPairsReadingAhead(words, divisor, pairs, state, leaps);
  }
  return MarkPairsInTurn(words, divisor, pairs, state, leaps);
}

// Gathers take one instruction where lanes are permuted in one (AVX2 and up); elsewhere the
// lanes would be read one by one, no cheaper than the tests in turn. Reading ahead does not
// pay beside the gathers, which many rounds have on their way at once already.
int32_t MarkRandomPairsGathered(MarkWord* words, const PairDivisor& divisor, int32_t pairs,
                                uint32_t& state, const RandomLeaps& leaps) {
  if constexpr (kHasLanePermute) {
    return MarkPairsGathering(words, divisor, pairs, state, leaps);
  } else {
    return MarkRandomPairs(words, divisor, pairs, state, leaps);
  }
}

// The marks of a word in vectors of the level's width, or of the word's width where that is
// narrower (the AVX-512 level with 32-bit words).
constexpr int kPartBytes = kLanes<uint8_t> < static_cast<int>(kMarkWordBits)
                               ? kLanes<uint8_t>
                               : static_cast<int>(kMarkWordBits);
constexpr uint64_t kPartBits = kPartBytes == 64 ? ~uint64_t{0} : (uint64_t{1} << kPartBytes) - 1;
using MarkBytes = Vec<kPartBytes, uint8_t>;

void PackWords(const uint8_t* marks, size_t wordCount, MarkWord* words) {
  for (size_t w = 0; w < wordCount; ++w) {
    const uint8_t* const from = marks + kMarkWordBits * w;
    MarkWord bits = 0;
    for (uint32_t part = 0; part < kMarkWordBits / kPartBytes; ++part) {
      const uint64_t unmarked = BitMask(MarkBytes::Load(from + kPartBytes * part) == 0);
      bits |= static_cast<MarkWord>(~unmarked & kPartBits) << (kPartBytes * part);
    }
    words[w] = bits;
  }
}

}  // namespace

extern const MarkBitsKernels UIANIM_LEVEL_NAME(kMarkBitsKernels);
const MarkBitsKernels UIANIM_LEVEL_NAME(kMarkBitsKernels) = {N, PairIndices, MarkRandomPairs,
                                                             MarkRandomPairsGathered, PackWords};
