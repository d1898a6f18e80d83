/*
 * Checks that a frame shows the coded picture scaled into a rectangle by working backwards: each
 * target pixel is mapped to source coordinates and compared with the source position coded in its
 * value. Pixels clearly outside must be 0, those clearly inside must come from close to the mapped
 * position, and a band along the edges is left open. Corners that fall on whole pixels are then
 * checked exactly.
 */
#include "support/ScaledFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace testing_support {

namespace {

// Slack for the float arithmetic of the warp against the exact affine map used here.
constexpr double kSlack = 0.01;

std::string Fault(int32_t x, int32_t y, uint32_t pixel, const char* expected, double column,
                  double row) {
  char text[200];
  std::snprintf(text, sizeof text, "target (%d, %d) holds %s, expected %s (%.3f, %.3f)", x, y,
                DescribePixel(pixel).c_str(), expected, column, row);
  return text;
}

// The source coordinate that target coordinate t maps to along one axis.
double SourceCoordinate(double t, double low, double high, int32_t extent) {
  // Maps low to 0 and high to extent - 1: with low 10, high 20 and extent 5, t = 15 gives 5 / 10 *
  // 4 = 2. The caller rules out collapsed rectangles first, as they would divide by zero.
  return (t - low) / (high - low) * (extent - 1);
}

bool Outside(double t, double low, double high) {
  return t < low - 0.5 - kSlack || t > high + 0.5 + kSlack;
}

// Not the opposite of Outside: with low 10, t below 9.49 is outside and t from 10.51 is well
// inside, while values between are neither.
bool WellInside(double t, double low, double high) {
  return t >= low + 0.5 + kSlack && t <= high - 0.5 - kSlack;
}

bool IsWholePixel(float v, int32_t extent) {
  return v == std::floor(v) && v >= 0 && v < extent;
}

}  // namespace

std::string ScaledPictureFault(const Picture& frame, int32_t width, int32_t height, RectF rect) {
  const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // A reversed rectangle has a negative side, so it counts as collapsed too.
  const bool empty = width < 2 || height < 2 || r - l < 0.001 || b - t < 0.001;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t pixel = frame[static_cast<size_t>(y) * width + x];
      if (empty) {
        if (pixel != 0) return Fault(x, y, pixel, "0 for a collapsed rectangle at", x, y);
        continue;
      }
      const double sx = SourceCoordinate(x, l, r, width), sy = SourceCoordinate(y, t, b, height);
      if (Outside(x, l, r) || Outside(y, t, b)) {
        if (pixel != 0) return Fault(x, y, pixel, "0 outside the rectangle; it maps to", sx, sy);
        continue;
      }
      if (!WellInside(x, l, r) || !WellInside(y, t, b)) continue;  // an edge pixel, either way
      const bool near = std::fabs(CodedColumn(pixel) - sx) <= 0.5 + kSlack &&
                        std::fabs(CodedRow(pixel) - sy) <= 0.5 + kSlack && (pixel >> 24) == 255;
      if (!near) return Fault(x, y, pixel, "about the source pixel", sx, sy);
    }
  }
  if (empty) return "";
  const struct {
    float x, y;
    int32_t column, row;
  } corners[] = {{rect.left, rect.top, 0, 0},
                 {rect.right, rect.top, width - 1, 0},
                 {rect.right, rect.bottom, width - 1, height - 1},
                 {rect.left, rect.bottom, 0, height - 1}};
  for (const auto& c : corners) {
    // A corner between pixels or off the frame has no single pixel to compare.
    if (!IsWholePixel(c.x, width) || !IsWholePixel(c.y, height)) continue;
    const int32_t x = static_cast<int32_t>(c.x), y = static_cast<int32_t>(c.y);
    const uint32_t pixel = frame[static_cast<size_t>(y) * width + x];
    if (pixel != CodedPixel(c.column, c.row)) {
      return Fault(x, y, pixel, "the source corner", c.column, c.row);
    }
  }
  return "";
}

void ExpectRect(const RectF& got, const RectF& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

}  // namespace testing_support
