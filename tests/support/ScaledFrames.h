// Checks frames that show a coded picture squeezed or stretched into an axis-aligned
// rectangle of the target (zoom, shrink, push, curtain), by where its source pixels landed.
#ifndef UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H
#define UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H

#include <cstdint>
#include <string>

#include "projection/Geometry.h"
#include "support/TestSupport.h"

namespace testing_support {

// "" when frame (width x height) shows CodedPicture(width, height) with its first and last
// columns and rows on rect's edges: every target pixel more than half a pixel outside rect is
// 0, every one more than half a pixel inside holds the source pixel nearest to its inverse
// image (within rounding), and the rect's corners, where they are whole pixels of the target,
// hold the source's corners. A rect (or picture) of zero width or height must leave the frame
// all 0. Otherwise the first fault, e.g. "target (3, 4) holds ... expected about column 7.5".
std::string ScaledPictureFault(const Picture& frame, int32_t width, int32_t height, RectF rect);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H
