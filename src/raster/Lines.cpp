#include "raster/Lines.h"

#include <algorithm>
#include <limits>

#include "raster/Raster.h"

namespace {

struct LineRect {
  int32_t left, top, right, bottom;
};

// Lines [first, last), already inside the picture, as a rectangle of pixels.
LineRect RectOfLines(LineAxis axis, int32_t width, int32_t height, int32_t first, int32_t last) {
  if (axis == LineAxis::kRows) return {0, first, width, last};
  return {first, 0, last, height};
}

// A clipped range of target lines and the source line that feeds its first line.
struct ClippedLines {
  int32_t first, last, sourceFirst;
  bool empty() const { return last <= first; }
};

// Cuts [first, last) so that both the target lines and the source lines (shifted by
// sourceFirst - first) lie inside [0, count). Worked in 64 bits: the callers' ranges may
// reach past the ends of 32-bit arithmetic.
ClippedLines ClipLines(int32_t count, int32_t first, int32_t last, int32_t sourceFirst) {
  const int64_t shift = static_cast<int64_t>(sourceFirst) - first;
  const int64_t low = std::max<int64_t>({first, 0, -shift});
  const int64_t high = std::min<int64_t>({last, count, count - shift});
  if (high <= low) return {0, 0, 0};
  return {static_cast<int32_t>(low), static_cast<int32_t>(high), static_cast<int32_t>(low + shift)};
}

bool IsEmptyPicture(int32_t width, int32_t height) {
  return width <= 0 || height <= 0;
}

}  // namespace

int32_t LineCount(LineAxis axis, int32_t width, int32_t height) {
  return std::max(axis == LineAxis::kRows ? height : width, 0);
}

int32_t PictureStride(int32_t width) {
  constexpr int64_t kLargest = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(width) * 4, kLargest));
}

void ClearLines(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, int32_t first,
                int32_t last) {
  if (IsEmptyPicture(width, height)) return;
  const ClippedLines lines = ClipLines(LineCount(axis, width, height), first, last, first);
  if (lines.empty()) return;
  const LineRect r = RectOfLines(axis, width, height, lines.first, lines.last);
  ClearRect(pixels, PictureStride(width), r.left, r.top, r.right, r.bottom);
}

void CopyLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
               LineAxis axis, int32_t first, int32_t last) {
  CopyLines(target, source, width, height, axis, first, last, first);
}

void CopyLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
               LineAxis axis, int32_t first, int32_t last, int32_t sourceFirst) {
  if (IsEmptyPicture(width, height)) return;
  const ClippedLines lines = ClipLines(LineCount(axis, width, height), first, last, sourceFirst);
  if (lines.empty()) return;
  const LineRect r = RectOfLines(axis, width, height, lines.first, lines.last);
  const bool rows = axis == LineAxis::kRows;
  const int32_t stride = PictureStride(width);
  CopyRect(target, stride, r.left, r.top, r.right, r.bottom, source, stride,
           rows ? 0 : lines.sourceFirst, rows ? lines.sourceFirst : 0);
}

void ScaleAlphaLines(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, int32_t first,
                     int32_t last, float factor) {
  if (IsEmptyPicture(width, height)) return;
  const ClippedLines lines = ClipLines(LineCount(axis, width, height), first, last, first);
  if (lines.empty()) return;
  const LineRect r = RectOfLines(axis, width, height, lines.first, lines.last);
  ScaleAlphaRect(pixels, PictureStride(width), r.left, r.top, r.right, r.bottom, factor);
}
