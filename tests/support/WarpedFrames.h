// Expected frames of the effects that warp the whole picture into quads, and comparisons that
// say which source pixel landed where.
#ifndef UIANIM_TESTS_SUPPORT_WARPEDFRAMES_H
#define UIANIM_TESTS_SUPPORT_WARPEDFRAMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "projection/Geometry.h"
#include "support/TestSupport.h"

namespace testing_support {

// The target of width x height pixels cleared to 0, then the whole picture warped into each
// quad in turn with the fill off: what an effect that draws these quads leaves.
Picture WarpedFrame(const Picture& picture, int32_t width, int32_t height,
                    const std::vector<QuadF>& quads);

// The picture with its columns (or rows) in reverse order.
Picture MirroredColumns(const Picture& picture, int32_t width, int32_t height);
Picture MirroredRows(const Picture& picture, int32_t width, int32_t height);

bool AllZero(const Picture& picture);

// "" when the two frames are equal, else the first difference with the source coordinates
// that coded pictures carry, e.g.
// "target (30, 25) holds 0x... (column 27, row 29, alpha 255), expected 0x... (...)".
std::string FirstCodedDifference(const Picture& actual, const Picture& expected, int32_t width);

// The pixel at (column, row) of a width-wide frame.
inline uint32_t PixelAt(const Picture& frame, int32_t width, int32_t column, int32_t row) {
  return frame[static_cast<size_t>(row) * width + column];
}

// Two faces of a solid turning in, at the frame where both show: the front face and the face
// coming round, drawn in this order. The shared edge takes the second face's pixels: its line
// of the picture is named here.
struct SharedEdgeCase {
  uint32_t type;
  QuadF front, next;
  bool edgeIsColumn;    // the shared edge is a target column (else a row)
  int32_t edgeLine;     // that column or row of the target
  int32_t pictureLine;  // the picture's column (or row) it shows
};

// Plays c.type coming in on a coded width x height picture, expects frameCount frames, and
// expects frame `frame` (from 1) to be the two faces warped in order, with the shared edge
// showing c.pictureLine.
void ExpectFacesSharingAnEdge(const SharedEdgeCase& c, int32_t width, int32_t height,
                              size_t frameCount, size_t frame);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_WARPEDFRAMES_H
