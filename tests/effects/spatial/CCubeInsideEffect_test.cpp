#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

// On frame 1 the side wall lies beyond the target except for its edge on the border line,
// which is drawn after the back wall.
struct BorderCase {
  uint32_t type;
  bool borderIsColumn;
  int32_t borderLine;   // the target's column (or row) that the side wall covers
  int32_t pictureLine;  // the picture's column (or row) that it shows
};

const BorderCase kBorderCases[] = {
    {48, true, kWidth - 1, 0},
    {49, true, 0, kWidth - 1},
    {50, false, 0, kHeight - 1},
    {51, false, kHeight - 1, 0},
};

class CCubeInsideEffectFirstFrame : public ::testing::TestWithParam<BorderCase> {};

TEST_P(CCubeInsideEffectFirstFrame, IsThePictureWithTheSideWallEdgeOnTheBorder) {
  const BorderCase& c = GetParam();
  const Picture picture = CodedPicture(kWidth, kHeight);
  for (const int show : {0, 1}) {
    SCOPED_TRACE("show " + std::to_string(show));
    const PlayedAnimation played = PlayAnimation(c.type, kWidth, kHeight, show, picture);
    ASSERT_EQ(played.frames.size(), 13u);
    Picture expected = picture;
    for (int32_t i = 0; i < (c.borderIsColumn ? kHeight : kWidth); ++i) {
      const int32_t column = c.borderIsColumn ? c.borderLine : i;
      const int32_t row = c.borderIsColumn ? i : c.borderLine;
      expected[static_cast<size_t>(row) * kWidth + column] =
          c.borderIsColumn ? CodedPixel(c.pictureLine, row) : CodedPixel(column, c.pictureLine);
    }
    EXPECT_EQ(FirstCodedDifference(played.frames[0], expected, kWidth), "");
  }
}

INSTANTIATE_TEST_SUITE_P(CCubeInsideEffect, CCubeInsideEffectFirstFrame,
                         ::testing::ValuesIn(kBorderCases),
                         [](const ::testing::TestParamInfo<BorderCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
