// Shared by the planar effects that squeeze or stretch the whole picture into a rectangle of
// the target (zoom, shrink, push, curtain): the rectangle names where the picture's first and
// last columns and rows land, in target pixel coordinates, and may be fractional or reach
// beyond the target.
#ifndef UIANIM_EFFECTS_PLANAR_RECTWARP_H
#define UIANIM_EFFECTS_PLANAR_RECTWARP_H

#include "frame/Animation.h"
#include "projection/Geometry.h"

// (0, 0, W - 1, H - 1): the picture at its own size.
RectF PictureRectOf(const AnimationItem& item);

// r grown by dx on the left and right and dy on the top and bottom (shrunk for negative
// steps), in float.
RectF Inflated(RectF r, float dx, float dy);

// The item's snapshot drawn into rect in the item's pixels; every target pixel outside it
// becomes 0. A rectangle of zero width or height leaves the whole target 0.
void DrawSnapshotInRect(const AnimationItem& item, RectF rect);

#endif  // UIANIM_EFFECTS_PLANAR_RECTWARP_H
