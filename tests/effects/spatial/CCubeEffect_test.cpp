#include <gtest/gtest.h>

#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 50;

// Frame 7, 45 degrees: the front face, the face coming round and their shared edge.
const SharedEdgeCase kHalfTurnCases[] = {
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

class CCubeEffectHalfTurn : public ::testing::TestWithParam<SharedEdgeCase> {};

TEST_P(CCubeEffectHalfTurn, FrameSevenDrawsBothFacesTheNextOneLast) {
  ExpectFacesSharingAnEdge(GetParam(), kWidth, kHeight, 13, 7);
}

INSTANTIATE_TEST_SUITE_P(CCubeEffect, CCubeEffectHalfTurn, ::testing::ValuesIn(kHalfTurnCases),
                         [](const ::testing::TestParamInfo<SharedEdgeCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
