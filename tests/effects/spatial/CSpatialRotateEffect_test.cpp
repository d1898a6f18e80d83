#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

TEST(CSpatialRotateEffect, TypeFiftySevenShowsTheBackAtTheSideThenMirroredAtTheBack) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(57, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 25u);

  // Frame 7, a quarter turn: a narrow mirrored trapezoid at the column-0 side.
  const QuadF side{{9, 4}, {0, 0}, {0, 49}, {9, 45}};
  EXPECT_EQ(
      FirstCodedDifference(played.frames[6], WarpedFrame(picture, kWidth, kHeight, {side}), kWidth),
      "");
  EXPECT_EQ(CodedColumn(PixelAt(played.frames[6], kWidth, 0, 25)), 99);
  EXPECT_EQ(PixelAt(played.frames[6], kWidth, 11, 25), 0u);

  // Frame 13, a half turn: mirrored and reduced, at the back of the box.
  const QuadF back{{90, 4}, {9, 4}, {9, 45}, {90, 45}};
  const Picture& frame13 = played.frames[12];
  EXPECT_EQ(FirstCodedDifference(frame13, WarpedFrame(picture, kWidth, kHeight, {back}), kWidth),
            "");
  EXPECT_EQ(DescribePixel(PixelAt(frame13, kWidth, 90, 4)), DescribePixel(CodedPixel(0, 0)));
  EXPECT_EQ(DescribePixel(PixelAt(frame13, kWidth, 9, 4)), DescribePixel(CodedPixel(99, 0)));
  EXPECT_EQ(DescribePixel(PixelAt(frame13, kWidth, 9, 45)), DescribePixel(CodedPixel(99, 49)));
  for (const auto& [column, row] : {std::pair{5, 25}, std::pair{95, 25}, std::pair{50, 1}}) {
    EXPECT_EQ(PixelAt(frame13, kWidth, column, row), 0u) << "(" << column << ", " << row << ")";
  }
}

TEST(CSpatialRotateEffect, TypeFiftyNineSwingsThePictureOutOfTheTarget) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(59, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  // Beyond the last row on frames 5 to 9, at negative rows on frames 17 to 21.
  for (const size_t frame : {5, 6, 7, 8, 9, 17, 18, 19, 20, 21}) {
    EXPECT_TRUE(AllZero(played.frames[frame - 1])) << "frame " << frame;
  }
  for (const size_t frame : {4, 10, 16, 22}) {
    EXPECT_FALSE(AllZero(played.frames[frame - 1])) << "frame " << frame;
  }
  // Frame 13: rows reversed in rows 4 to 45.
  const QuadF back{{9, 45}, {90, 45}, {90, 4}, {9, 4}};
  const Picture& frame13 = played.frames[12];
  EXPECT_EQ(FirstCodedDifference(frame13, WarpedFrame(picture, kWidth, kHeight, {back}), kWidth),
            "");
  EXPECT_EQ(DescribePixel(PixelAt(frame13, kWidth, 9, 45)), DescribePixel(CodedPixel(0, 0)));
  EXPECT_EQ(DescribePixel(PixelAt(frame13, kWidth, 90, 4)), DescribePixel(CodedPixel(99, 49)));
  for (const int32_t row : {0, 3, 46, 49}) {
    EXPECT_EQ(PixelAt(frame13, kWidth, 50, row), 0u) << "row " << row;
  }
}

// Frame 22 of the turns about Y: the front face's corners are placed with the sight fraction
// in double. With it rounded to float the corner at row 2 (row 10 on the tall picture) would
// round to the next row and the face would take its pixels one source row further.
TEST(CSpatialRotateEffect, FrameTwentyTwoPlacesTheFaceWithTheFractionInDouble) {
  const struct {
    uint32_t type;
    int32_t width, height;
    QuadF face;
  } cases[] = {
      {57, 101, 51, {{50, -1}, {114, 2}, {114, 48}, {50, 51}}},
      {58, 101, 51, {{-14, 2}, {50, -1}, {50, 51}, {-14, 48}}},
      {57, 37, 211, {{18, -5}, {41, 10}, {41, 200}, {18, 215}}},
      {58, 37, 211, {{-5, 10}, {18, -5}, {18, 215}, {-5, 200}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.width << " x " << c.height);
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(c.type, c.width, c.height, 0, picture);
    ASSERT_EQ(played.frames.size(), 25u);
    EXPECT_EQ(FirstCodedDifference(played.frames[21],
                                   WarpedFrame(picture, c.width, c.height, {c.face}), c.width),
              "");
  }
}

}  // namespace
