#include "effects/planar/CBlindsEffect.h"

#include <algorithm>

#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// Calls handle(line) for line j of each stripe, in stripe order, until a line falls past the
// extent (the short last stripe).
template <class Handle>
void ForEachStripeLine(int32_t extent, int32_t stripeSize, int32_t stripeCount, int32_t line,
                       Handle handle) {
  for (int32_t stripe = 0; stripe < stripeCount; ++stripe) {
    const int64_t at = static_cast<int64_t>(stripe) * stripeSize + line;
    if (at >= extent) break;
    handle(static_cast<int32_t>(at));
  }
}

// Line j of every stripe is a comb of lines stripeSize apart. The fast path walks a comb of
// columns row by row, instead of one column at a time down all the rows.
bool UsesLineComb(LineAxis axis) {
  return axis == LineAxis::kColumns && FastPathsEnabled();
}

int ClearBlindLines(LineAxis axis, uint32_t* target, int32_t width, int32_t height,
                    int32_t stripeSize, int32_t stripeCount, int32_t line) {
  if (UsesLineComb(axis)) {
    ClearLineComb(target, width, height, axis, {line, stripeSize, stripeCount});
    return 1;
  }
  ForEachStripeLine(LineCount(axis, width, height), stripeSize, stripeCount, line,
                    [&](int32_t at) { ClearLines(target, width, height, axis, at, at + 1); });
  return 1;
}

int CopyBlindLines(LineAxis axis, uint32_t* target, const uint32_t* source, int32_t width,
                   int32_t height, int32_t stripeSize, int32_t stripeCount, int32_t line) {
  if (UsesLineComb(axis)) {
    CopyLineComb(target, source, width, height, axis, {line, stripeSize, stripeCount});
    return 1;
  }
  ForEachStripeLine(LineCount(axis, width, height), stripeSize, stripeCount, line, [&](int32_t at) {
    CopyLines(target, source, width, height, axis, at, at + 1);
  });
  return 1;
}

using ClearBlindFunction = int (*)(uint32_t*, int32_t, int32_t, int32_t, int32_t, int32_t);
using CopyBlindFunction = int (*)(uint32_t*, const uint32_t*, int32_t, int32_t, int32_t, int32_t,
                                  int32_t);

struct BlindLineHelpers {
  ClearBlindFunction clear;
  CopyBlindFunction copy;
};

BlindLineHelpers HelpersFor(LineAxis axis) {
  if (axis == LineAxis::kRows) return {ClearBlindRows, CopyBlindRows};
  return {ClearBlindColumns, CopyBlindColumns};
}

}  // namespace

int ClearBlindRows(uint32_t* target, int32_t width, int32_t height, int32_t stripeSize,
                   int32_t stripeCount, int32_t line) {
  return ClearBlindLines(LineAxis::kRows, target, width, height, stripeSize, stripeCount, line);
}

int ClearBlindColumns(uint32_t* target, int32_t width, int32_t height, int32_t stripeSize,
                      int32_t stripeCount, int32_t line) {
  return ClearBlindLines(LineAxis::kColumns, target, width, height, stripeSize, stripeCount, line);
}

int CopyBlindRows(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  int32_t stripeSize, int32_t stripeCount, int32_t line) {
  return CopyBlindLines(LineAxis::kRows, target, source, width, height, stripeSize, stripeCount,
                        line);
}

int CopyBlindColumns(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                     int32_t stripeSize, int32_t stripeCount, int32_t line) {
  return CopyBlindLines(LineAxis::kColumns, target, source, width, height, stripeSize, stripeCount,
                        line);
}

LineAxis CBlindsEffect::AxisOf(uint32_t type) {
  return type == 12 || type == 14 ? LineAxis::kRows : LineAxis::kColumns;
}

int CBlindsEffect::Init(const AnimationItem& item) {
  const int32_t extent = LineCount(AxisOf(item.type()), item.width(), item.height());
  // Below an extent of 10 a tenth would be 0 lines: every line is then a stripe of its own,
  // so the whole picture comes in (or goes out) in one frame, as for extents 10 to 19.
  stripeSize = std::max(std::min(extent / 10, 20), 1);
  stripeCount = extent / stripeSize + (extent % stripeSize != 0 ? 1 : 0);
  frameCount = stripeSize;
  return 1;
}

int CBlindsEffect::DrawFrame(AnimationItem& item) {
  const BlindLineHelpers helpers = HelpersFor(AxisOf(item.type()));
  const int32_t line = static_cast<int32_t>(item.frame - 1);
  if (item.show()) {
    if (item.frame == 1) ClearPicture(item.pixels(), item.width(), item.height());
    helpers.copy(item.pixels(), item.snapshot, item.width(), item.height(), stripeSize, stripeCount,
                 line);
  } else {
    helpers.clear(item.pixels(), item.width(), item.height(), stripeSize, stripeCount, line);
  }
  if (IsLastFrame(item)) item.finished = 1;
  return 1;
}
