#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

struct FlipCase {
  uint32_t type;
  bool turnsAboutY;  // mirrored frames reverse the columns, else the rows
  QuadF frame4Quad;  // going out, 30 degrees turned
};

// Types 1 and 4 turn by negative angles: the edge of higher columns (1) or of row 0 (4)
// swings toward the eye and grows; types 2 and 3 are the opposite edges.
const FlipCase kFlipCases[] = {
    {1, true, {{8, 1}, {93, -1}, {93, 50}, {8, 48}}},
    {2, true, {{6, -1}, {91, 1}, {91, 48}, {6, 50}}},
    {3, false, {{1, 4}, {98, 4}, {100, 46}, {-1, 46}}},
    {4, false, {{-1, 3}, {100, 3}, {98, 45}, {1, 45}}},
};

class CFlipEffectTypes : public ::testing::TestWithParam<FlipCase> {
 protected:
  Picture Mirrored(const Picture& picture) const {
    return GetParam().turnsAboutY ? MirroredColumns(picture, kWidth, kHeight)
                                  : MirroredRows(picture, kWidth, kHeight);
  }
};

TEST_P(CFlipEffectTypes, FrameTwelveIsEmptyInBothDirections) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  for (const int show : {0, 1}) {
    const PlayedAnimation played = PlayAnimation(GetParam().type, kWidth, kHeight, show, picture);
    ASSERT_EQ(played.frames.size(), 25u);
    EXPECT_TRUE(AllZero(played.frames[11])) << "show " << show;
  }
}

TEST_P(CFlipEffectTypes, ComingInStartsMirroredFlatAndEndsAsThePicture) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(GetParam().type, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  EXPECT_EQ(FirstCodedDifference(played.frames[0], Mirrored(picture), kWidth), "");
  EXPECT_EQ(FirstCodedDifference(played.frames[24], picture, kWidth), "");
}

TEST_P(CFlipEffectTypes, ComingInFrameThirteenIsEdgeOnAndEmpty) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(GetParam().type, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  EXPECT_TRUE(AllZero(played.frames[12]));
}

TEST_P(CFlipEffectTypes, GoingOutEndsMirroredAndTurnedFurther) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(GetParam().type, kWidth, kHeight, 0, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  EXPECT_EQ(FirstCodedDifference(played.frames[23], Mirrored(picture), kWidth), "");
  // About X the last 7.5 degrees change the 50 rows by less than half a pixel and round away.
  if (GetParam().turnsAboutY) {
    EXPECT_NE(played.frames[24], played.frames[23]);
  }
  EXPECT_FALSE(AllZero(played.frames[24]));
}

TEST_P(CFlipEffectTypes, GoingOutFrameFourFillsTheQuadTurnedByThirtyDegrees) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(GetParam().type, kWidth, kHeight, 0, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  const Picture expected = WarpedFrame(picture, kWidth, kHeight, {GetParam().frame4Quad});
  EXPECT_EQ(FirstCodedDifference(played.frames[3], expected, kWidth), "");
}

INSTANTIATE_TEST_SUITE_P(CFlipEffect, CFlipEffectTypes, ::testing::ValuesIn(kFlipCases),
                         [](const ::testing::TestParamInfo<FlipCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

// Type 1, frame 4: the quad (8, 1), (93, -1), (93, 50), (8, 48), read through the pixels.
TEST(CFlipEffect, TypeOneFrameFourPutsThePictureCornersOnTheQuadCorners) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(1, kWidth, kHeight, 0, picture);
  ASSERT_EQ(played.frames.size(), 25u);
  const Picture& frame = played.frames[3];
  EXPECT_EQ(DescribePixel(PixelAt(frame, kWidth, 8, 1)), DescribePixel(CodedPixel(0, 0)));
  EXPECT_EQ(DescribePixel(PixelAt(frame, kWidth, 8, 48)), DescribePixel(CodedPixel(0, 49)));
  // The edge of higher columns has come toward the eye: it covers every row.
  for (int32_t row = 0; row < kHeight; ++row) {
    EXPECT_EQ(CodedColumn(PixelAt(frame, kWidth, 93, row)), 99) << "row " << row;
  }
  for (int32_t row = 0; row < kHeight; ++row) {
    for (const int32_t column : {0, 3, 6, 95, 99}) {
      EXPECT_EQ(PixelAt(frame, kWidth, column, row), 0u) << "(" << column << ", " << row << ")";
    }
  }
  // The receding edge is shorter: rows 0 and 49 of column 8 lie outside the picture.
  EXPECT_EQ(PixelAt(frame, kWidth, 8, 0), 0u);
  EXPECT_EQ(PixelAt(frame, kWidth, 8, 49), 0u);
}

}  // namespace
