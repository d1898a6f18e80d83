/*
 * Builds the frame that a block-copying effect should draw and compares it with the one it did
 * draw. Two helpers turn a strip into a full-height or full-width block, the builder applies a
 * list of blocks to a zero frame, and the comparison reports the first mismatch. Pixels are read
 * from the picture and not from the frame being built, so block order matters only where targets
 * overlap.
 */
#include "support/BlockFrames.h"

#include <string>

namespace testing_support {

CopiedBlock ColumnBlock(int32_t first, int32_t end, int32_t sourceFirst, int32_t height) {
  return {first, 0, end, height, sourceFirst, 0};
}

CopiedBlock RowBlock(int32_t first, int32_t end, int32_t sourceFirst, int32_t width) {
  return {0, first, width, end, 0, sourceFirst};
}

Picture FrameOfBlocks(const Picture& picture, int32_t width, int32_t height,
                      const std::vector<CopiedBlock>& blocks) {
  Picture frame(picture.size(), 0);
  for (const CopiedBlock& block : blocks) {
    // Comes before the bounds check, so an empty or reversed block is dropped quietly even when
    // its coordinates lie outside the picture.
    if (block.right <= block.left || block.bottom <= block.top) continue;
    const int32_t sourceRight = block.sourceLeft + (block.right - block.left);
    const int32_t sourceBottom = block.sourceTop + (block.bottom - block.top);
    const bool inside = block.left >= 0 && block.top >= 0 && block.right <= width &&
                        block.bottom <= height && block.sourceLeft >= 0 && block.sourceTop >= 0 &&
                        sourceRight <= width && sourceBottom <= height;
    if (!inside) {
      ADD_FAILURE() << "expected block [" << block.left << ", " << block.right << ") x ["
                    << block.top << ", " << block.bottom << ") from (" << block.sourceLeft << ", "
                    << block.sourceTop << ") leaves the " << width << " x " << height << " picture";
      continue;
    }
    for (int32_t row = block.top; row < block.bottom; ++row) {
      for (int32_t column = block.left; column < block.right; ++column) {
        // With width 10 and a block of left 2, top 0, sourceLeft 5, sourceTop 0, target (3, 1)
        // reads index (1 - 0 + 0) * 10 + (3 - 2 + 5) = 16.
        const size_t source = static_cast<size_t>(row - block.top + block.sourceTop) * width +
                              (column - block.left + block.sourceLeft);
        frame[static_cast<size_t>(row) * width + column] = picture[source];
      }
    }
  }
  return frame;
}

::testing::AssertionResult SameFrame(const Picture& actual, const Picture& expected,
                                     int32_t width) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "frame of " << actual.size() << " pixels, expected " << expected.size();
  }
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    if (differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // Keeps the divisions below from dividing by zero.
  const size_t columns = width > 0 ? static_cast<size_t>(width) : 1;
  return ::testing::AssertionFailure()
         << "target (" << first % columns << ", " << first / columns << ") holds "
         << DescribePixel(actual[first]) << ", expected " << DescribePixel(expected[first]) << "; "
         << differing << " pixels differ";
}

}  // namespace testing_support
