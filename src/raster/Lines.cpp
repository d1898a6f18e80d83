#include "raster/Lines.h"

#include <algorithm>
#include <array>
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

// The lines that CopyLines writes for one copy: [first, last) cut to the picture and to the
// source lines that exist.
ClippedLines WrittenLines(int32_t count, const LineCopy& copy) {
  return ClipLines(count, copy.first, copy.last, copy.sourceFirst);
}

int64_t SpacingOf(LineComb comb) {
  return std::max(comb.spacing, 1);
}

// The teeth of comb that fall inside [0, count): tooth t is line first + t x spacing.
struct CombTeeth {
  int64_t first, end;
};

CombTeeth TeethInside(int32_t count, LineComb comb) {
  const int64_t spacing = SpacingOf(comb);
  const int64_t first = comb.first;
  const int64_t low = first >= 0 ? 0 : (-first + spacing - 1) / spacing;
  const int64_t high = first >= count ? 0 : (count - first + spacing - 1) / spacing;
  const int64_t teeth = std::max(comb.count, 0);
  return {std::min(low, teeth), std::max(std::min(high, teeth), std::min(low, teeth))};
}

int32_t LineOfTooth(LineComb comb, int64_t tooth) {
  return static_cast<int32_t>(comb.first + tooth * SpacingOf(comb));
}

// Calls handle(index) for every pixel of the comb's lines; column combs go row by row.
template <class Handle>
void ForEachCombPixel(int32_t width, int32_t height, LineAxis axis, LineComb comb, Handle handle) {
  const CombTeeth teeth = TeethInside(LineCount(axis, width, height), comb);
  if (axis == LineAxis::kRows) {
    for (int64_t tooth = teeth.first; tooth < teeth.end; ++tooth) {
      const size_t row = static_cast<size_t>(LineOfTooth(comb, tooth));
      for (int32_t column = 0; column < width; ++column) handle(row * width + column);
    }
    return;
  }
  for (int32_t row = 0; row < height; ++row) {
    const size_t rowStart = static_cast<size_t>(row) * static_cast<size_t>(width);
    for (int64_t tooth = teeth.first; tooth < teeth.end; ++tooth) {
      handle(rowStart + static_cast<size_t>(LineOfTooth(comb, tooth)));
    }
  }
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

void PaintLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                LineAxis axis, const LineCopy* copies, size_t count) {
  if (IsEmptyPicture(width, height)) return;
  const int32_t lineCount = LineCount(axis, width, height);
  // The written ranges in order of their first line; the gaps between them are cleared. More
  // copies than the effects need are served by clearing everything first.
  constexpr size_t kMostCopies = 4;
  std::array<ClippedLines, kMostCopies> written{};
  size_t ranges = 0;
  if (count > kMostCopies) {
    ClearLines(target, width, height, axis, 0, lineCount);
  } else {
    for (size_t i = 0; i < count; ++i) {
      const ClippedLines lines = WrittenLines(lineCount, copies[i]);
      if (!lines.empty()) written[ranges++] = lines;
    }
    // Sorted by insertion: there are at most four.
    for (size_t i = 1; i < ranges; ++i) {
      for (size_t j = i; j > 0 && written[j].first < written[j - 1].first; --j) {
        std::swap(written[j], written[j - 1]);
      }
    }
    int32_t cleared = 0;  // lines before this one are cleared or written
    for (size_t i = 0; i < ranges; ++i) {
      ClearLines(target, width, height, axis, cleared, written[i].first);
      cleared = std::max(cleared, written[i].last);
    }
    ClearLines(target, width, height, axis, cleared, lineCount);
  }
  for (size_t i = 0; i < count; ++i) {
    CopyLines(target, source, width, height, axis, copies[i].first, copies[i].last,
              copies[i].sourceFirst);
  }
}

void ClearLineComb(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, LineComb comb) {
  if (IsEmptyPicture(width, height)) return;
  ForEachCombPixel(width, height, axis, comb, [=](size_t i) { pixels[i] = 0; });
}

void CopyLineComb(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  LineAxis axis, LineComb comb) {
  if (IsEmptyPicture(width, height)) return;
  ForEachCombPixel(width, height, axis, comb, [=](size_t i) { target[i] = source[i]; });
}
