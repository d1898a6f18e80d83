/*
 * Maps the item's whole snapshot onto a rectangle by way of a quad.
 */
#include "effects/planar/RectWarp.h"

#include "projection/Warp.h"

RectF PictureRectOf(const AnimationItem& item) {
  return {0, 0, static_cast<float>(item.width() - 1), static_cast<float>(item.height() - 1)};
}

RectF Inflated(RectF r, float dx, float dy) {
  return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

void DrawSnapshotInRect(const AnimationItem& item, RectF rect) {
  const int32_t w = item.width(), h = item.height();
  // The source rectangle names the last column and row, the target one the full width and height.
  WarpToQuad(QuadFromRect(rect), RectI{0, 0, w - 1, h - 1}, item.snapshot, RectI{0, 0, w, h},
             item.pixels(), 0, 1);
}
