// Where the demo's window and panels go. Rectangles and points are screen pixels as Windows
// gives them: x grows to the right, y downward, a rectangle holds left and top but not right and
// bottom. No Windows header here, so that the layout is tested in the native build.
//
// The window: a margin, the caption strip, a margin, then the panels in a grid of columns and
// rows, each panel followed by a margin to its right and below it.
#ifndef UIANIM_TOOLS_DEMO_DEMOLAYOUT_H
#define UIANIM_TOOLS_DEMO_DEMOLAYOUT_H

#include <optional>
#include <string>

constexpr int kMargin = 8;
constexpr int kCaptionHeight = 54;
// Wide enough for the caption's lines; narrower only on a narrower work area.
constexpr int kMinimumWidth = 440;

struct ScreenPoint {
  int x = 0, y = 0;
};

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct DemoLayout {
  int panelWidth = 0, panelHeight = 0;  // each panel's picture, scaled down to fit
  int columns = 0, rows = 0;            // panel i in column i % columns, row i / columns
  ScreenRect window;
};

// Lays out count (at least 1) panels of width x height pixels inside the work area: in the
// grid with the largest scale (at most 1, keeping the aspect), the one with fewer rows among
// equals; then the window centred in the work area, or with its top-left corner at *at, moved
// as little as keeps it inside. Only a work area too small for the caption and panels of one
// pixel leaves the window larger than it; the window then starts at its top-left corner.
DemoLayout LayOutDemo(const ScreenRect& workArea, int width, int height, int count,
                      const std::optional<ScreenPoint>& at);

// Panel index's top-left corner, relative to the window's top-left corner.
ScreenPoint PanelOrigin(const DemoLayout& layout, int index);

// "2x2 of 320x200 in 664x486 at 180,141": columns x rows of the panels' size in the window's
// size at its top-left corner.
std::string Describe(const DemoLayout& layout);

#endif
