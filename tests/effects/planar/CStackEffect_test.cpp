/*
 * Compares the frames of stack types 77 to 80 with frames put together from a table of line
 * positions. For each step kStackCases gives the block of lines already settled and the positions
 * of the one moving strip, and StripsMoveFrameByFrameAsListed rebuilds every listed frame from
 * these. AxisOf lets one case serve a type that works along columns and one that works along rows.
 * The remaining tests cover lines outside the strips, extents too small for strips and the end on
 * frame 30.
 */
#include "effects/planar/CStackEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr size_t kStackFrames = 30;
constexpr int32_t kNotDrawn = -1;

// One strip step, a frame per entry of positions: the block of lines [blockFirst, blockLast)
// is copied in place (coming in: the strips already arrived) or cleared (going out), and the
// moving strip, the picture's lines from source on, is drawn at the frame's position.
struct StackStep {
  // First picture line of the strip; it has no effect in a step whose positions are all kNotDrawn.
  int32_t source;
  // Half-open, so equal values mean an empty block, as before the first strip has arrived.
  int32_t blockFirst, blockLast;
  std::vector<int32_t> positions;  // kNotDrawn: the frame draws no strip
};

struct StackCase {
  const char* what;
  std::vector<uint32_t> types;  // types that draw these steps along their own lines
  int show;
  int32_t extent;
  // A tenth of the extent in whole lines: 10 for 105, 9 for 99 and 1 for 19.
  int32_t stripSize;
  std::vector<StackStep> steps;  // from frame 1 on; later frames up to 29 are not checked
};

const StackCase kStackCases[] = {
    {"in from the last line, extent 100",
     {77, 80},
     1,
     100,
     10,
     {{0, 0, 0, {80, 60, 40, 20, 0}},
      {10, 0, 10, {82, 64, 46, 28, 10}},
      {20, 0, 20, {80, 60, 40, 20}},
      {30, 0, 30, {83, 65, 48, 30}},
      {40, 0, 40, {80, 60, 40}},
      {50, 0, 50, {84, 67, 50}},
      {60, 0, 60, {80, 60}},
      {70, 0, 70, {85, 70}},
      {80, 0, 80, {80}}}},
    {"in from line 0, extent 100",
     {78, 79},
     1,
     100,
     10,
     {{90, 100, 100, {18, 36, 54, 72, 90}},
      {80, 90, 100, {16, 32, 48, 64, 80}},
      {70, 80, 100, {17, 35, 52, 70}},
      {60, 70, 100, {15, 30, 45, 60}},
      {50, 60, 100, {16, 33, 50}},
      {40, 50, 100, {13, 26, 40}},
      {30, 40, 100, {15, 30}},
      {20, 30, 100, {10, 20}},
      {10, 20, 100, {10}}}},
    {"out toward the last column, stopping inside, extent 100",
     {77},
     0,
     100,
     10,
     {{0, 0, 0, {kNotDrawn}},
      {0, 80, 100, {kNotDrawn}},
      {70, 70, 100, {70, 80}},
      {60, 60, 100, {60, 75}},
      {50, 50, 100, {50, 63, 76}},
      {40, 40, 100, {40, 56, 73}},
      {30, 30, 100, {30, 45, 60, 75}},
      {20, 20, 100, {20, 37, 55, 72}},
      {10, 10, 100, {10, 26, 42, 58, 74}},
      {0, 0, 100, {0, 18, 36, 54}}}},
    {"out toward the last row, passing the edge, extent 100",
     {80},
     0,
     100,
     10,
     {{0, 0, 0, {kNotDrawn}},
      {0, 80, 100, {kNotDrawn}},
      {70, 70, 100, {70, 85}},
      {60, 60, 100, {60, 80}},
      {50, 50, 100, {50, 66, 83}},
      {40, 40, 100, {40, 60, 80}},
      {30, 30, 100, {30, 47, 65, 82}},
      {20, 20, 100, {20, 40, 60, 80}},
      {10, 10, 100, {10, 28, 46, 64, 82}},
      {0, 0, 100, {0, 20, 40, 60}}}},
    {"out toward line 0, extent 100: the last strip stays",
     {78, 79},
     0,
     100,
     10,
     {{0, 0, 0, {kNotDrawn}},
      {0, 0, 10, {kNotDrawn}},
      {10, 0, 20, {10, 5}},
      {20, 0, 30, {20, 10}},
      {30, 0, 40, {30, 20, 10}},
      {40, 0, 50, {40, 27, 14}},
      {50, 0, 60, {50, 38, 25, 13}},
      {60, 0, 70, {60, 45, 30, 15}},
      {70, 0, 80, {70, 56, 42, 28, 14}},
      {80, 0, 90, {80, 64, 48, 32}}}},
    {"in from the last line, extent 105: 5 lines in no strip",
     {77, 80},
     1,
     105,
     10,
     {{0, 0, 0, {84, 63, 42, 21, 0}}, {10, 0, 10, {86, 67, 48, 29, 10}}}},
    {"in from line 0, extent 105",
     {78, 79},
     1,
     105,
     10,
     {{95, 105, 105, {19, 38, 57, 76, 95}}, {85, 95, 105, {17, 34, 51, 68, 85}}}},
    {"out toward the last line, extent 105: the 5 lines go with the block",
     {77},
     0,
     105,
     10,
     {{0, 0, 0, {kNotDrawn}}, {0, 80, 105, {kNotDrawn}}, {70, 70, 105, {70, 82}}}},
    {"in from the last line, extent 99: 11 strips of 9",
     {77, 80},
     1,
     99,
     9,
     {{0, 0, 0, {80, 60, 40, 20, 0}},
      {9, 0, 9, {77, 54, 32, 9}},
      {18, 0, 18, {79, 59, 39, 18}},
      {27, 0, 27, {81, 63, 45, 27}},
      {36, 0, 36, {78, 57, 36}}}},
    {"out toward the last column, extent 99: three steps that only clear",
     {77},
     0,
     99,
     9,
     {{0, 0, 0, {kNotDrawn}},
      {0, 81, 99, {kNotDrawn}},
      {0, 72, 99, {kNotDrawn}},
      {63, 63, 99, {63, 76}},
      {54, 54, 99, {54, 72}}}},
    {"in from the last line, extent 19: only 11 strips of 1 move",
     {77, 80},
     1,
     19,
     1,
     {{0, 0, 0, {16, 12, 8, 4, 0}}}},
};

LineAxis AxisOf(uint32_t type) {
  return type <= 78 ? LineAxis::kColumns : LineAxis::kRows;
}

TEST(StackEffect, StripsMoveFrameByFrameAsListed) {
  for (const StackCase& c : kStackCases) {
    for (const uint32_t type : c.types) {
      SCOPED_TRACE(::testing::Message() << c.what << ", type " << type);
      const LineAxis axis = AxisOf(type);
      const int32_t width = axis == LineAxis::kColumns ? c.extent : 3;
      const int32_t height = axis == LineAxis::kColumns ? 3 : c.extent;
      const Picture picture = CodedPicture(width, height);
      // Handed over in both directions: going out, lines outside the block must keep it; coming
      // in, the expected frames start empty, so any rest of it would show as a difference.
      const Picture hostBuffer = VariedPicture(width, height);
      const PlayedAnimation played =
          PlayAnimation(type, width, height, c.show, picture, &hostBuffer);
      ASSERT_EQ(played.frames.size(), kStackFrames);
      EXPECT_TRUE(played.guardsIntact);
      // Runs on across the steps. The cases of extent 100 list 29 frames, which leaves frame 30 to
      // the check after the loops.
      size_t frame = 0;
      for (const StackStep& step : c.steps) {
        for (const int32_t position : step.positions) {
          SCOPED_TRACE(::testing::Message() << "frame " << frame + 1);
          // Rebuilt for each position, so the strip's earlier position must have vanished from the
          // frame.
          LineFrame expected =
              c.show ? LineFrame(width, height, axis) : LineFrame(hostBuffer, width, height, axis);
          if (c.show) {
            expected.Put(picture, step.blockFirst, step.blockLast);
          } else {
            expected.Clear(step.blockFirst, step.blockLast);
          }
          if (position != kNotDrawn) {
            expected.Put(picture, position, std::min(c.extent, position + c.stripSize),
                         step.source);
          }
          ASSERT_TRUE(MatchesFrame(played.frames[frame], expected.pixels(), width));
          ++frame;
        }
      }
      const Picture last = c.show ? picture : Picture(picture.size(), 0);
      EXPECT_TRUE(MatchesFrame(played.frames.back(), last, width));
    }
  }
}

// Lines past the last strip that moves (the rest of 105 over strips of 10, or of 19 and 49
// over the 11 strips that move) belong to no strip: their part of the picture shows nowhere
// before frame 30 brings the whole picture (moving strips may pass over them).
TEST(StackEffect, LinesInNoStripShowOnlyOnTheLastFrame) {
  // The 11 moving strips of 49 / 10 = 4 lines end at 44, those of 19 / 10 = 1 line at 11.
  const struct {
    int32_t extent;
    int32_t firstUnused;
  } cases[] = {{105, 100}, {19, 11}, {49, 44}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "extent " << c.extent);
    const Picture picture = CodedPicture(c.extent, 2);
    const PlayedAnimation played = PlayAnimation(77, c.extent, 2, 1, picture);
    ASSERT_EQ(played.frames.size(), kStackFrames);
    for (size_t n = 0; n + 1 < kStackFrames; ++n) {
      for (const uint32_t pixel : played.frames[n]) {
        // Zero is empty target and carries no column to check.
        if (pixel != 0) {
          ASSERT_LT(CodedColumn(pixel), c.firstUnused) << "frame " << n + 1;
        }
      }
    }
    EXPECT_EQ(played.frames.back(), picture);
  }
}

// Below 10 lines there are no strips: coming in the target stays empty until frame 30 shows
// the picture; going out it keeps the host's buffer until frame 30 clears it.
TEST(StackEffect, ExtentsBelowTenOnlyChangeOnTheLastFrame) {
  for (const uint32_t type : {77u, 78u, 79u, 80u}) {
    for (const int show : {1, 0}) {
      SCOPED_TRACE(::testing::Message() << "type " << type << " show " << show);
      // 9 x 9 puts both axes below the limit, so one size serves all four types.
      const Picture picture = CodedPicture(9, 9);
      const Picture hostBuffer = VariedPicture(9, 9);
      const PlayedAnimation played = PlayAnimation(type, 9, 9, show, picture, &hostBuffer);
      ASSERT_EQ(played.frames.size(), kStackFrames);
      const Picture before = show ? Picture(picture.size(), 0) : hostBuffer;
      for (size_t n = 0; n + 1 < kStackFrames; ++n) {
        ASSERT_TRUE(MatchesFrame(played.frames[n], before, 9)) << "frame " << n + 1;
      }
      EXPECT_TRUE(MatchesFrame(played.frames.back(), show ? picture : Picture(81, 0), 9));
    }
  }
}

TEST(StackEffect, EveryAnimationEndsOnFrameThirty) {
  // Uneven sizes give the two axes different extents: 1 x 100 has no strips for types 77 and 78
  // but strips of 10 for 79 and 80. A side of 0 makes an empty picture that still plays 30 frames.
  const struct {
    int32_t width, height;
  } sizes[] = {{0, 0},   {1, 1},   {1, 100}, {100, 1},   {0, 100}, {12, 12},
               {19, 29}, {49, 39}, {99, 99}, {100, 100}, {105, 3}, {3, 805}};
  for (const auto& size : sizes) {
    for (const uint32_t type : {77u, 78u, 79u, 80u}) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << ", type " << type
                                          << " show " << show);
        const Picture picture = CodedPicture(size.width, size.height);
        const PlayedAnimation played = PlayAnimation(type, size.width, size.height, show, picture);
        ASSERT_EQ(played.frames.size(), kStackFrames);
        EXPECT_TRUE(played.guardsIntact);
        EXPECT_EQ(played.frames.back(), show ? picture : Picture(picture.size(), 0));
      }
    }
  }
}

}  // namespace
