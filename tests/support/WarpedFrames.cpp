#include "support/WarpedFrames.h"

#include <algorithm>
#include <cstddef>

#include "projection/Warp.h"

namespace testing_support {

Picture WarpedFrame(const Picture& picture, int32_t width, int32_t height,
                    const std::vector<QuadF>& quads) {
  Picture frame(picture.size(), 0);
  for (const QuadF& quad : quads) {
    WarpToQuad(quad, RectI{0, 0, width - 1, height - 1}, picture.data(), RectI{0, 0, width, height},
               frame.data(), 0, 0);
  }
  return frame;
}

Picture MirroredColumns(const Picture& picture, int32_t width, int32_t height) {
  Picture mirrored(picture.size());
  for (int32_t row = 0; row < height; ++row) {
    for (int32_t column = 0; column < width; ++column) {
      mirrored[static_cast<size_t>(row) * width + column] =
          PixelAt(picture, width, width - 1 - column, row);
    }
  }
  return mirrored;
}

Picture MirroredRows(const Picture& picture, int32_t width, int32_t height) {
  Picture mirrored(picture.size());
  for (int32_t row = 0; row < height; ++row) {
    std::copy_n(picture.begin() + static_cast<std::ptrdiff_t>(height - 1 - row) * width, width,
                mirrored.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  return mirrored;
}

bool AllZero(const Picture& picture) {
  return std::all_of(picture.begin(), picture.end(), [](uint32_t pixel) { return pixel == 0; });
}

std::string FirstCodedDifference(const Picture& actual, const Picture& expected, int32_t width) {
  if (actual.size() != expected.size()) {
    return "frame of " + std::to_string(actual.size()) + " pixels, expected " +
           std::to_string(expected.size());
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] == expected[i]) continue;
    const size_t column = i % static_cast<size_t>(width), row = i / static_cast<size_t>(width);
    return "target (" + std::to_string(column) + ", " + std::to_string(row) + ") holds " +
           DescribePixel(actual[i]) + ", expected " + DescribePixel(expected[i]);
  }
  return "";
}

}  // namespace testing_support
