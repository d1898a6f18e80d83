/*
 * Builds the frames that warping effects should leave and explains how a played frame departs from
 * them. WarpedFrame calls the library's own WarpToQuad, so it tests which quads are drawn and in
 * what order, not the warp itself. ExpectFacesSharingAnEdge ties the parts together: it plays an
 * effect on a coded picture, compares one frame, then reads the source coordinates along the edge.
 */
#include "support/WarpedFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

#include "projection/Warp.h"

namespace testing_support {

Picture WarpedFrame(const Picture& picture, int32_t width, int32_t height,
                    const std::vector<QuadF>& quads) {
  // Pixels that no quad covers stay 0.
  Picture frame(picture.size(), 0);
  // All quads draw into the same frame, so where they overlap the order of the list matters.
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
      // In a picture 4 wide, column 0 takes column 3 and column 1 takes column 2.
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

// True for an empty picture as well, so a caller that needs pixels must check the size.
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
    // Index 1530 in a frame 60 wide is column 30, row 25.
    const size_t column = i % static_cast<size_t>(width), row = i / static_cast<size_t>(width);
    return "target (" + std::to_string(column) + ", " + std::to_string(row) + ") holds " +
           DescribePixel(actual[i]) + ", expected " + DescribePixel(expected[i]);
  }
  return "";
}

void ExpectFacesSharingAnEdge(const SharedEdgeCase& c, int32_t width, int32_t height,
                              size_t frameCount, size_t frame) {
  const Picture picture = CodedPicture(width, height);
  const PlayedAnimation played = PlayAnimation(c.type, width, height, 1, picture);
  // Guards the index below, provided frame lies between 1 and frameCount. A failure leaves only
  // this function, and the caller carries on.
  ASSERT_EQ(played.frames.size(), frameCount);
  const Picture& shown = played.frames[frame - 1];
  EXPECT_EQ(
      FirstCodedDifference(shown, WarpedFrame(picture, width, height, {c.front, c.next}), width),
      "");
  // A column edge is walked down the height, a row edge across the width.
  const int32_t length = c.edgeIsColumn ? height : width;
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t pixel = c.edgeIsColumn ? PixelAt(shown, width, c.edgeLine, i)
                                          : PixelAt(shown, width, i, c.edgeLine);
    SCOPED_TRACE("at " + std::to_string(i) + ": " + DescribePixel(pixel));
    // Only the coordinate across the edge is checked here; the whole-frame comparison above covers
    // the one along it.
    EXPECT_EQ(c.edgeIsColumn ? CodedColumn(pixel) : CodedRow(pixel), c.pictureLine);
  }
}

}  // namespace testing_support
