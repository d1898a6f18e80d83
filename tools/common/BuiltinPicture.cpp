#include "BuiltinPicture.h"

#include <algorithm>
#include <cmath>

Picture BuiltinPicture(int width, int height) {
  Picture picture(width, height);
  const int title = std::max(1, height / 8);
  const int margin = std::max(1, width / 20);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = width > 1 ? double(x) / (width - 1) : 0,
                   v = height > 1 ? double(y) / (height - 1) : 0;
      uint32_t pixel;
      if (y < title) {
        // Title bar: a blue gradient with a light caption block.
        pixel = PackPixel(30 + int(60 * u), 70 + int(60 * u), 160 + int(80 * u), 255);
        if (x > margin && x < width / 2 && y > title / 4 && y < title * 3 / 4)
          pixel = PackPixel(235, 240, 250, 255);
      } else {
        // Body: a warm vertical gradient.
        pixel = PackPixel(245 - int(40 * v), 240 - int(30 * v), 225 - int(60 * v), 255);
        const int line = std::max(3, height / 16);
        const int row = (y - title) / line, inRow = (y - title) % line;
        // Lines of text-like blocks, words of varying length.
        if (x > margin && x < width * 3 / 5 && inRow > line / 4 && inRow < line * 3 / 4 &&
            row % 2 == 0) {
          const int word = (x / std::max(2, width / 25) + row * 7) % 5;
          if (word != 0) pixel = PackPixel(60 + 10 * word, 60, 70 + 20 * (row % 3), 255);
        }
        // A round badge with a radial gradient.
        const double dx = u - 0.8, dy = v - 0.45, r = std::sqrt(dx * dx + dy * dy * 0.5);
        if (r < 0.12) pixel = PackPixel(220 - int(600 * r), 60 + int(500 * r), 60, 255);
        // A semi-transparent band near the bottom: alpha ramps across it.
        if (v > 0.78 && v < 0.92) pixel = PackPixel(40, 160 + int(60 * u), 90, 60 + int(160 * u));
        // A fully transparent corner notch.
        if (x > width * 9 / 10 && y > height * 9 / 10) pixel = 0;
      }
      // A one-pixel frame around the panel.
      if (x == 0 || y == 0 || x == width - 1 || y == height - 1) pixel = PackPixel(20, 30, 50, 255);
      picture.At(x, y) = pixel;
    }
  }
  return picture;
}
