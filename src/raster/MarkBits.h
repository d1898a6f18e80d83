// Byte marks and their bit form, for the fast path of the dissolve.
//
// A mark array holds one byte per pixel, 0 (not marked) or nonzero (marked). Its bit form
// holds the same marks kMarkWordBits to a word: bit b of word w is the mark of pixel
// kMarkWordBits w + b. The bit form is eight times smaller, so that random tests and sets of
// marks stay in the processor's cache; the pixels whose marks changed are then visited in
// memory order.
#ifndef UIANIM_RASTER_MARKBITS_H
#define UIANIM_RASTER_MARKBITS_H

#include <cstddef>
#include <cstdint>

#include "raster/RandomLeaps.h"

// A word of marks, as wide as a vector's int32 lane, so that vector code gathers the words of
// the pixels in its lanes; a test and set of a mark is one load, one or and one store.
using MarkWord = uint32_t;
constexpr uint32_t kMarkWordBits = sizeof(MarkWord) * 8;

// The largest count that PairIndices serves with vectors; larger ones take the scalar form.
constexpr int32_t kMostVectorPairCount = 1 << 30;

// The indices that random pairs pick among count pixels: indices[j] = (values[2 j] x
// values[2 j + 1]) modulo count, for values 0 to 32767 and count at least 1. The remainders
// come from a reciprocal in double precision, corrected to the exact remainder.
void PairIndices(const int32_t* values, size_t pairs, int32_t count, int32_t* indices);

// The number of words that hold count marks.
inline size_t MarkWordCount(size_t count) {
  return (count + kMarkWordBits - 1) / kMarkWordBits;
}

// The bits of marks [kMarkWordBits w, kMarkWordBits (w + 1)), those from count on taken as 0.
MarkWord PackMarkWord(const uint8_t* marks, size_t count, size_t w);

// Writes the bit form of count marks into words (MarkWordCount(count) of them).
void PackMarks(const uint8_t* marks, size_t count, MarkWord* words);

// Tests and sets the mark of pixel index in the bit form; true when it was not set.
inline bool SetMarkBit(MarkWord* words, int32_t index) {
  MarkWord& word = words[static_cast<uint32_t>(index) / kMarkWordBits];
  const MarkWord bit = MarkWord{1} << (static_cast<uint32_t>(index) % kMarkWordBits);
  const bool fresh = (word & bit) == 0;
  word |= bit;
  return fresh;
}

// The position of the lowest set bit of a nonzero word of marks, or of a register's width of
// them (MarkScan).
using MarkScan = std::uintptr_t;
template <class Word>
inline int LowestSetBit(Word word) {
#if defined(__GNUC__) || defined(__clang__)
  if constexpr (sizeof(Word) == sizeof(unsigned long long)) {
    return __builtin_ctzll(word);
  } else {
    return __builtin_ctz(word);
  }
#else
  int bit = 0;
  while (!(word & 1)) {
    word >>= 1;
    ++bit;
  }
  return bit;
#endif
}

// For every pixel marked in words but not in before (the same marks as they were earlier), in
// memory order: calls change(index). The new marks are taken a register's width at a time:
// each end of the loop over their bits is a branch mispredicted.
template <class Change>
void ForEachNewMark(const MarkWord* words, const MarkWord* before, size_t count, Change change) {
  constexpr size_t kWordsPerScan = sizeof(MarkScan) / sizeof(MarkWord);
  constexpr size_t kScanBits = 8 * sizeof(MarkScan);
  const size_t wordCount = MarkWordCount(count), scanCount = wordCount / kWordsPerScan;
  for (size_t s = 0; s < scanCount; ++s) {
    const MarkWord* const scanWords = words + kWordsPerScan * s;
    const MarkWord* const scanBefore = before + kWordsPerScan * s;
    MarkScan fresh = 0;
    for (size_t k = 0; k < kWordsPerScan; ++k) {
      fresh |= static_cast<MarkScan>(scanWords[k] & ~scanBefore[k]) << (kMarkWordBits * k);
    }
    while (fresh) {
      change(kScanBits * s + static_cast<size_t>(LowestSetBit(fresh)));
      fresh &= fresh - 1;
    }
  }
  for (size_t w = kWordsPerScan * scanCount; w < wordCount; ++w) {
    MarkWord fresh = words[w] & ~before[w];
    while (fresh) {
      change(kMarkWordBits * w + static_cast<size_t>(LowestSetBit(fresh)));
      fresh &= fresh - 1;
    }
  }
}

// Writes count marks of the bit form as bytes of 0 and 1.
void UnpackMarks(const MarkWord* words, size_t count, uint8_t* marks);

// The first pixel at or after from (going on at 0 after the last) that words does not mark.
// At least one of the count pixels must be unmarked.
int32_t NextUnmarked(const MarkWord* words, int32_t count, int32_t from);

// How MarkRandomPairs tests the marks of its pairs: one after another, or gathered side by
// side where the vector level gathers, which pays once most pairs find their pixel marked.
enum class PairTests { kInTurn, kGathered };

// Draws pairs pairs of values from the generator at state whose step leaps describes, as
// one draw after another would, and marks pixel (r1 x r2) modulo count of each pair in words;
// state is left as the draws leave it. Returns how many of the pairs marked a pixel that was
// not marked before (a pixel that two of them pick counts once). count is at least 1. The
// marks, the count and the state do not depend on tests.
int32_t MarkRandomPairs(MarkWord* words, int32_t count, int32_t pairs, uint32_t& state,
                        const RandomLeaps& leaps, PairTests tests);

#endif  // UIANIM_RASTER_MARKBITS_H
