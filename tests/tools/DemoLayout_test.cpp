// The demo window's layout: the grid of panels and the window inside the monitor's work area.
#include "DemoLayout.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct LayoutCase {
  ScreenRect workArea;
  int width, height, count;
  std::optional<ScreenPoint> at;
  const char* expected;  // columns x rows of the panel's size in the window's size at its place
};

constexpr std::nullopt_t kCentred = std::nullopt;
using At = ScreenPoint;

// A window is kMargin + columns * (panel width + kMargin) wide, at least kMinimumWidth, and
// 70 + rows * (panel height + kMargin) high.
const LayoutCase kCases[] = {
    // four panels on 1024x768 wrap to two rows, at full size
    {{0, 0, 1024, 768}, 320, 200, 4, kCentred, "2x2 of 320x200 in 664x486 at 180,141"},
    // three panels fit in one row: 992 of 1024
    {{0, 0, 1024, 768}, 320, 200, 3, kCentred, "3x1 of 320x200 in 992x278 at 16,245"},
    // one small panel: the window as wide as the caption
    {{0, 0, 1024, 768}, 320, 200, 1, kCentred, "1x1 of 320x200 in 440x278 at 292,245"},
    // one huge panel scaled to the height left under the caption
    {{0, 0, 1024, 768}, 2048, 2048, 1, kCentred, "1x1 of 690x690 in 706x768 at 159,0"},
    // wide panels: two rows at half a panel's width beat one row at an eighth
    {{0, 0, 1024, 768}, 2048, 1024, 4, kCentred, "2x2 of 500x250 in 1024x586 at 0,91"},
    // tall panels stay in one row, scaled to 690 rows, 200 * 690 / 700 columns
    {{0, 0, 1024, 768}, 200, 700, 4, kCentred, "4x1 of 197x690 in 828x768 at 98,0"},
    // a taskbar at the left: three panels no longer fit in a row, so wrap
    {{48, 0, 1024, 768}, 320, 200, 3, kCentred, "2x2 of 320x200 in 664x486 at 204,141"},
    // a second monitor at negative x: centred on it
    {{-1280, 0, 0, 1024}, 320, 200, 4, kCentred, "2x2 of 320x200 in 664x486 at -972,269"},
    // placed beyond its left and bottom edges: moved back inside
    {{-1280, 0, 0, 1024}, 320, 200, 4, At{-1500, 900}, "2x2 of 320x200 in 664x486 at -1280,538"},
    // placed beyond the right and bottom edges: moved back inside
    {{0, 0, 1024, 768}, 320, 200, 1, At{900, 700}, "1x1 of 320x200 in 440x278 at 584,490"},
    // placed where it fits: left where it was asked
    {{0, 0, 640, 400}, 200, 120, 1, At{40, 30}, "1x1 of 200x120 in 440x198 at 40,30"},
    // a work area narrower than the caption's width: the window no wider
    {{0, 0, 400, 300}, 320, 200, 1, kCentred, "1x1 of 320x200 in 400x278 at 0,11"},
    // no room under the caption: panels of one pixel, from the top-left corner
    {{10, 20, 110, 80}, 320, 200, 2, At{50, 50}, "2x1 of 1x1 in 100x79 at 10,20"},
};

TEST(DemoLayout, FitsTheGridAndTheWindowInTheWorkArea) {
  for (const LayoutCase& row : kCases) {
    const DemoLayout layout = LayOutDemo(row.workArea, row.width, row.height, row.count, row.at);
    EXPECT_EQ(Describe(layout), row.expected) << "case " << &row - kCases;
  }
}

// Three panels in a 2x2 grid: the last row holds one, at the left; the window ends a margin
// after the last column and row.
TEST(DemoLayout, PanelsFillTheGridRowByRowUnderTheCaption) {
  const DemoLayout layout = LayOutDemo({48, 0, 1024, 768}, 320, 200, 3, kCentred);
  const ScreenPoint kOrigins[] = {{8, 70}, {336, 70}, {8, 278}};
  for (int i = 0; i < 3; ++i) {
    const ScreenPoint origin = PanelOrigin(layout, i);
    EXPECT_EQ(origin.x, kOrigins[i].x) << "panel " << i;
    EXPECT_EQ(origin.y, kOrigins[i].y) << "panel " << i;
  }
  EXPECT_EQ(336 + layout.panelWidth + kMargin, layout.window.Width());
  EXPECT_EQ(278 + layout.panelHeight + kMargin, layout.window.Height());
}

}  // namespace
