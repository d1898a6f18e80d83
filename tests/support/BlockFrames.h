// Expected frames made of copied blocks, for effects that draw by copying rectangles of the
// picture onto a cleared target: each block copies a rectangle of the picture to a rectangle
// of the same size in the target, and every other target pixel is 0.
#ifndef UIANIM_TESTS_SUPPORT_BLOCKFRAMES_H
#define UIANIM_TESTS_SUPPORT_BLOCKFRAMES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// Target columns [left, right) of rows [top, bottom) <- the picture's block of the same size
// whose first pixel is (sourceLeft, sourceTop). An empty block copies nothing.
struct CopiedBlock {
  int32_t left, top, right, bottom;
  int32_t sourceLeft, sourceTop;
};

// Target columns [first, end) of every row <- picture columns from sourceFirst on.
CopiedBlock ColumnBlock(int32_t first, int32_t end, int32_t sourceFirst, int32_t height);
// Target rows [first, end) of every column <- picture rows from sourceFirst on.
CopiedBlock RowBlock(int32_t first, int32_t end, int32_t sourceFirst, int32_t width);

// A zero frame with the blocks copied from picture in order. A non-empty block reaching
// outside the picture is a fault of the test and fails it.
Picture FrameOfBlocks(const Picture& picture, int32_t width, int32_t height,
                      const std::vector<CopiedBlock>& blocks);

// Pixel-by-pixel comparison; a failure names the first differing pixel, what it holds and what
// was expected (decoded as coded pixels), and how many pixels differ.
::testing::AssertionResult SameFrame(const Picture& actual, const Picture& expected, int32_t width);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_BLOCKFRAMES_H
