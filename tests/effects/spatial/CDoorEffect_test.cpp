// Door (61): the two halves turned about the target's outer columns like a pair of doors.
#include <gtest/gtest.h>

#include <string>

#include "support/BlockFrames.h"
#include "support/PieceFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kDoor = 61;

struct InnerEdges {
  int32_t left, right;  // target columns of the halves' inner edges
};

// Coming in, frames 1 to 12 at 100 x 40.
const InnerEdges kComingIn[12] = {
    {6, 93},  {12, 87}, {18, 81}, {24, 75}, {29, 70}, {33, 66},
    {38, 61}, {41, 58}, {44, 55}, {47, 52}, {48, 51}, {49, 50},
};

// On the hinge row H / 2, the left half ends on column edges.left with its last column and the
// right half starts on edges.right with its first; between them the target is 0.
::testing::AssertionResult EdgesOnHingeRow(const Picture& frame, int32_t width, int32_t height,
                                           InnerEdges edges) {
  const int32_t mid = width / 2, row = height / 2;
  auto at = [&](int32_t column) { return frame[static_cast<size_t>(row) * width + column]; };
  if (at(edges.left) == 0 || CodedColumn(at(edges.left)) != mid - 1) {
    return ::testing::AssertionFailure() << "left edge " << DescribePixel(at(edges.left));
  }
  if (at(edges.right) == 0 || CodedColumn(at(edges.right)) != mid) {
    return ::testing::AssertionFailure() << "right edge " << DescribePixel(at(edges.right));
  }
  for (int32_t column = edges.left + 1; column < edges.right; ++column) {
    if (at(column) != 0) {
      return ::testing::AssertionFailure()
             << "target (" << column << ", " << row << ") holds " << DescribePixel(at(column));
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(CDoorEffect, ComingInTheInnerEdgesCloseInOnTheMiddle) {
  constexpr int32_t kWidth = 100, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kDoor, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Picture& frame = played.frames[i];
    EXPECT_TRUE(EdgesOnHingeRow(frame, kWidth, kHeight, kComingIn[i]));
    // The hinges stay on the outer columns at full height.
    EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, 0, 0, kHeight - 1, 0));
    EXPECT_TRUE(
        ColumnShowsSourceColumn(frame, kWidth, kHeight, kWidth - 1, 0, kHeight - 1, kWidth - 1));
  }
  EXPECT_TRUE(SameFrame(played.frames[11], picture, kWidth));
}

TEST(CDoorEffect, GoingOutRetracesComingInAndEndsEdgeOnAndEmpty) {
  constexpr int32_t kWidth = 100, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation in = PlayAnimation(kDoor, kWidth, kHeight, 1, picture);
  const PlayedAnimation out = PlayAnimation(kDoor, kWidth, kHeight, 0, picture);
  ASSERT_EQ(in.frames.size(), 12u);
  ASSERT_EQ(out.frames.size(), 12u);
  EXPECT_TRUE(EdgesOnHingeRow(out.frames[0], kWidth, kHeight, {48, 51}));
  for (size_t k = 1; k <= 11; ++k) {
    EXPECT_TRUE(SameFrame(out.frames[k - 1], in.frames[11 - k], kWidth))
        << "out frame " << k << " against in frame " << 12 - k;
  }
  EXPECT_TRUE(SameFrame(out.frames[11], Picture(picture.size(), 0), kWidth));
}

TEST(CDoorEffect, AnOddWidthGivesTheRightHalfTheExtraColumn) {
  // W = 101: the left half is columns 0 to 49, the right half 50 to 100.
  constexpr int32_t kWidth = 101, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kDoor, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  for (size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Picture& frame = played.frames[i];
    // The gap between the halves on the hinge row; its neighbours are the inner edges.
    const int32_t row = kHeight / 2;
    int32_t firstGap = -1, lastGap = -1;
    for (int32_t column = 0; column < kWidth; ++column) {
      if (frame[static_cast<size_t>(row) * kWidth + column] != 0) continue;
      if (firstGap < 0) firstGap = column;
      lastGap = column;
    }
    ASSERT_GT(firstGap, 0);
    ASSERT_LT(lastGap, kWidth - 1);
    const int32_t leftEdge = firstGap - 1, rightEdge = lastGap + 1;
    EXPECT_TRUE(EdgesOnHingeRow(frame, kWidth, kHeight, {leftEdge, rightEdge}));
  }
  EXPECT_TRUE(SameFrame(played.frames[11], picture, kWidth));
}

}  // namespace
