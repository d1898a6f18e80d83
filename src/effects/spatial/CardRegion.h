// A region of the snapshot drawn as a flat card: the patch flip, the scatter and the door move
// parts of the picture one by one, each turned or moved by its own camera and warped straight
// into the target on top of what the target already holds.
#ifndef UIANIM_EFFECTS_SPATIAL_CARDREGION_H
#define UIANIM_EFFECTS_SPATIAL_CARDREGION_H

#include <array>
#include <cstdint>

#include "effects/spatial/TurnFrame.h"
#include "frame/Animation.h"
#include "projection/Geometry.h"

struct CardRegion {
  RectF rect;    // the card in picture coordinates, right and bottom its last column and row
  PointF pivot;  // the point the camera turns the card about
  RectI source;  // the region of the snapshot drawn into the card (right and bottom inside)
};

// The four quarters of a width x height picture, in the order (first rows, first columns),
// (first rows, last columns), (last rows, first columns), (last rows, last columns). Each
// turns about its own centre. With odd sizes the quarters of the last columns (rows) hold
// one column (row) more.
std::array<CardRegion, 4> QuarterPatches(int32_t width, int32_t height);

// Projects the card with camera and warps its region of the item's snapshot into the frame's
// target, on top of the cards drawn before (a refused quad draws nothing).
void DrawCard(WarpsOnEmptyTarget& target, const CardRegion& card, const Camera& camera);

#endif  // UIANIM_EFFECTS_SPATIAL_CARDREGION_H
