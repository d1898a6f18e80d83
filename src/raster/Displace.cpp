#include "raster/Displace.h"

#include <algorithm>

#include "raster/Lines.h"
#include "raster/Raster.h"

namespace {

// The target positions [first, end) inside [low, high) that a source of extent positions
// moved by shift covers. Worked in 64 bits so that no shift overflows.
struct Covered {
  int32_t first;
  int32_t end;
};

Covered CoveredSpan(int32_t low, int32_t high, int32_t extent, int64_t shift) {
  const int64_t first = std::max<int64_t>(low, shift);
  const int64_t end = std::min<int64_t>(high, static_cast<int64_t>(extent) + shift);
  if (end <= first) return {low, low};
  return {static_cast<int32_t>(first), static_cast<int32_t>(end)};
}

}  // namespace

void CopyDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   PixelWindow window, int64_t shiftColumns, int64_t shiftRows) {
  const Covered columns = CoveredSpan(window.left, window.right, width, shiftColumns);
  const Covered rows = CoveredSpan(window.top, window.bottom, height, shiftRows);
  // Returning before the stride is formed: an empty picture may have any width.
  if (columns.end <= columns.first || rows.end <= rows.first) return;
  const int32_t stride = width * 4;
  // Inside a covered span the source position is in [0, extent), so it fits in 32 bits.
  CopyRect(target, stride, columns.first, rows.first, columns.end, rows.end, source, stride,
           static_cast<int32_t>(columns.first - shiftColumns),
           static_cast<int32_t>(rows.first - shiftRows));
}

void CopyDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   int64_t shiftColumns, int64_t shiftRows) {
  CopyDisplaced(target, source, width, height, PixelWindow{0, 0, width, height}, shiftColumns,
                shiftRows);
}

void PaintDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                    PixelWindow window, int64_t shiftColumns, int64_t shiftRows) {
  if (window.right <= window.left || window.bottom <= window.top) return;
  const int32_t stride = PictureStride(width);
  const Covered columns = CoveredSpan(window.left, window.right, width, shiftColumns);
  const Covered rows = CoveredSpan(window.top, window.bottom, height, shiftRows);
  if (columns.end <= columns.first || rows.end <= rows.first) {
    ClearRect(target, stride, window.left, window.top, window.right, window.bottom);
    return;
  }
  // Whole rows above and below the covered block, then the strips beside it. Where the block
  // is narrower than half of whole picture rows, one fill of its rows, which lie one after
  // another in memory, and the copy over it cost less than the strips row by row.
  const bool wholeRows = window.left == 0 && window.right == width;
  if (wholeRows && 2 * static_cast<int64_t>(columns.end - columns.first) < width) {
    ClearRect(target, stride, window.left, window.top, window.right, window.bottom);
  } else {
    ClearRect(target, stride, window.left, window.top, window.right, rows.first);
    ClearRect(target, stride, window.left, rows.end, window.right, window.bottom);
    ClearRect(target, stride, window.left, rows.first, columns.first, rows.end);
    ClearRect(target, stride, columns.end, rows.first, window.right, rows.end);
  }
  CopyRect(target, stride, columns.first, rows.first, columns.end, rows.end, source, stride,
           static_cast<int32_t>(columns.first - shiftColumns),
           static_cast<int32_t>(rows.first - shiftRows));
}
