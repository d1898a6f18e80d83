// A 32-bit picture in the library's format: width x height pixels, row 0 first, no gap
// between rows, bytes 0 to 2 colour and byte 3 alpha, colour not multiplied by alpha.
// The tools take byte 0 as red, byte 1 as green and byte 2 as blue.
#ifndef UIANIM_TOOLS_PICTURE_H
#define UIANIM_TOOLS_PICTURE_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;

  Picture() = default;
  Picture(int width, int height)
      : width(width), height(height), pixels(static_cast<size_t>(width) * height, 0) {}
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Builds a pixel from its red, green, blue and alpha bytes (each clamped to 0..255).
uint32_t PackPixel(int red, int green, int blue, int alpha);
inline int RedOf(uint32_t pixel) {
  return pixel & 0xFF;
}
inline int GreenOf(uint32_t pixel) {
  return (pixel >> 8) & 0xFF;
}
inline int BlueOf(uint32_t pixel) {
  return (pixel >> 16) & 0xFF;
}
inline int AlphaOf(uint32_t pixel) {
  return pixel >> 24;
}

// Light and dark grey squares of the given side, the usual backdrop that makes alpha visible.
void FillCheckerboard(Picture& picture, int square);
// Draws source with its alpha over the opaque destination, source's (0, 0) at (left, top);
// parts outside the destination are clipped.
void DrawOver(Picture& destination, const Picture& source, int left, int top);
// The size of a picture of width x height shrunk to fit in maxWidth x maxHeight, keeping the
// aspect ratio (at least 1 x 1); the size itself when it fits already.
void FitSize(int width, int height, int maxWidth, int maxHeight, int& fitWidth, int& fitHeight);
// A smaller copy that fits in maxWidth x maxHeight, keeping the aspect ratio; each target
// pixel is the alpha-weighted mean of the source pixels it covers. Never enlarges.
Picture ShrinkToFit(const Picture& source, int maxWidth, int maxHeight);

#endif
