#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

// Frame 9, 60 degrees, half way: the front face and the face coming round meet in the
// middle.
const SharedEdgeCase kHalfWayCases[] = {
    // Face 2 from the column-0 side: its last column.
    {44,
     {{50, -3}, {90, 4}, {90, 45}, {50, 52}},
     {{9, 4}, {50, -3}, {50, 52}, {9, 45}},
     true,
     50,
     99},
    // Face 1 from the side of higher columns: its column 0.
    {45,
     {{9, 4}, {49, -3}, {49, 52}, {9, 45}},
     {{49, -3}, {90, 4}, {90, 45}, {49, 52}},
     true,
     49,
     0},
    // Face 1 from the row-0 side: its last row.
    {46,
     {{-6, 25}, {105, 25}, {90, 45}, {9, 45}},
     {{9, 4}, {90, 4}, {105, 25}, {-6, 25}},
     false,
     25,
     49},
    // Face 2 from the side of higher rows: its row 0.
    {47,
     {{9, 4}, {90, 4}, {105, 24}, {-6, 24}},
     {{-6, 24}, {105, 24}, {90, 45}, {9, 45}},
     false,
     24,
     0},
};

class CTriangularprismEffectHalfWay : public ::testing::TestWithParam<SharedEdgeCase> {};

TEST_P(CTriangularprismEffectHalfWay, FrameNineDrawsBothFacesTheNextOneLast) {
  ExpectFacesSharingAnEdge(GetParam(), kWidth, kHeight, 17, 9);
}

INSTANTIATE_TEST_SUITE_P(CTriangularprismEffect, CTriangularprismEffectHalfWay,
                         ::testing::ValuesIn(kHalfWayCases),
                         [](const ::testing::TestParamInfo<SharedEdgeCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

TEST(CTriangularprismEffect, TypeFortyFiveFrameNineLeavesTheOuterColumnsEmpty) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(45, kWidth, kHeight, 0, picture);
  ASSERT_EQ(played.frames.size(), 17u);
  const Picture& frame = played.frames[8];
  for (int32_t row = 0; row < kHeight; ++row) {
    for (int32_t column = 0; column < kWidth; ++column) {
      if (column > 8 && column < 91) continue;
      EXPECT_EQ(PixelAt(frame, kWidth, column, row), 0u) << "(" << column << ", " << row << ")";
    }
  }
}

}  // namespace
