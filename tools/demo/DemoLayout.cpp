/*
 * Turns a work area, a panel size and a panel count into a grid, a shrunken panel size and a
 * window rectangle. LayOutDemo tries each useful row count, keeps the grid with the largest
 * fitting scale, then sizes and places the window. PanelOrigin reads the finished layout and
 * repeats the same margin arithmetic, so the two must change together.
 */
#include "DemoLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int kPanelsTop = kMargin + kCaptionHeight + kMargin;

// A scale as the exact fraction numerator / denominator, so that equal scales compare equal.
struct Scale {
  int64_t numerator = 1, denominator = 1;
  bool operator>(const Scale& other) const {
    // Cross-multiplying avoids rounding, but orders the scales correctly only while both
    // denominators are positive.
    return numerator * other.denominator > other.numerator * denominator;
  }
};

// The largest scale at most 1 at which columns x rows panels fit in the work area.
Scale FittingScale(const ScreenRect& workArea, int width, int height, int columns, int rows) {
  const int roomWidth = (workArea.Width() - kMargin - columns * kMargin) / columns;
  const int roomHeight = (workArea.Height() - kPanelsTop - rows * kMargin) / rows;
  if (roomWidth >= width && roomHeight >= height) return {};
  // Zero still beats the caller's starting scale of -1, so a grid is chosen even without room, and
  // Scaled then makes the panels one pixel.
  if (roomWidth <= 0 || roomHeight <= 0) return {0, 1};
  const Scale acrossWidth = {roomWidth, width}, acrossHeight = {roomHeight, height};
  return acrossWidth > acrossHeight ? acrossHeight : acrossWidth;
}

int Scaled(int side, const Scale& scale) {
  // Multiplying before dividing keeps the fraction: 400 at 488/640 gives 305. Rounding down keeps
  // the panel within its room.
  return std::max(1, static_cast<int>(side * scale.numerator / scale.denominator));
}

// The start of a side of length size placed at wanted, kept between low and high where it fits.
int Clamp(int wanted, int size, int low, int high) {
  // The outer max lets low win when size exceeds the span.
  return std::max(low, std::min(wanted, high - size));
}

}  // namespace

DemoLayout LayOutDemo(const ScreenRect& workArea, int width, int height, int count,
                      const std::optional<ScreenPoint>& at) {
  DemoLayout layout;
  Scale best = {-1, 1};
  for (int rows = 1; rows <= count; ++rows) {
    const int columns = (count + rows - 1) / rows;
    // For 5 panels, 4 rows give 2 columns, which fill only 3 rows, so 4 is skipped.
    if ((count + columns - 1) / columns != rows) continue;  // the same columns in fewer rows
    const Scale scale = FittingScale(workArea, width, height, columns, rows);
    // Strictly greater, so a tie keeps the earlier grid with fewer rows.
    if (scale > best) {
      best = scale;
      layout.columns = columns;
      layout.rows = rows;
    }
  }
  layout.panelWidth = Scaled(width, best);
  layout.panelHeight = Scaled(height, best);

  const int windowWidth = std::max(std::min(kMinimumWidth, workArea.Width()),
                                   kMargin + layout.columns * (layout.panelWidth + kMargin));
  const int windowHeight = kPanelsTop + layout.rows * (layout.panelHeight + kMargin);
  const ScreenPoint wanted =
      at ? *at
         : ScreenPoint{workArea.left + (workArea.Width() - windowWidth) / 2,
                       workArea.top + (workArea.Height() - windowHeight) / 2};
  layout.window.left = Clamp(wanted.x, windowWidth, workArea.left, workArea.right);
  layout.window.top = Clamp(wanted.y, windowHeight, workArea.top, workArea.bottom);
  layout.window.right = layout.window.left + windowWidth;
  layout.window.bottom = layout.window.top + windowHeight;
  return layout;
}

ScreenPoint PanelOrigin(const DemoLayout& layout, int index) {
  // Divides by columns, which stays 0 unless LayOutDemo had a count of at least 1.
  return {kMargin + index % layout.columns * (layout.panelWidth + kMargin),
          kPanelsTop + index / layout.columns * (layout.panelHeight + kMargin)};
}

std::string Describe(const DemoLayout& layout) {
  const ScreenRect& window = layout.window;
  return std::to_string(layout.columns) + "x" + std::to_string(layout.rows) + " of " +
         std::to_string(layout.panelWidth) + "x" + std::to_string(layout.panelHeight) + " in " +
         std::to_string(window.Width()) + "x" + std::to_string(window.Height()) + " at " +
         std::to_string(window.left) + "," + std::to_string(window.top);
}
