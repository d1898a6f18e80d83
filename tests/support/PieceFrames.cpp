/*
 * Builds expected frames from moved or mirrored regions of a picture, and checks columns of a
 * drawn frame by rule where no exact frame is given. The builder copies region by region into a
 * zero frame, while the two checks scan a frame and stop at the first pixel that breaks the rule.
 * They share one row-major index, which does no range check.
 */
#include "support/PieceFrames.h"

namespace testing_support {

namespace {

size_t IndexOf(int32_t width, int32_t column, int32_t row) {
  return static_cast<size_t>(row) * static_cast<size_t>(width) + static_cast<size_t>(column);
}

}  // namespace

Picture FrameOfRegions(const Picture& picture, int32_t width, int32_t height,
                       const std::vector<PlacedRegion>& regions) {
  Picture frame(picture.size(), 0);
  for (const PlacedRegion& region : regions) {
    for (int32_t row = region.top; row < region.bottom; ++row) {
      for (int32_t column = region.left; column < region.right; ++column) {
        // Mirrors within the region's own bounds: with left 2 and right 6, column 2 reads 2 + 6 -
        // 1 - 2 = 5 and column 5 reads 2.
        const int32_t sourceColumn =
            region.reverseColumns ? region.left + region.right - 1 - column : column;
        const int32_t sourceRow = region.reverseRows ? region.top + region.bottom - 1 - row : row;
        const int32_t x = column + region.dx, y = row + region.dy;
        // Only the target position is clipped, so a region may slide off the frame, but its own
        // bounds must lie inside the picture.
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        frame[IndexOf(width, x, y)] = picture[IndexOf(width, sourceColumn, sourceRow)];
      }
    }
  }
  return frame;
}

::testing::AssertionResult ColumnShowsSourceColumn(const Picture& frame, int32_t width,
                                                   int32_t height, int32_t column, int32_t firstRow,
                                                   int32_t lastRow, int32_t sourceColumn) {
  int32_t previousRow = -1;
  for (int32_t row = 0; row < height; ++row) {
    const uint32_t pixel = frame[IndexOf(width, column, row)];
    const bool inRun = row >= firstRow && row <= lastRow;
    if (!inRun) {
      if (pixel != 0) {
        return ::testing::AssertionFailure() << "target (" << column << ", " << row << ") holds "
                                             << DescribePixel(pixel) << ", expected 0";
      }
      continue;
    }
    const int32_t sourceRow = CodedRow(pixel);
    // Pins the two ends of the run. If firstRow equals lastRow, both conditions fall on one pixel,
    // which can pass only when height is 1.
    const bool endsRight =
        (row != firstRow || sourceRow == 0) && (row != lastRow || sourceRow == height - 1);
    // Repeated source rows pass, as stretching needs, and so do skipped ones, as squeezing needs.
    if (pixel == 0 || CodedColumn(pixel) != sourceColumn || sourceRow < previousRow || !endsRight) {
      return ::testing::AssertionFailure()
             << "target (" << column << ", " << row << ") holds " << DescribePixel(pixel)
             << ", expected source column " << sourceColumn << " with rows running from 0 at row "
             << firstRow << " to " << height - 1 << " at row " << lastRow;
    }
    previousRow = sourceRow;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ZeroFromColumn(const Picture& frame, int32_t width, int32_t height,
                                          int32_t firstColumn) {
  for (int32_t row = 0; row < height; ++row) {
    // A negative start counts as 0, and a start at or past width leaves nothing to check.
    for (int32_t column = firstColumn < 0 ? 0 : firstColumn; column < width; ++column) {
      const uint32_t pixel = frame[IndexOf(width, column, row)];
      if (pixel != 0) {
        return ::testing::AssertionFailure() << "target (" << column << ", " << row << ") holds "
                                             << DescribePixel(pixel) << ", expected 0";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
