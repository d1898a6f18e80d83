#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

// Frame 7, 45 degrees: the front face and the face coming round, drawn in this order. The
// shared edge takes the second face's pixels: its line of the picture is named here.
struct HalfTurnCase {
  uint32_t type;
  QuadF front, next;
  bool edgeIsColumn;    // the shared edge is a target column (else a row)
  int32_t edgeLine;     // that column or row of the target
  int32_t pictureLine;  // the picture's column (or row) it shows
};

const HalfTurnCase kHalfTurnCases[] = {
    // Face 1 comes from the side of higher columns: its column 0 is the shared edge.
    {30,
     {{-14, 2}, {50, -1}, {50, 50}, {-14, 47}},
     {{50, -1}, {113, 2}, {113, 47}, {50, 50}},
     true,
     50,
     0},
    // Face 2 from the column-0 side: its last column.
    {31,
     {{50, -1}, {113, 2}, {113, 47}, {50, 50}},
     {{-14, 2}, {50, -1}, {50, 50}, {-14, 47}},
     true,
     50,
     99},
    // Face 4 from the row-0 side: its last row.
    {32,
     {{-2, 25}, {101, 25}, {94, 56}, {5, 56}},
     {{5, -7}, {94, -7}, {101, 25}, {-2, 25}},
     false,
     25,
     49},
    // Face 5 from the side of higher rows: its row 0.
    {33,
     {{5, -7}, {94, -7}, {101, 25}, {-2, 25}},
     {{-2, 25}, {101, 25}, {94, 56}, {5, 56}},
     false,
     25,
     0},
};

class CCubeEffectHalfTurn : public ::testing::TestWithParam<HalfTurnCase> {};

TEST_P(CCubeEffectHalfTurn, FrameSevenDrawsBothFacesTheNextOneLast) {
  const HalfTurnCase& c = GetParam();
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(c.type, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 13u);
  const Picture& frame = played.frames[6];
  EXPECT_EQ(
      FirstCodedDifference(frame, WarpedFrame(picture, kWidth, kHeight, {c.front, c.next}), kWidth),
      "");
  const int32_t length = c.edgeIsColumn ? kHeight : kWidth;
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t pixel = c.edgeIsColumn ? PixelAt(frame, kWidth, c.edgeLine, i)
                                          : PixelAt(frame, kWidth, i, c.edgeLine);
    SCOPED_TRACE("at " + std::to_string(i) + ": " + DescribePixel(pixel));
    EXPECT_EQ(c.edgeIsColumn ? CodedColumn(pixel) : CodedRow(pixel), c.pictureLine);
  }
}

INSTANTIATE_TEST_SUITE_P(CCubeEffect, CCubeEffectHalfTurn, ::testing::ValuesIn(kHalfTurnCases),
                         [](const ::testing::TestParamInfo<HalfTurnCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
