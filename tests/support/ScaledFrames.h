// Checks frames that show a coded picture squeezed or stretched into an axis-aligned
// rectangle of the target (zoom, shrink, push, curtain), by where its source pixels landed.
#ifndef UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H
#define UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H

#include <cstdint>
#include <string>
#include <vector>

#include "frame/Animation.h"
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

// Expects got to be want, edge by edge.
void ExpectRect(const RectF& got, const RectF& want);

// The rectangle of an effect of type `type` (Effect, which exposes it as Rect()) after Init,
// then after each frame, driving the effect directly on a coded picture.
template <typename Effect>
std::vector<RectF> RectsOfEveryFrame(uint32_t type, int32_t width, int32_t height, bool show) {
  Picture snapshot = CodedPicture(width, height), pixels(snapshot.size());
  AnimationItem item{};
  item.param = AnimationParam{1, 0, 0, width, height, pixels.data(), type, 1, show ? 1 : 0};
  item.snapshot = snapshot.data();
  Effect effect;
  effect.Init(item);
  std::vector<RectF> rects = {effect.Rect()};
  for (item.frame = 1; !item.finished && item.frame <= 20; ++item.frame) {
    effect.DrawFrame(item);
    rects.push_back(effect.Rect());
  }
  return rects;
}

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_SCALEDFRAMES_H
