/*
 * Compares the displaced copy with a per-pixel reference over combinations of picture size, window
 * and shift. Both start from the same fill value, so a pixel wrongly written or wrongly left alone
 * makes the pictures differ, and the guards catch writes beyond the buffer.
 */
#include "raster/Displace.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The plain definition: a target pixel of the window takes the source pixel the shift brings
// to it, when there is one; everything else keeps its fill.
Picture Reference(const Picture& source, const Picture& fill, int32_t W, int32_t H,
                  PixelWindow window, int64_t dx, int64_t dy) {
  Picture target = fill;
  for (int32_t row = window.top; row < window.bottom; ++row) {
    for (int32_t column = window.left; column < window.right; ++column) {
      // In 64 bits, since shifts reach 2^40. With dx = 3, column 5 takes source column 2, and
      // column 1 gives -2 and keeps its fill.
      const int64_t c = column - dx, r = row - dy;
      if (c < 0 || c >= W || r < 0 || r >= H) continue;
      target[static_cast<size_t>(row) * W + column] = source[static_cast<size_t>(r * W + c)];
    }
  }
  return target;
}

}  // namespace

TEST(CopyDisplaced, MatchesThePixelDefinitionForEveryShiftAndWindow) {
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{7, 5}, {1, 1}, {1, 6}, {6, 1}, {0, 3}, {3, 0}, {0, 0}};
  const int64_t shifts[] = {
      0, 1, -1, 3, -4, 6, -7, 100, -100, int64_t{1} << 40, -(int64_t{1} << 40)};
  for (const Size& size : sizes) {
    const int32_t W = size.width, H = size.height;
    const Picture source = CodedPicture(W, H);
    const PixelWindow windows[] = {{0, 0, W, H}, {0, H / 3, W, H / 3 + 2}, {W / 2, 0, W, H}};
    for (const PixelWindow& window : windows) {
      // The window must lie inside the picture; for H = 1 the second one would end at row 2 and is
      // passed over.
      if (window.right > W || window.bottom > H) continue;
      for (int64_t dx : shifts) {
        for (int64_t dy : {int64_t{0}, int64_t{2}, int64_t{-3}, int64_t{1} << 40}) {
          SCOPED_TRACE(std::to_string(W) + " x " + std::to_string(H) + " window [" +
                       std::to_string(window.left) + ", " + std::to_string(window.right) + ") x [" +
                       std::to_string(window.top) + ", " + std::to_string(window.bottom) +
                       ") shift " + std::to_string(dx) + ", " + std::to_string(dy));
          GuardedBuffer target(source.size(), 0x12345678u);
          CopyDisplaced(target.data(), source.data(), W, H, window, dx, dy);
          EXPECT_TRUE(target.GuardsIntact());
          EXPECT_EQ(target.Contents(),
                    Reference(source, Picture(source.size(), 0x12345678u), W, H, window, dx, dy));
        }
      }
    }
  }
}

TEST(CopyDisplaced, EmptyPictureOfAnyWidthDrawsNothing) {
  uint32_t sentinel = 0xDEADBEEFu;
  // The overload without a window. Zero rows must stop it before the huge width matters, as both
  // pointers lead to a single pixel.
  CopyDisplaced(&sentinel, &sentinel, 2147483647, 0, 5, 0);
  EXPECT_EQ(sentinel, 0xDEADBEEFu);
}
