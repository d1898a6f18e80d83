// The perspective-correct quad warp: draws a source rectangle into a target quadrilateral,
// nearest pixel, alpha included, never blended.
//
// Source rectangles have right and bottom inside; destination rectangles have them one past
// the end, and the destination buffer holds exactly that rectangle (its first pixel is the
// rectangle's (left, top), its row length right - left pixels).
#ifndef UIANIM_PROJECTION_WARP_H
#define UIANIM_PROJECTION_WARP_H

#include <cstddef>
#include <cstdint>

#include "projection/Geometry.h"

// Draws the whole picture src of (srcRect.right + 1) x (srcRect.bottom + 1) pixels (srcRect
// starts at (0, 0)) into quad. With fill nonzero the whole destination is first set to
// fillValue. Returns 0, touching nothing, when the quad is twisted or folded; 1 otherwise.
int WarpToQuad(QuadF quad, RectI srcRect, const uint32_t* src, RectI dstRect, uint32_t* dst,
               uint32_t fillValue, int fill);
// The same for the rectangle srcRect of a larger picture whose rows are srcRowPixels long.
int WarpRegionToQuad(QuadF quad, const uint32_t* src, int32_t srcRowPixels, RectI srcRect,
                     RectI dstRect, uint32_t* dst, uint32_t fillValue, int fill);

// WarpToQuad and WarpRegionToQuad into a window of a larger destination: the rows of dstRect
// lie dstRowPixels pixels apart (at least dstRect's width), the first of them at dst. Pixels
// between the rows are never touched; the window receives the bytes that the call without
// a row length gives a buffer of the window alone.
int WarpToQuadWindow(QuadF quad, RectI srcRect, const uint32_t* src, RectI dstRect, uint32_t* dst,
                     ptrdiff_t dstRowPixels, uint32_t fillValue, int fill);
int WarpRegionToQuadWindow(QuadF quad, const uint32_t* src, int32_t srcRowPixels, RectI srcRect,
                           RectI dstRect, uint32_t* dst, ptrdiff_t dstRowPixels, uint32_t fillValue,
                           int fill);

// One region of a source picture and the quad it is drawn into.
struct RegionWarp {
  QuadF quad;
  RectI srcRect;  // right and bottom inside
};

// The bytes of setting the whole destination to fillValue (when fill is nonzero) and then
// calling WarpRegionToQuad without fill for each of the count warps in order, each on top of
// the ones before, all from the picture src with rows of srcRowPixels. Returns how many of the
// quads were accepted.
int WarpRegionsToQuads(const RegionWarp* warps, size_t count, const uint32_t* src,
                       int32_t srcRowPixels, RectI dstRect, uint32_t* dst, uint32_t fillValue,
                       int fill);

// The pieces of the warp, exposed for tests.
struct Segment {
  PointF origin, delta;
};

struct Homography {
  float forward[9] = {};  // a b c / d e f / g h i
  Matrix4 inverse;        // the adjugate, laid out for (x, y, 0, 1) x inverse
};

int SideOfLine(Segment s, PointF p);
bool SameSideOrOn(Segment s, PointF a, PointF b);
bool SegmentsCross(Segment s1, Segment s2);
bool IsDrawableQuad(const QuadF& q);
bool SetRectToQuad(Homography& h, const QuadF& q, RectF r);
void ComputeInverse(Homography& h);

#endif  // UIANIM_PROJECTION_WARP_H
