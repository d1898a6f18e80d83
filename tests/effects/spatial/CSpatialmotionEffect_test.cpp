#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

// Type 53 on 120 x 48 (step 10, half 60): each frame clears the target, then draws the far
// copy and the near copy into these quads. A turned copy's quad runs from higher to lower
// columns.
TEST(CSpatialmotionEffect, TypeFiftyThreeComingInDrawsTheFarCopyThenTheNearOne) {
  constexpr int32_t kWidth = 120, kHeight = 48;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(53, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  const struct {
    size_t frame;
    QuadF far, near;
  } kFrames[] = {
      // Far face-up copy at offset -10, depth -1834; near turned copy at +10, depth -166.
      {1, {{35, 15}, {77, 15}, {77, 32}, {35, 32}}, {{119, 3}, {17, 3}, {17, 44}, {119, 44}}},
      // At the side points: face up at -60, depth -1004; turned at +60, depth -996.
      {6, {{0, 12}, {59, 12}, {59, 35}, {0, 35}}, {{119, 12}, {60, 12}, {60, 35}, {119, 35}}},
      // Half way back: turned at +30, depth -1498; face up at -30, depth -502.
      {9, {{95, 14}, {48, 14}, {48, 33}, {95, 33}}, {{0, 8}, {79, 8}, {79, 39}, {0, 39}}},
      // Turned copy at the far point, face-up copy at depth -4.
      {12, {{79, 16}, {40, 16}, {40, 31}, {79, 31}}, {{0, 0}, {119, 0}, {119, 47}, {0, 47}}},
  };
  for (const auto& f : kFrames) {
    SCOPED_TRACE("frame " + std::to_string(f.frame));
    EXPECT_EQ(FirstCodedDifference(played.frames[f.frame - 1],
                                   WarpedFrame(picture, kWidth, kHeight, {f.far, f.near}), kWidth),
              "");
  }
  // At depth -4 the face-up copy still rounds to the picture's own corners.
  EXPECT_EQ(FirstCodedDifference(played.frames[11], picture, kWidth), "");
}

TEST(CSpatialmotionEffect, GoingOutEndsWithThePictureMirrored) {
  constexpr int32_t kWidth = 120, kHeight = 48;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(53, kWidth, kHeight, 0, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  EXPECT_EQ(
      FirstCodedDifference(played.frames[11], MirroredColumns(picture, kWidth, kHeight), kWidth),
      "");
}

// 100 columns: step 8 falls short of half (50) by 2, so the copy arriving at the front stays
// two columns toward column 0 (columns -2 to 97).
TEST(CSpatialmotionEffect, WidthNotAMultipleOfTwelveEndsOffPlace) {
  constexpr int32_t kWidth = 100, kHeight = 48;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(53, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  const Picture& last = played.frames[11];
  for (int32_t row = 0; row < kHeight; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(PixelAt(last, kWidth, 98, row), 0u);
    EXPECT_EQ(PixelAt(last, kWidth, 99, row), 0u);
    EXPECT_EQ(CodedColumn(PixelAt(last, kWidth, 97, row)), 99);
    EXPECT_EQ(CodedColumn(PixelAt(last, kWidth, 0, row)), 2);
  }
}

// At depth -4 the arriving copy is 1000/1004 of its size: on a large picture its quad
// (2, 1), (1197, 1), (1197, 478), (2, 478) leaves the outermost columns and rows empty.
TEST(CSpatialmotionEffect, LargePictureLastFrameMissesTheOuterLines) {
  constexpr int32_t kWidth = 1200, kHeight = 480;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(53, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  const Picture& last = played.frames[11];
  for (const int32_t column : {0, 1, 1198, 1199}) {
    EXPECT_EQ(PixelAt(last, kWidth, column, 240), 0u) << "column " << column;
  }
  for (const int32_t row : {0, 479}) EXPECT_EQ(PixelAt(last, kWidth, 600, row), 0u);
  EXPECT_EQ(DescribePixel(PixelAt(last, kWidth, 2, 1)), DescribePixel(CodedPixel(0, 0)));
  EXPECT_EQ(DescribePixel(PixelAt(last, kWidth, 1197, 478)), DescribePixel(CodedPixel(1199, 479)));
}

// Frame 6, at the side points: which half of the target holds the face-up copy (source
// columns growing to the right) and which the turned one (columns shrinking), per type and
// direction. Square, so both axes split it the same way.
TEST(CSpatialmotionEffect, EachTypeSwingsTheFaceUpCopyToItsSide) {
  constexpr int32_t kSize = 120;
  const Picture picture = CodedPicture(kSize, kSize);
  const struct {
    uint32_t type;
    int show;
    bool alongRows;
    bool faceUpAtHighSide;  // in the half of higher columns (or rows)
  } kCases[] = {
      {52, 1, false, true},  {53, 1, false, false}, {54, 1, true, false}, {55, 1, true, true},
      {52, 0, false, false}, {53, 0, false, true},  {54, 0, true, true},  {55, 0, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", show " + std::to_string(c.show));
    const PlayedAnimation played = PlayAnimation(c.type, kSize, kSize, c.show, picture);
    ASSERT_EQ(played.frames.size(), 12u);
    const Picture& frame = played.frames[5];
    for (const bool highSide : {false, true}) {
      const int32_t centre = highSide ? 90 : 30;
      const int32_t column = c.alongRows ? 60 : centre, row = c.alongRows ? centre : 60;
      const uint32_t left = PixelAt(frame, kSize, column - 5, row);
      const uint32_t right = PixelAt(frame, kSize, column + 5, row);
      SCOPED_TRACE(DescribePixel(left) + " then " + DescribePixel(right));
      ASSERT_NE(left, 0u);
      ASSERT_NE(right, 0u);
      EXPECT_EQ(CodedColumn(left) < CodedColumn(right), highSide == c.faceUpAtHighSide);
    }
  }
}

// Less than 12 pixels along the axis: step 0, so on the last frame coming in the face-up copy
// sits a whole half extent (5 columns) off its place.
TEST(CSpatialmotionEffect, NarrowPictureHasNoSidewaysSteps) {
  constexpr int32_t kWidth = 10, kHeight = 6;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(52, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  for (int32_t column = 5; column < kWidth; ++column) {
    EXPECT_EQ(DescribePixel(PixelAt(played.frames[11], kWidth, column, 2)),
              DescribePixel(CodedPixel(column - 5, 2)))
        << "column " << column;
  }
  // Frames 1 to 6 keep both copies at offset 0, so the two senses draw the same there.
  const PlayedAnimation opposite = PlayAnimation(53, kWidth, kHeight, 1, picture);
  ASSERT_EQ(opposite.frames.size(), 12u);
  for (size_t k = 0; k < 12; ++k) {
    EXPECT_EQ(played.frames[k] == opposite.frames[k], k < 6) << "frame " << k + 1;
  }
}

}  // namespace
