/*
 * Builds expected frames a row or a column at a time and checks drawn frames. LineFrame hides the
 * axis behind At, which turns a line and a position on it into a pixel index, so Put and Clear
 * work alike for rows and columns and return the frame for chaining. Two free functions examine
 * finished frames, one pixel by pixel and the other by which lines changed.
 */
#include "support/LineFrames.h"

#include <string>

namespace testing_support {

LineFrame::LineFrame(int32_t width, int32_t height, LineAxis axis)
    : LineFrame(Picture(static_cast<size_t>(width) * static_cast<size_t>(height), 0), width, height,
                axis) {}

LineFrame::LineFrame(const Picture& start, int32_t width, int32_t height, LineAxis axis)
    : frame(start), width(width), height(height), axis(axis) {}

int32_t LineFrame::Lines() const {
  return axis == LineAxis::kRows ? height : width;
}

int32_t LineFrame::Length() const {
  return axis == LineAxis::kRows ? width : height;
}

// The axis decides which argument is the row: in a frame 4 pixels wide, At(2, 1) is index 2 * 4 +
// 1 = 9 for rows and 1 * 4 + 2 = 6 for columns. There is no range check, so callers test the line
// first.
uint32_t& LineFrame::At(int32_t line, int32_t k) {
  const int32_t column = axis == LineAxis::kRows ? k : line;
  const int32_t row = axis == LineAxis::kRows ? line : k;
  return frame[static_cast<size_t>(row) * static_cast<size_t>(width) + column];
}

LineFrame& LineFrame::Put(const Picture& source, int32_t first, int32_t last, int32_t sourceFirst) {
  // Gives source the same shape and axis, so At addresses both sides alike; source must therefore
  // have the frame's dimensions.
  LineFrame from(source, width, height, axis);
  for (int32_t line = first; line < last; ++line) {
    const int32_t sourceLine = sourceFirst + (line - first);
    // Checked line by line, so the lines before the bad one stay copied and the rest are skipped.
    if (!LineInside(line) || !LineInside(sourceLine)) {
      ADD_FAILURE() << "test copies line " << sourceLine << " to line " << line << " of "
                    << Lines();
      return *this;
    }
    for (int32_t k = 0; k < Length(); ++k) At(line, k) = from.At(sourceLine, k);
  }
  return *this;
}

LineFrame& LineFrame::Clear(int32_t first, int32_t last) {
  for (int32_t line = first; line < last; ++line) {
    if (!LineInside(line)) {
      ADD_FAILURE() << "test clears line " << line << " of " << Lines();
      return *this;
    }
    for (int32_t k = 0; k < Length(); ++k) At(line, k) = 0;
  }
  return *this;
}

::testing::AssertionResult MatchesFrame(const Picture& actual, const Picture& expected,
                                        int32_t width) {
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure()
           << "frame has " << actual.size() << " pixels, expected " << expected.size();
  }
  size_t differing = 0;
  size_t first = 0;
  for (size_t i = 0; i < actual.size(); ++i) {
    // The short circuit matters: the counter moves only for a differing pixel.
    if (actual[i] != expected[i] && differing++ == 0) first = i;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const size_t w = static_cast<size_t>(width);
  return ::testing::AssertionFailure()
         << "target (" << first % w << "," << first / w << ") holds "
         << DescribePixel(actual[first]) << ", expected " << DescribePixel(expected[first]) << "; "
         << differing << " pixels differ";
}

::testing::AssertionResult ChangedLines(const Picture& before, const Picture& after, int32_t width,
                                        int32_t height, LineAxis axis, LineRun& run) {
  run = {};
  if (before.size() != after.size()) return ::testing::AssertionFailure() << "sizes differ";
  const int32_t lines = axis == LineAxis::kRows ? height : width;
  std::vector<bool> changed(static_cast<size_t>(lines), false);
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == after[i]) continue;
    const int32_t column = static_cast<int32_t>(i % static_cast<size_t>(width));
    const int32_t row = static_cast<int32_t>(i / static_cast<size_t>(width));
    changed[static_cast<size_t>(axis == LineAxis::kRows ? row : column)] = true;
  }
  int32_t line = 0;
  while (line < lines && !changed[static_cast<size_t>(line)]) ++line;
  run.first = run.last = line;
  while (run.last < lines && changed[static_cast<size_t>(run.last)]) ++run.last;
  for (line = run.last; line < lines; ++line) {
    if (changed[static_cast<size_t>(line)]) {
      return ::testing::AssertionFailure()
             << "lines [" << run.first << "," << run.last << ") and line " << line << " changed";
    }
  }
  // Equal frames leave both ends at the line count; this turns that into the 0, 0 run.
  if (run.first == run.last) run = {};
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
