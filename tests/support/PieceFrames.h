// Expected frames and checks for effects that draw pieces of the picture: regions moved or
// mirrored as whole blocks, and single target columns that must hold one source column.
#ifndef UIANIM_TESTS_SUPPORT_PIECEFRAMES_H
#define UIANIM_TESTS_SUPPORT_PIECEFRAMES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// The picture's columns [left, right) of rows [top, bottom), drawn into the target moved by
// (dx, dy) and, within the moved block, optionally with its columns or rows reversed.
struct PlacedRegion {
  int32_t left, top, right, bottom;
  int32_t dx = 0, dy = 0;
  bool reverseColumns = false;
  bool reverseRows = false;
};

// A zero frame with the regions drawn in order (a later one covers an earlier one), each
// clipped to the target.
Picture FrameOfRegions(const Picture& picture, int32_t width, int32_t height,
                       const std::vector<PlacedRegion>& regions);

// Target column `column` shows source column `sourceColumn` squeezed or stretched into rows
// firstRow to lastRow: those rows hold pixels of that source column whose rows run from 0 (at
// firstRow) to height - 1 (at lastRow) and never decrease, and every other row is 0.
::testing::AssertionResult ColumnShowsSourceColumn(const Picture& frame, int32_t width,
                                                   int32_t height, int32_t column, int32_t firstRow,
                                                   int32_t lastRow, int32_t sourceColumn);

// Every pixel of the target columns from firstColumn on is 0.
::testing::AssertionResult ZeroFromColumn(const Picture& frame, int32_t width, int32_t height,
                                          int32_t firstColumn);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_PIECEFRAMES_H
