/*
 * Simulates water on two height maps that swap roles at each step, and draws a picture refracted
 * through them. A step draws through one map, overwrites it with the next surface computed from
 * the other, then flips the toggle, so the map holding the newer surface is drawn next. Drops go
 * into the map about to be drawn, so they show in the next render. Mismatched or empty maps turn
 * drops, propagation and plain rendering into no-ops.
 */
#include "effects/filter/Ripple.h"

#include <algorithm>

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
  // In 64 bits, so neither the square of a large radius nor a far-off centre overflows; a drop
  // wholly outside leaves an empty range.
  const int64_t r = radius, radiusSquared = r * r;
  // Offsets -r .. r - 1, clipped to columns and rows 1 .. size - 2.
  const int64_t rowFirst = std::max<int64_t>(-r, 1 - int64_t{y});
  const int64_t rowLast = std::min<int64_t>(r - 1, height - 2 - y);
  const int64_t columnFirst = std::max<int64_t>(-r, 1 - int64_t{x});
  const int64_t columnLast = std::min<int64_t>(r - 1, width - 2 - x);
  for (int64_t i = rowFirst; i <= rowLast; ++i) {
    for (int64_t j = columnFirst; j <= columnLast; ++j) {
      const int64_t d = i * i + j * j;
      if (d >= radiusSquared) continue;
      // With radius 2, d = 0 adds 800, d = 1 adds 600 and d = 2 adds 400.
      const int32_t bump = TruncToInt((1 - static_cast<double>(d) / radiusSquared) * 800);
      int32_t& entry = heights[static_cast<size_t>((y + i) * width + x + j)];
      entry = WrapToInt32(static_cast<uint32_t>(entry) + static_cast<uint32_t>(bump));
    }
  }
  return 1;
}

void PropagateRipplePlain(int32_t shift, RippleState& state, int32_t toggle) {
  if (!HasMaps(state)) return;
  int32_t* drawn = DrawnMap(state, toggle != 0).data();
  const int32_t* newer = DrawnMap(state, toggle == 0).data();
  const ptrdiff_t width = state.width;
  shift = DampingShiftClamped(shift);
  for (int32_t row = 1; row < state.height - 1; ++row) {
    for (int32_t column = 1; column < state.width - 1; ++column) {
      const ptrdiff_t i = row * width + column;
      const uint32_t neighbours = Sum8(newer, i, width);
      // Updating in place is sound because neighbours come only from the other map. A lone 800
      // over a flat newer map gives v = -800, and shift 6 makes it -800 + 13 = -787.
      drawn[i] = PropagatedHeight(neighbours, drawn[i], shift);
    }
  }
}

void RenderRipplePlain(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width;
  const int64_t count = width * state.height;
  // Stops a row early because each pixel also reads the height one row below.
  for (int64_t i = 0; i < count - width; ++i) {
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
