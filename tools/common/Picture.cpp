/*
 * Packs colour channels into 32-bit pixels and does the tools' picture work: a checkerboard
 * backdrop, alpha compositing and shrinking. Results are built with PackPixel, which clamps each
 * channel and keeps red in the low byte. DrawOver changes its destination in place, clipping first
 * and blending pixel by pixel. ShrinkToFit takes its target size from FitSize, then averages one
 * block of source pixels for each target pixel.
 */
#include "Picture.h"

#include <algorithm>

uint32_t PackPixel(int red, int green, int blue, int alpha) {
  auto clamp = [](int v) { return static_cast<uint32_t>(std::min(255, std::max(0, v))); };
  return clamp(red) | (clamp(green) << 8) | (clamp(blue) << 16) | (clamp(alpha) << 24);
}

void FillCheckerboard(Picture& picture, int square) {
  const uint32_t light = PackPixel(204, 204, 204, 255), dark = PackPixel(153, 153, 153, 255);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.At(x, y) = ((x / square + y / square) % 2) ? dark : light;
    }
  }
}

namespace {

uint32_t BlendOverOpaque(uint32_t source, uint32_t destination) {
  const int alpha = AlphaOf(source);
  // Adding 127 before the division rounds to the nearest value: 255 over 0 at alpha 128 gives
  // (32640 + 127) / 255 = 128.
  auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
  return PackPixel(mix(RedOf(source), RedOf(destination)),
                   mix(GreenOf(source), GreenOf(destination)),
                   mix(BlueOf(source), BlueOf(destination)), 255);
}

}  // namespace

void DrawOver(Picture& destination, const Picture& source, int left, int top) {
  // The loop bounds do the clipping: with left = -3, firstX is 3, so source column 3 lands on
  // destination column 0.
  const int firstX = std::max(0, -left), lastX = std::min(source.width, destination.width - left);
  const int firstY = std::max(0, -top), lastY = std::min(source.height, destination.height - top);
  for (int y = firstY; y < lastY; ++y) {
    for (int x = firstX; x < lastX; ++x) {
      uint32_t& target = destination.At(left + x, top + y);
      target = BlendOverOpaque(source.At(x, y), target);
    }
  }
}

void FitSize(int width, int height, int maxWidth, int maxHeight, int& fitWidth, int& fitHeight) {
  fitWidth = width;
  fitHeight = height;
  if (width <= maxWidth && height <= maxHeight) return;
  // The tighter side sets the scale: 1000 x 2 into 100 x 100 gives 0.1, and the height, cut to 0,
  // is raised to 1.
  const double scale = std::min(double(maxWidth) / width, double(maxHeight) / height);
  fitWidth = std::max(1, int(width * scale));
  fitHeight = std::max(1, int(height * scale));
}

Picture ShrinkToFit(const Picture& source, int maxWidth, int maxHeight) {
  if (source.width <= maxWidth && source.height <= maxHeight) return source;
  int width = 0, height = 0;
  FitSize(source.width, source.height, maxWidth, maxHeight, width, height);
  Picture result(width, height);
  for (int y = 0; y < result.height; ++y) {
    const int y0 = y * source.height / result.height;
    const int y1 = std::max(y0 + 1, (y + 1) * source.height / result.height);
    for (int x = 0; x < result.width; ++x) {
      // Integer division splits the source without gaps or overlap: 5 columns shrunk to 2 take
      // columns 0 to 1 and 2 to 4.
      const int x0 = x * source.width / result.width;
      const int x1 = std::max(x0 + 1, (x + 1) * source.width / result.width);
      // Colour is weighted by alpha so that invisible pixels do not tint their neighbours.
      uint64_t red = 0, green = 0, blue = 0, alpha = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const uint32_t pixel = source.At(sx, sy);
          const int a = AlphaOf(pixel);
          red += uint64_t(RedOf(pixel)) * a;
          green += uint64_t(GreenOf(pixel)) * a;
          blue += uint64_t(BlueOf(pixel)) * a;
          alpha += a;
        }
      }
      const uint64_t count = uint64_t(x1 - x0) * (y1 - y0);
      // Colour is divided by the summed alpha, alpha by the pixel count; a fully transparent block
      // would divide by zero.
      result.At(x, y) = alpha == 0 ? 0
                                   : PackPixel(int(red / alpha), int(green / alpha),
                                               int(blue / alpha), int(alpha / count));
    }
  }
  return result;
}
