#include "effects/filter/Ripple.h"

#include <algorithm>
#include <cstdlib>

#include "effects/filter/RippleArithmetic.h"
#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

int CreateRipple(RippleState& state, int32_t width, int32_t height) {
  const size_t count = PixelCount(width, height);
  state.heightsA.assign(count, 0);
  state.heightsB.assign(count, 0);
  state.width = count ? width : 0;
  state.height = count ? height : 0;
  state.toggle = 0;
  state.dampingShift = 6;
  return 1;
}

namespace {

std::vector<int32_t>& DrawnMap(RippleState& state, int32_t toggle) {
  return toggle == 0 ? state.heightsA : state.heightsB;
}

}  // namespace

bool HasMaps(const RippleState& state) {
  const size_t count = PixelCount(state.width, state.height);
  return count && state.heightsA.size() == count && state.heightsB.size() == count;
}

const int32_t* DrawnHeights(const RippleState& state) {
  return (state.toggle == 0 ? state.heightsA : state.heightsB).data();
}

int AddDrop(int32_t radius, RippleState& state, int32_t x, int32_t y) {
  if (radius <= 0 || !HasMaps(state)) return 1;
  std::vector<int32_t>& heights = DrawnMap(state, state.toggle);
  const int64_t width = state.width, height = state.height;
  const int64_t r = radius, radiusSquared = r * r;
  // Offsets -r .. r - 1, clipped to columns and rows 1 .. size - 2.
  const int64_t rowFirst = std::max<int64_t>(-r, 1 - int64_t{y});
  const int64_t rowLast = std::min<int64_t>(r - 1, height - 2 - y);
  const int64_t columnFirst = std::max<int64_t>(-r, 1 - int64_t{x});
  const int64_t columnLast = std::min<int64_t>(r - 1, width - 2 - x);
  if (rowFirst > rowLast || columnFirst > columnLast) return 1;
  // The bump depends on |i| and |j| alone (offset -r, the one without a mirror, lies outside
  // the circle): each is computed once, for the rows i and -i and the columns j and -j.
  const int64_t reach = std::max(-columnFirst, columnLast);
  std::vector<int32_t> bumps(static_cast<size_t>(reach + 1));
  for (int64_t distance = 0; distance <= std::max(-rowFirst, rowLast); ++distance) {
    for (int64_t j = 0; j <= reach; ++j) {
      const int64_t d = distance * distance + j * j;
      bumps[static_cast<size_t>(j)] =
          d < radiusSquared ? TruncToInt((1 - static_cast<double>(d) / radiusSquared) * 800) : 0;
    }
    for (int64_t side = 0; side < (distance ? 2 : 1); ++side) {
      const int64_t i = side ? -distance : distance;
      if (i < rowFirst || i > rowLast) continue;
      int32_t* row = heights.data() + (y + i) * width + x;
      for (int64_t j = columnFirst; j <= columnLast; ++j) {
        row[j] = WrapToInt32(static_cast<uint32_t>(row[j]) +
                             static_cast<uint32_t>(bumps[static_cast<size_t>(j < 0 ? -j : j)]));
      }
    }
  }
  return 1;
}

namespace {

// The interior of the map: rows and columns 1 to size - 2.
RippleBox Interior(const RippleState& state) {
  return {1, state.height - 1, 1, state.width - 1};
}

}  // namespace

void PropagateRipplePlain(int32_t shift, RippleState& state, int32_t toggle) {
  PropagateRippleBoxPlain(shift, state, toggle, Interior(state));
}

void PropagateRippleBoxPlain(int32_t shift, RippleState& state, int32_t toggle,
                             const RippleBox& box) {
  if (!HasMaps(state)) return;
  int32_t* drawn = DrawnMap(state, toggle != 0).data();
  const int32_t* newer = DrawnMap(state, toggle == 0).data();
  const ptrdiff_t width = state.width;
  shift = DampingShiftClamped(shift);
  for (int32_t row = box.firstRow; row < box.endRow; ++row) {
    for (int32_t column = box.firstColumn; column < box.endColumn; ++column) {
      const ptrdiff_t i = row * width + column;
      const uint32_t neighbours = Sum8(newer, i, width);
      drawn[i] = PropagatedHeight(neighbours, drawn[i], shift);
    }
  }
}

void RenderRipplePlain(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int64_t width = state.width;
  RenderRippleRunPlain(state, source, target, 0, width * state.height - width);
}

void RenderRippleRunPlain(const RippleState& state, const uint32_t* source, uint32_t* target,
                          int64_t first, int64_t end) {
  if (!HasMaps(state)) return;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width;
  const int64_t count = width * state.height;
  for (int64_t i = first; i < end; ++i) {
    RenderRipplePixel(heights, i, width, count, source, target);
  }
}

int PropagateRipple(int32_t shift, RippleState& state, int32_t toggle) {
  if (FastPathsEnabled()) {
    PropagateRippleFast(shift, state, toggle);
  } else {
    PropagateRipplePlain(shift, state, toggle);
  }
  return 1;
}

int RenderRipple(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (FastPathsEnabled()) {
    RenderRippleFast(state, source, target);
  } else {
    RenderRipplePlain(state, source, target);
  }
  return 1;
}

void StepRipple(RippleState& state, const uint32_t* source, uint32_t* target) {
  // Must precede propagation, which overwrites the map being drawn. Source and target must be
  // separate buffers, since displaced reads can reach pixels already written.
  RenderRipple(state, source, target);
  PropagateRipple(state.dampingShift, state, state.toggle);
  state.toggle = 1 - state.toggle;
}

void PropagateRippleBox(int32_t shift, RippleState& state, int32_t toggle, const RippleBox& box) {
  if (FastPathsEnabled()) {
    PropagateRippleBoxFast(shift, state, toggle, box);
  } else {
    PropagateRippleBoxPlain(shift, state, toggle, box);
  }
}

void RenderRippleRun(const RippleState& state, const uint32_t* source, uint32_t* target,
                     int64_t first, int64_t end) {
  if (FastPathsEnabled()) {
    RenderRippleRunFast(state, source, target, first, end);
  } else {
    RenderRippleRunPlain(state, source, target, first, end);
  }
}

RippleBox DropBox(const RippleState& state, int32_t radius, int32_t x, int32_t y) {
  if (radius <= 0 || !HasMaps(state)) return {0, 0, 0, 0};
  const int64_t r = radius;
  // AddDrop's offsets -r .. r - 1, clipped to the interior.
  const auto clip = [](int64_t value, int64_t low, int64_t high) {
    return static_cast<int32_t>(std::min(std::max(value, low), high));
  };
  const int64_t rowsEnd = state.height - 1, columnsEnd = state.width - 1;
  RippleBox box{clip(y - r, 1, rowsEnd), clip(y + r, 1, rowsEnd), clip(x - r, 1, columnsEnd),
                clip(x + r, 1, columnsEnd)};
  if (box.firstRow >= box.endRow || box.firstColumn >= box.endColumn) return {0, 0, 0, 0};
  return box;
}

namespace {

bool Empty(const RippleBox& box) {
  return box.firstRow >= box.endRow || box.firstColumn >= box.endColumn;
}

// Source pixels copied unshaded, as a flat surface draws them (pixel 0 never is), their alpha
// scaled by alphaFactor in the same pass.
void CopyFlat(const uint32_t* source, uint32_t* target, int64_t first, int64_t end,
              int32_t alphaFactor = kRippleAlphaKept) {
  if (first < 1) first = 1;
  if (end <= first) return;
  if (alphaFactor == kRippleAlphaKept) {
    std::copy(source + first, source + end, target + first);
  } else {
    CopyScaleAlphaPixels(target + first, source + first, static_cast<size_t>(end - first),
                         alphaFactor);
  }
}

}  // namespace

void RenderFlatRipple(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int64_t width = state.width;
  CopyFlat(source, target, 0, width * state.height - width);
}

void PropagateRippleInBox(RippleState& state, RippleBox& box) {
  if (!Empty(box)) {
    // An entry next to the box may take a height from it; one further away sees only zeros.
    box = {std::max(box.firstRow - 1, 1), std::min(box.endRow + 1, state.height - 1),
           std::max(box.firstColumn - 1, 1), std::min(box.endColumn + 1, state.width - 1)};
    PropagateRippleBox(state.dampingShift, state, state.toggle, box);
  }
  state.toggle = 1 - state.toggle;
}

void StepRippleInBox(RippleState& state, RippleBox& box, const uint32_t* source, uint32_t* target,
                     int32_t alphaFactor) {
  const bool scaled = alphaFactor != kRippleAlphaKept;
  const auto scale = [&](int64_t first, int64_t end) {
    if (scaled && end > first) {
      ScaleAlphaPixels(target + first, static_cast<size_t>(end - first), alphaFactor);
    }
  };
  const auto copyFlat = [&](int64_t first, int64_t end) {
    CopyFlat(source, target, first, end, alphaFactor);
  };
  if (!HasMaps(state)) {
    StepRipple(state, source, target);
    scale(0, static_cast<int64_t>(PixelCount(state.width, state.height)));
    return;
  }
  const int64_t width = state.width, rows = state.height - 1;  // rows drawn
  // Pixel (row, column) reads the entries at (row, column), (row, column + 1) and
  // (row + 1, column) (for the last column, column 0 of the next row: a border entry, 0): it
  // sees a height only in rows firstRow - 1 to endRow - 1 and columns firstColumn - 1 to
  // endColumn - 1.
  const int64_t firstRow = Empty(box) ? 0 : std::max<int64_t>(box.firstRow - 1, 0);
  const int64_t endRow = Empty(box) ? 0 : std::min<int64_t>(box.endRow, rows);
  const int64_t firstColumn = box.firstColumn - 1, endColumn = box.endColumn;
  copyFlat(0, firstRow * width);
  for (int64_t row = firstRow; row < endRow; ++row) {
    const int64_t start = row * width;
    copyFlat(start, start + firstColumn);
    RenderRippleRun(state, source, target, start + firstColumn, start + endColumn);
    scale(std::max<int64_t>(start + firstColumn, 1), start + endColumn);
    copyFlat(start + endColumn, start + width);
  }
  copyFlat(std::max(endRow, firstRow) * width, rows * width);
  // Pixel 0, which a flat run never draws, and the last row, which nothing draws.
  scale(0, std::min<int64_t>(1, width * state.height));
  scale(std::max<int64_t>(rows * width, 1), width * state.height);
  PropagateRippleInBox(state, box);
}

int32_t RippleEdgeRows(const RippleState& state, const RippleBox& box) {
  if (!HasMaps(state) || Empty(box)) return 0;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width, rows = state.height - 1;
  // The pixels that see a height (StepRippleInBox); the others step by 0.
  const int64_t firstRow = std::max<int64_t>(box.firstRow - 1, 0);
  const int64_t endRow = std::min<int64_t>(box.endRow, rows);
  uint32_t rowSteps = 0, columnSteps = 0;
  for (int64_t row = firstRow; row < endRow; ++row) {
    for (int64_t i = row * width + box.firstColumn - 1; i < row * width + box.endColumn; ++i) {
      const int32_t dx = WrapToInt32(static_cast<uint32_t>(heights[i]) - heights[i + 1]);
      const int32_t dy = WrapToInt32(static_cast<uint32_t>(heights[i]) - heights[i + width]);
      // |v >> 3| is below 2^28: no overflow in the magnitude.
      rowSteps = std::max(rowSteps, static_cast<uint32_t>(std::abs(dy >> 3)));
      columnSteps = std::max(columnSteps, static_cast<uint32_t>(std::abs(dx >> 3)));
    }
  }
  // A pixel of row r, rowSteps + columnSteps / width + 2 <= r < rows - that, has its displaced
  // index s = i + width x rowStep + columnStep above width and below (rows - 1) x width + width
  // - 1 < width x height: it is drawn.
  const int64_t edge = int64_t{rowSteps} + int64_t{columnSteps} / width + 2;
  return static_cast<int32_t>(std::min<int64_t>(edge, rows));
}
