// The raster fast paths against the plain ones: rectangles, lines, displaced copies and the
// bit form of marks give the same bytes with the fast paths on and off, on pictures of every
// width from 0 to 67 and several heights, guard bands included. The pair indices are checked
// with the AVX2 code and with the SSE2 code in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "raster/CpuFeatures.h"
#include "raster/Displace.h"
#include "raster/FastPath.h"
#include "raster/Lines.h"
#include "raster/MarkBits.h"
#include "raster/Raster.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Widths run from 0 to this number inclusive. Since 67 = 8 x 8 + 3, they cover rows shorter than a
// vector of eight 32-bit pixels, rows of whole vectors, and whole vectors followed by each
// possible remainder.
constexpr int32_t kWidestPicture = 67;
// None of these is 0, so an empty picture comes only from a width of 0.
const int32_t kHeights[] = {1, 2, 3, 7};

// A little generator of its own, so the cases do not depend on the library's.
class Cases {
 public:
  // The state advances even when n is 0 or less, so how many numbers have been drawn depends on
  // the calls alone and not on the sizes asked for. The n <= 0 answer also keeps the modulo from
  // dividing by zero.
  int32_t Below(int32_t n) {
    state = state * 1664525u + 1013904223u;
    // The low eight bits are dropped because they repeat quickly in a generator modulo 2^32. With
    // an odd multiplier and an odd increment, the lowest bit merely alternates.
    return n <= 0 ? 0 : static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(n));
  }
  // A number in [low, high].
  int32_t Between(int32_t low, int32_t high) { return low + Below(high - low + 1); }

 private:
  // A fixed start makes every Cases object replay the same sequence, so a failing case comes back
  // on the next run. Adding or removing a draw in a test changes all the cases after it. The type
  // is unsigned because the multiplication relies on wrapping round.
  uint32_t state = 77;
};

// Runs draw on a copy of start with the fast paths off and on and compares the two targets,
// guard bands included.
template <class Draw>
void ExpectFastMatchesPlain(const Picture& start, int32_t width, Draw draw,
                            const std::string& what) {
  // Both targets begin as the same picture, so a pixel that only one of the two paths touches
  // shows up as a difference. As draw runs twice, it must depend on nothing that its first run
  // changes.
  GuardedBuffer plain(start.size()), fast(start.size());
  std::copy(start.begin(), start.end(), plain.data());
  std::copy(start.begin(), start.end(), fast.data());
  {
    // The inner braces end the life of this setting before the other one is made, so the two never
    // overlap.
    ScopedFastPaths paths(false);
    draw(plain.data());
  }
  {
    ScopedFastPaths paths(true);
    draw(fast.data());
  }
  // A failed ASSERT returns from this helper only. The calling test carries on with its next case,
  // which is why each message has to name its case in full.
  ASSERT_TRUE(plain.GuardsIntact()) << what;
  ASSERT_TRUE(fast.GuardsIntact()) << what;
  ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "") << what;
}

// A rectangle inside a width x height picture, sometimes empty or inverted.
struct Rect {
  // right and bottom are exclusive: the size is right - left by bottom - top, and right may equal
  // the width of the picture.
  int32_t left, top, right, bottom;
};

// Each edge is drawn from 0 up to and including the size, so rectangles can touch the far border,
// and two equal edges give an empty one even when the corners are put in order.
Rect SomeRect(Cases& cases, int32_t width, int32_t height) {
  const int32_t left = cases.Between(0, width), right = cases.Between(0, width);
  const int32_t top = cases.Between(0, height), bottom = cases.Between(0, height);
  // One time in five the corners stay as drawn. Left 9 and right 4 then remain a width of -5,
  // where otherwise they would become 4 to 9.
  if (cases.Below(5) == 0) return {left, top, right, bottom};  // possibly inverted: empty
  return {std::min(left, right), std::min(top, bottom), std::max(left, right),
          std::max(top, bottom)};
}

std::string Describe(int32_t width, int32_t height, Rect r) {
  return std::to_string(width) + " x " + std::to_string(height) + ", rect " +
         std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

// Each picture size gets six rounds of random rectangles, then the functions that take a plain run
// of pixels over the whole picture. What is checked is that both paths agree, not what the right
// pixels are.
TEST(FastRaster, RectanglePrimitivesMatchThePlainOnes) {
  Cases cases;
  for (int32_t height : kHeights) {
    for (int32_t width = 0; width <= kWidestPicture; ++width) {
      const size_t count = PixelCount(width, height);
      const Picture start = VariedPicture(width, height);
      const Picture source = CodedPicture(width, height, 77);
      // The stride is in bytes, four to a pixel, with no gap between rows. A write past the end of
      // a row therefore lands in the next row, where the comparison sees it.
      const int32_t stride = width * 4;
      for (int round = 0; round < 6; ++round) {
        const Rect r = SomeRect(cases, width, height);
        const Rect s = SomeRect(cases, width, height);
        const std::string what = Describe(width, height, r);
        ExpectFastMatchesPlain(
            start, width,
            [&](uint32_t* p) { ClearRect(p, stride, r.left, r.top, r.right, r.bottom); },
            "ClearRect " + what);
        // The source block starts where the second rectangle starts and has the first's size.
        const int32_t sourceLeft = std::min(s.left, width - std::max(r.right - r.left, 0));
        const int32_t sourceTop = std::min(s.top, height - std::max(r.bottom - r.top, 0));
        ExpectFastMatchesPlain(
            start, width,
            [&](uint32_t* p) {
              CopyRect(p, stride, r.left, r.top, r.right, r.bottom, source.data(), stride,
                       std::max(sourceLeft, 0), std::max(sourceTop, 0));
            },
            "CopyRect " + what);
        // Both ends of the range from 0 to 1 are here, a value just below 1, and values outside on
        // either side, for which the two paths must agree as well.
        for (float factor : {0.0f, 0.1f, 0.5f, 0.999f, 1.0f, 1.7f, -0.3f}) {
          ExpectFastMatchesPlain(
              start, width,
              [&](uint32_t* p) {
                ScaleAlphaRect(p, stride, r.left, r.top, r.right, r.bottom, factor);
              },
              "ScaleAlphaRect " + what + " by " + std::to_string(factor));
        }
        // There is one factor for each column of the rectangle, indexed from its left edge. The
        // max matters for inverted rectangles, as a negative width cast to size_t would ask for an
        // enormous vector.
        std::vector<int32_t> factors(static_cast<size_t>(std::max(r.right - r.left, 0)));
        for (int32_t& k : factors) k = cases.Between(-70000, 140000);
        ExpectFastMatchesPlain(
            start, width,
            [&](uint32_t* p) {
              ScaleAlphaColumns(p, stride, r.left, r.top, r.right, r.bottom, factors.data());
            },
            "ScaleAlphaColumns " + what);
      }
      // 0 and 65536 appear together with their outer neighbours -1 and 65537, so that a shortcut
      // taken for an end value must not also catch the number next to it. At width 0 the count is
      // 0 and nothing may be written.
      for (int32_t k : {0, 6553, 32768, 65536, 65537, -1}) {
        ExpectFastMatchesPlain(
            start, width, [&](uint32_t* p) { ScaleAlphaPixels(p, count, k); },
            "ScaleAlphaPixels by " + std::to_string(k));
        ExpectFastMatchesPlain(
            start, width, [&](uint32_t* p) { CopyScaleAlphaPixels(p, source.data(), count, k); },
            "CopyScaleAlphaPixels by " + std::to_string(k));
      }
    }
  }
}

// This ties the two functions to each other, while the test above only ties each one to its own
// plain form.
TEST(FastRaster, ScaleAlphaColumnsIsOneScaleAlphaRectPerColumn) {
  const int32_t width = 9, height = 4, stride = width * 4;
  const Picture start = VariedPicture(width, height);
  const float columnFactors[] = {0.0f, 0.25f, 0.5f, 1.0f, 0.125f};
  std::vector<int32_t> k;
  // ScaleAlphaColumns takes integer factors and ScaleAlphaRect takes floats, so the same floats
  // are converted here to make the two calls comparable.
  for (float f : columnFactors) k.push_back(AlphaFactorFixed(f));
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    Picture byColumns = start, byRects = start;
    // The columns are 2 to 6 and the rows 1 to 3. Column 2 + i takes factor i: column 2 is scaled
    // by 0, column 5 by 1 and column 6 by 0.125.
    ScaleAlphaColumns(byColumns.data(), stride, 2, 1, 7, 4, k.data());
    for (int32_t i = 0; i < 5; ++i) {
      ScaleAlphaRect(byRects.data(), stride, 2 + i, 1, 3 + i, 4, columnFactors[i]);
    }
    // The whole picture is compared, so a stray write by one of them to columns 0, 1, 7 or 8 or to
    // row 0 fails too.
    EXPECT_EQ(FirstDifference(byColumns, byRects, width), "") << (fast ? "fast" : "plain");
  }
}

// The reference is put together from two simpler calls, and PaintDisplaced has to give the same
// bytes in one call under both settings.
TEST(PaintDisplaced, IsAClearOfTheWindowAndACopy) {
  Cases cases;
  for (int32_t height : kHeights) {
    for (int32_t width = 0; width <= kWidestPicture; ++width) {
      const Picture start = VariedPicture(width, height);
      const Picture source = CodedPicture(width, height);
      const int32_t stride = width * 4;
      for (int round = 0; round < 8; ++round) {
        const Rect w = SomeRect(cases, width, height);
        const PixelWindow window{w.left, w.top, w.right, w.bottom};
        // Most shifts reach up to two pixels beyond the picture either way, for width 10 from -12
        // to 12, so the source may miss the window entirely. One in six is 2^40, whose low 32 bits
        // are all zero: cut down to 32 bits it would turn into no shift at all and copy pixels
        // that should stay clear.
        const int64_t shiftColumns =
            cases.Below(6) == 0 ? int64_t{1} << 40 : cases.Between(-width - 2, width + 2);
        const int64_t shiftRows =
            cases.Below(6) == 0 ? -(int64_t{1} << 40) : cases.Between(-height - 2, height + 2);
        GuardedBuffer expected(start.size()), painted(start.size());
        std::copy(start.begin(), start.end(), expected.data());
        std::copy(start.begin(), start.end(), painted.data());
        // The clear has to come first; done after the copy, it would wipe the pixels just copied
        // into the window.
        ClearRect(expected.data(), stride, w.left, w.top, w.right, w.bottom);
        CopyDisplaced(expected.data(), source.data(), width, height, window, shiftColumns,
                      shiftRows);
        for (bool fast : {false, true}) {
          ScopedFastPaths paths(fast);
          // The target is refilled for each setting. Otherwise the second run would start from a
          // finished picture, and pixels it failed to write would still look right.
          std::copy(start.begin(), start.end(), painted.data());
          PaintDisplaced(painted.data(), source.data(), width, height, window, shiftColumns,
                         shiftRows);
          ASSERT_TRUE(painted.GuardsIntact());
          ASSERT_EQ(FirstDifference(painted.Contents(), expected.Contents(), width), "")
              << Describe(width, height, w) << ", shift " << shiftColumns << " " << shiftRows
              << (fast ? ", fast" : ", plain");
        }
      }
    }
  }
}

// The reference clears the whole picture and then makes the copies one by one. Where copies
// overlap, the later one writes over the earlier, so PaintLines must keep that outcome whatever
// order it works in.
TEST(PaintLines, IsAClearOfThePictureAndTheCopiesInOrder) {
  Cases cases;
  for (LineAxis axis : {LineAxis::kRows, LineAxis::kColumns}) {
    for (int32_t height : kHeights) {
      for (int32_t width = 0; width <= kWidestPicture; ++width) {
        const Picture start = VariedPicture(width, height);
        const Picture source = CodedPicture(width, height);
        // The number of lines depends on the axis, and the ranges below are drawn around it, so
        // rows and columns are both tested across their own borders.
        const int32_t lines = LineCount(axis, width, height);
        for (int round = 0; round < 8; ++round) {
          // Up to six copies (more than the fast path sorts), overlapping, reaching past the
          // picture and past the source.
          std::vector<LineCopy> copies(static_cast<size_t>(cases.Below(7)));
          for (LineCopy& c : copies) {
            c.first = cases.Between(-3, lines + 3);
            // The end is exclusive and starts at first - 1, so some copies are empty and some
            // inverted by one. With 7 lines and first = 10, last is 9 or 10 and the copy
            // contributes nothing.
            c.last = cases.Between(c.first - 1, lines + 3);
            // The source start is drawn independently of first, so a copy can lie inside the
            // picture while its source lines lie partly or wholly outside.
            c.sourceFirst = cases.Between(-3, lines + 3);
          }
          GuardedBuffer expected(start.size());
          std::copy(start.begin(), start.end(), expected.data());
          ClearPicture(expected.data(), width, height);
          for (const LineCopy& c : copies) {
            CopyLines(expected.data(), source.data(), width, height, axis, c.first, c.last,
                      c.sourceFirst);
          }
          for (bool fast : {false, true}) {
            ScopedFastPaths paths(fast);
            GuardedBuffer painted(start.size());
            std::copy(start.begin(), start.end(), painted.data());
            PaintLines(painted.data(), source.data(), width, height, axis, copies.data(),
                       copies.size());
            ASSERT_TRUE(painted.GuardsIntact());
            ASSERT_EQ(FirstDifference(painted.Contents(), expected.Contents(), width), "")
                << width << " x " << height << ", " << copies.size() << " copies, "
                << (axis == LineAxis::kRows ? "rows" : "columns");
          }
        }
      }
    }
  }
}

// Clearing and copying a comb are each checked against a loop that handles one tooth at a time
// with the single-line calls.
TEST(LineComb, IsOneLineCallPerToothInsideThePicture) {
  Cases cases;
  for (LineAxis axis : {LineAxis::kRows, LineAxis::kColumns}) {
    for (int32_t height : kHeights) {
      for (int32_t width = 0; width <= kWidestPicture; ++width) {
        const Picture start = VariedPicture(width, height);
        const Picture source = CodedPicture(width, height);
        const int32_t lines = LineCount(axis, width, height);
        for (int round = 0; round < 6; ++round) {
          // The ranges include combs that start well before the picture, spacings of 0 and -1, and
          // counts of 0 and -1.
          const LineComb comb{cases.Between(-25, lines + 2), cases.Between(-1, 21),
                              cases.Between(-1, 12)};
          GuardedBuffer cleared(start.size()), copied(start.size());
          std::copy(start.begin(), start.end(), cleared.data());
          std::copy(start.begin(), start.end(), copied.data());
          ClearLineComb(cleared.data(), width, height, axis, comb);
          CopyLineComb(copied.data(), source.data(), width, height, axis, comb);
          Picture clearedExpected = start, copiedExpected = start;
          // A spacing below 1 counts as 1, so the teeth then stand on successive lines.
          const int64_t spacing = std::max(comb.spacing, 1);
          for (int64_t tooth = 0; tooth < comb.count; ++tooth) {
            const int64_t line = comb.first + tooth * spacing;
            // Teeth outside are skipped instead of ending the loop, because a comb that starts
            // before the picture can still enter it later.
            if (line < 0 || line >= lines) continue;
            const int32_t at = static_cast<int32_t>(line);
            ClearLines(clearedExpected.data(), width, height, axis, at, at + 1);
            CopyLines(copiedExpected.data(), source.data(), width, height, axis, at, at + 1);
          }
          const std::string what = std::to_string(width) + " x " + std::to_string(height) +
                                   ", comb " + std::to_string(comb.first) + " " +
                                   std::to_string(comb.spacing) + " " + std::to_string(comb.count);
          ASSERT_TRUE(cleared.GuardsIntact() && copied.GuardsIntact()) << what;
          ASSERT_EQ(FirstDifference(cleared.Contents(), clearedExpected, width), "") << what;
          ASSERT_EQ(FirstDifference(copied.Contents(), copiedExpected, width), "") << what;
        }
      }
    }
  }
}

TEST(MarkBits, PackingAndApplyingKeepBothFormsInStep) {
  Cases cases;
  // The counts sit at and on either side of 32 and 64, where a last word is just full, one short
  // or one over, along with the empty case.
  for (size_t count : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{63},
                       size_t{64}, size_t{65}, size_t{130}, size_t{1000}}) {
    std::vector<uint8_t> marks(count);
    // About a third of the bytes are marks, with any value from 1 to 255. Packing must therefore
    // test for nonzero and not just look at the lowest bit, and unpacking gives back 1 and not the
    // original value.
    for (uint8_t& m : marks)
      m = cases.Below(3) == 0 ? static_cast<uint8_t>(cases.Between(1, 255)) : 0;
    std::vector<MarkWord> words(MarkWordCount(count) + 1, 0xFEEDu);  // one word past the end
    PackMarks(marks.data(), count, words.data());
    EXPECT_EQ(words.back(), 0xFEEDu) << "wrote past the words of " << count << " marks";
    for (size_t i = 0; i < count; ++i) {
      // Mark i is bit i % kMarkWordBits of word i / kMarkWordBits, lowest bit first: index
      // kMarkWordBits + 3 is bit 3 of word 1.
      ASSERT_EQ((words[i / kMarkWordBits] >> (i % kMarkWordBits)) & 1, marks[i] ? 1u : 0u)
          << i << " of " << count;
    }
    for (size_t w = 0; w < MarkWordCount(count); ++w) {
      // Whole words are compared, so the two ways of packing must also agree on the bits past the
      // last mark in a partly filled word.
      ASSERT_EQ(PackMarkWord(marks.data(), count, w), words[w]);
    }
    std::vector<uint8_t> unpacked(count + 1, 0xEE);  // one byte past the end
    UnpackMarks(words.data(), count, unpacked.data());
    EXPECT_EQ(unpacked.back(), 0xEE) << "wrote past the bytes of " << count << " marks";
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(unpacked[i], marks[i] ? 1 : 0) << i;
    // New marks in the bit form: SetMarkBit says which were new, ForEachNewMark visits exactly
    // those, in order.
    const std::vector<MarkWord> before = words;
    std::vector<size_t> fresh;
    // An empty picture makes no picks: Below(0) still answers 0, and setting that bit would write
    // into a word that holds no marks.
    for (int picks = 0; picks < 40 && count > 0; ++picks) {
      const int32_t index = cases.Below(static_cast<int32_t>(count));
      const bool wasNew = SetMarkBit(words.data(), index);
      // A pick is new only if it was neither marked at the start nor picked earlier in this loop.
      // With a count of 1 all forty picks hit index 0, so at most the first is new.
      const bool alreadyMarked =
          marks[static_cast<size_t>(index)] != 0 ||
          std::find(fresh.begin(), fresh.end(), static_cast<size_t>(index)) != fresh.end();
      ASSERT_EQ(wasNew, !alreadyMarked);
      if (wasNew) fresh.push_back(static_cast<size_t>(index));
    }
    // fresh is in the order of picking, while the visits go upwards: picks 9, 4, 9 leave 9, 4
    // here, which has to become 4, 9.
    std::sort(fresh.begin(), fresh.end());
    std::vector<size_t> visited;
    ForEachNewMark(words.data(), before.data(), count, [&](size_t i) { visited.push_back(i); });
    EXPECT_EQ(visited, fresh);
  }
}

// The first unmarked pixel from a place on, going round past the last pixel, on marks that
// leave one pixel, a few or many unmarked.
TEST(MarkBits, NextUnmarkedGoesOnToTheFirstFreePixelAndRound) {
  Cases cases;
  for (int32_t count : {1, 2, 31, 32, 33, 63, 64, 65, 130, 1000}) {
    for (int round = 0; round < 20; ++round) {
      std::vector<MarkWord> words(MarkWordCount(static_cast<size_t>(count)), 0);
      std::vector<bool> marked(static_cast<size_t>(count), true);
      // At least one pixel is left free, and in every third round exactly one. Otherwise this is
      // an upper limit, as the draws below may hit the same pixel twice.
      const int32_t free = round % 3 == 0 ? 1 : cases.Between(1, count);
      for (int32_t k = 0; k < free; ++k) marked[static_cast<size_t>(cases.Below(count))] = false;
      for (int32_t i = 0; i < count; ++i) {
        if (marked[static_cast<size_t>(i)]) SetMarkBit(words.data(), i);
      }
      // With every pixel marked, the search for the expected place below would never end.
      if (std::all_of(marked.begin(), marked.end(), [](bool m) { return m; })) continue;
      for (int32_t from = 0; from < count; ++from) {
        // The search begins with from itself, so a free starting pixel is its own answer. With 32
        // pixels and only pixel 3 free, starting at 5 runs through 31, goes on at 0 and stops at
        // 3.
        int32_t expected = from;
        while (marked[static_cast<size_t>(expected)]) expected = (expected + 1) % count;
        ASSERT_EQ(NextUnmarked(words.data(), count, from), expected)
            << "from " << from << " of " << count;
      }
    }
  }
}

// Pairs drawn and marked in one pass against one draw after another: the same marks, the same
// number of new ones and the same state afterwards, with and without the AVX2 code, the tests
// in turn and gathered, on counts either side of the changes of method and on numbers of pairs
// around the vector width.
TEST(MarkBits, MarkRandomPairsMarksWhatSingleDrawsPick) {
  // The reference below advances the state with of[1] once for each number it draws, so it follows
  // the sequence step by step whatever leaps MarkRandomPairs takes.
  const RandomLeaps leaps = MakeRandomLeaps(214013u, 2531011u);
  for (bool avx2 : {true, false}) {
    const ScopedAvx2 vectors(avx2);
    for (PairTests tests : {PairTests::kInTurn, PairTests::kGathered}) {
      for (int32_t count : {1, 7, 1023, 1024, 4097, 2073600, (1 << 25) - 1}) {
        for (int32_t pairs : {0, 1, 7, 8, 9, 16, 67, 600, 1100}) {
          const size_t wordCount = MarkWordCount(static_cast<size_t>(count));
          std::vector<MarkWord> words(wordCount, 0), expected(wordCount, 0);
          // Some pixels marked already.
          for (size_t w = 0; w < wordCount; w += 3) {
            // The pattern sets every third bit, beginning with bit 0, in every third word. Pairs
            // thus meet marked and unmarked pixels, and words that start out empty.
            words[w] = expected[w] = static_cast<MarkWord>(0x9249249249249249u);
          }
          // The mask is needed only when the last word is partly used. For a count of 7 it is 127
          // and keeps bits 0, 3 and 6. For a full last word the shift would be 0 and the mask 0,
          // which would wipe the whole word.
          if (count % kMarkWordBits) {
            // No marks past the last pixel.
            const MarkWord keep = (MarkWord{1} << (count % kMarkWordBits)) - 1;
            words.back() &= keep;
            expected.back() &= keep;
          }
          uint32_t state = 0x1234567u + static_cast<uint32_t>(pairs), expectedState = state;
          int32_t expectedFresh = 0;
          for (int32_t j = 0; j < pairs; ++j) {
            // A pair uses two successive numbers, so the state ends 2 x pairs steps further on,
            // also when a pair hits a pixel that is already marked.
            expectedState = leaps.of[1].Of(expectedState);
            const int32_t first = RandomValueOf(expectedState);
            expectedState = leaps.of[1].Of(expectedState);
            const int32_t second = RandomValueOf(expectedState);
            // SetMarkBit adds 1 only for a new mark, so repeated hits count once. With a count of
            // 1 every pair picks pixel 0, which the pattern has already marked, and the expected
            // number is 0.
            expectedFresh += SetMarkBit(expected.data(), (first * second) % count);
          }
          // MarkRandomPairs changes both words and state in place, so its result, the marks and
          // the state are each compared below.
          const int32_t fresh = MarkRandomPairs(words.data(), count, pairs, state, leaps, tests);
          const std::string what = std::to_string(pairs) + " pairs among " + std::to_string(count) +
                                   (avx2 ? "" : ", SSE2") +
                                   (tests == PairTests::kGathered ? ", gathered" : "");
          EXPECT_EQ(fresh, expectedFresh) << what;
          EXPECT_EQ(state, expectedState) << what;
          ASSERT_EQ(words, expected) << what;
        }
      }
    }
  }
}

TEST(PairIndices, AreTheProductsModuloTheCount) {
  Cases cases;
  // Below 1024 the quotient is taken in double precision; 16 to 191 would be wrong in single.
  const std::vector<int32_t> counts = {1,
                                       2,
                                       7,
                                       16,
                                       17,
                                       100,
                                       191,
                                       255,
                                       1023,
                                       1024,
                                       1025,
                                       4096,
                                       2073600,
                                       2097151,
                                       1 << 21,
                                       (1 << 21) + 1,
                                       8294400,
                                       1 << 30,
                                       (1 << 30) + 1,
                                       2147483647};
  for (bool avx2 : {true, false}) {
    const ScopedAvx2 vectors(avx2);
    for (int32_t count : counts) {
      for (size_t pairs = 0; pairs <= 67; ++pairs) {
        // Exactly sized, so that a read past the last pair leaves the allocation.
        std::vector<int32_t> values(2 * pairs);
        // One value in eight is 0 and one in eight is 32767, so the smallest and largest products
        // turn up often; the rest spread over 0 to 32767.
        for (size_t i = 0; i < values.size(); ++i) {
          const int32_t pick = cases.Below(8);
          values[i] = pick == 0 ? 0 : pick == 1 ? 32767 : cases.Below(32768);
        }
        std::vector<int32_t> indices(pairs);
        PairIndices(values.data(), pairs, count, indices.data());
        for (size_t j = 0; j < pairs; ++j) {
          // The largest product, 32767 x 32767 = 1073676289, fits in 32 signed bits, so plain int
          // arithmetic serves as the reference. It is below 1 << 30 = 1073741824, so for that
          // count and larger ones the index is the product itself.
          ASSERT_EQ(indices[j], (values[2 * j] * values[2 * j + 1]) % count)
              << values[2 * j] << " x " << values[2 * j + 1] << " modulo " << count
              << (avx2 ? "" : ", SSE2");
        }
      }
    }
  }
}

// Products next to multiples of the count, where a quotient from a reciprocal is most likely
// to be one off.
TEST(PairIndices, AreExactNextToMultiplesOfTheCount) {
  // Powers of two stand beside other counts because their multiples are reached by different
  // factors.
  for (int32_t count : {1024, 1031, 2073600, 2097152, 8294400, 1 << 30}) {
    std::vector<int32_t> values;
    // These are 67 values of a with four partners each, 268 pairs, many with products close to the
    // largest possible.
    for (int32_t a = 32767; a > 32700; --a) {
      for (int32_t b : {32767, 32766, 16384, 12345}) {
        values.push_back(a);
        values.push_back(b);
      }
    }
    for (int32_t multiple = 1; multiple < 8; ++multiple) {
      // a x b = multiple x count + {-1, 0, 1} where such factors exist.
      for (int32_t delta = -1; delta <= 1; ++delta) {
        // The product is held in 64 bits because 7 x (1 << 30) does not fit in 32.
        const int64_t product = static_cast<int64_t>(multiple) * count + delta;
        // The largest a that divides the product with a partner of at most 32767 is taken. For 1 x
        // 1024 - 1 = 1023 that is 1023 x 1. For (1 << 30) - 1 the first quotient is already 32769,
        // and as it only grows when a shrinks, the loop ends with no pair.
        for (int32_t a = 32767; a > 0 && product / a <= 32767; --a) {
          if (product % a == 0 && product / a <= 32767) {
            values.push_back(a);
            values.push_back(static_cast<int32_t>(product / a));
            break;
          }
        }
      }
    }
    const size_t pairs = values.size() / 2;
    for (bool avx2 : {true, false}) {
      const ScopedAvx2 vectors(avx2);
      // A new vector for each setting keeps the results of the first run from standing in for
      // those of the second.
      std::vector<int32_t> indices(pairs);
      PairIndices(values.data(), pairs, count, indices.data());
      for (size_t j = 0; j < pairs; ++j) {
        // Around a count of 1024 the products 1023, 1024 and 1025 must give 1023, 0 and 1. A
        // quotient one too small would give 1024 for the second, and one too large would give a
        // negative index.
        ASSERT_EQ(indices[j], (values[2 * j] * values[2 * j + 1]) % count)
            << values[2 * j] << " x " << values[2 * j + 1] << " modulo " << count
            << (avx2 ? "" : ", SSE2");
      }
    }
  }
}

}  // namespace
