/*
 * Draws the demo's picture and prepares pixels for the screen or a file. PanelPicture works out
 * each pixel from its coordinates alone, with InsideCard and OnArrow choosing the shape and Pack
 * building the value. Premultiply converts one straight pixel for the layered window, while
 * WritePam keeps alpha straight and reverses the row and channel order.
 */
#include "DemoPixels.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Nothing is masked, so each argument must be 0 to 255 or it spills into the next channel.
uint32_t Pack(uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha) {
  return blue | green << 8 | red << 16 | alpha << 24;
}

// True outside the card's rounded corners.
bool InsideCard(int x, int y, int width, int height, int radius) {
  // Clamps the point to the nearest corner centre, so dx and dy are both nonzero only in a corner.
  // At 320x200 with radius 25, pixel (0,0) measures against (25,25): 1250 exceeds 625, so it is
  // transparent.
  const int cx = x < radius ? radius : (x >= width - radius ? width - 1 - radius : x);
  const int cy = y < radius ? radius : (y >= height - radius ? height - 1 - radius : y);
  const int dx = x - cx, dy = y - cy;
  return dx * dx + dy * dy <= radius * radius;
}

// An arrow in the middle of the card pointing toward the last row (up on the screen).
bool OnArrow(int x, int y, int width, int height) {
  // At 320x200 the shaft runs from row 50 to 69, 13 pixels to either side of column 160; the head
  // starts 40 wide each side at row 70 and narrows to a point at row 150.
  const int centre = width / 2, base = height / 4, tip = height * 3 / 4;
  const int half = width / 8 > 2 ? width / 8 : 2;
  if (y < base || y > tip) return false;
  const int headStart = tip - half * 2;
  if (y < headStart) return std::abs(x - centre) <= half / 3;
  return std::abs(x - centre) <= (tip - y) / 2;
}

}  // namespace

uint32_t Premultiply(uint32_t straight) {
  const uint32_t alpha = straight >> 24;
  uint32_t result = straight & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t colour = straight >> shift & 0xFF;
    // Adding 127 rounds to the nearest: colour 170 at alpha 128 gives 21887 / 255 = 85.
    result |= (colour * alpha + 127) / 255 << shift;
  }
  return result;
}

std::vector<uint32_t> PanelPicture(int width, int height) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // A side under 8 gives radius 0, which leaves the corners square.
  const int radius = (width < height ? width : height) / 8;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint32_t pixel = 0;
      if (InsideCard(x, y, width, height, radius)) {
        const uint32_t red = 40 + 160u * x / width, green = 60 + 120u * y / height;
        const bool grid = x % 20 == 0 || y % 20 == 0;
        const bool band = y >= height / 8 && y < height / 4;  // translucent, near the bottom
        pixel = grid ? Pack(230, 230, 240, 255) : Pack(170, green, red, band ? 128 : 255);
        if (OnArrow(x, y, width, height)) pixel = Pack(40, 220, 255, 255);
      }
      pixels[static_cast<size_t>(y) * width + x] = pixel;
    }
  }
  return pixels;
}

std::string Hex64(uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  text[16] = '\0';
  return text;
}

bool WritePam(const std::string& path, const uint32_t* pixels, int width, int height) {
  const std::string part = path + ".part";
  std::FILE* file = std::fopen(part.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
               width, height);
  std::vector<unsigned char> row(static_cast<size_t>(width) * 4);
  bool written = true;
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
      unsigned char* out = &row[static_cast<size_t>(x) * 4];
      out[0] = pixel >> 16 & 0xFF;
      out[1] = pixel >> 8 & 0xFF;
      out[2] = pixel & 0xFF;
      out[3] = pixel >> 24;
    }
    written = written && std::fwrite(row.data(), 1, row.size(), file) == row.size();
  }
  // fclose comes first so that the file is closed even after a failed write; its result counts
  // because buffered data may only reach the disk here.
  written = std::fclose(file) == 0 && written;
  std::remove(path.c_str());
  return written && std::rename(part.c_str(), path.c_str()) == 0;
}
