// Pieces shared by the effects that turn the picture in space: the picture rectangle, the
// camera of one frame, the half depth of a box and the warp of the snapshot into the target.
//
// Every effect here projects the whole picture (0, 0, W - 1, H - 1) and warps the whole
// snapshot into the target's (0, 0, W, H); they differ only in the rotation and the builder.
#ifndef UIANIM_EFFECTS_SPATIAL_TURNFRAME_H
#define UIANIM_EFFECTS_SPATIAL_TURNFRAME_H

#include <cstdint>

#include "frame/Animation.h"
#include "projection/Geometry.h"
#include "projection/Warp.h"

enum class TurnAxis { kX, kY };

// The picture rectangle of the item: right and bottom are its last column and row.
RectF PictureRect(const AnimationItem& item);

// A default camera (eye (0, 0, 1000, 1)) whose transform is reset and then turned by angle
// (radians) about axis.
Camera TurnedCamera(TurnAxis axis, float angle);

// Half the picture's extent across the axis of a turn: (right - left) x 0.5 for turns about Y,
// (bottom - top) x 0.5 for turns about X, as a float.
float HalfExtent(RectF picture, TurnAxis axis);

// Whether a face's quad shows its front side: the picture's top edge runs toward higher
// columns (turns about Y) or its left edge toward higher rows (turns about X). Strict, so a
// face whose two corners coincide after rounding counts as turned away.
bool ShowsFront(TurnAxis axis, const QuadF& quad);

// One type of an effect that turns a solid by sign x (k - 1) x pi / 24 on frame k and shows
// two of its faces, drawn in this order (the second covers the first where both land).
struct SolidTurn {
  uint32_t type;
  TurnAxis axis;
  int32_t sign;
  int32_t faces[2];
};

// The row of type in a table of four; the first row for a type the table lacks.
const SolidTurn& FindSolidTurn(const SolidTurn (&table)[4], uint32_t type);

// The camera of frame k of a solid turn.
Camera SolidTurnCamera(const SolidTurn& turn, uint32_t frame);

// Warps the item's whole snapshot into quad of the item's target. Returns the warp's result.
int WarpSnapshot(const AnimationItem& item, const QuadF& quad, uint32_t fillValue, int fill);

// The warps of one frame that starts from an empty target (every pixel 0) and draws parts of
// the snapshot on top of each other, each warp without fill.
//
// With the fast paths on, the warps are gathered and drawn together by WarpRegionsToQuads with
// its fill of 0: the bytes of clearing first and then warping without fill, in one pass over
// the target band by band instead of a clear and a pass per warp (the snapshot never shares
// memory with the target). With the fast paths off, the target is cleared up front and every
// warp draws at once, without fill.
class WarpsOnEmptyTarget {
 public:
  explicit WarpsOnEmptyTarget(const AnimationItem& item);
  WarpsOnEmptyTarget(const WarpsOnEmptyTarget&) = delete;
  WarpsOnEmptyTarget& operator=(const WarpsOnEmptyTarget&) = delete;

  const AnimationItem& item() const { return frameItem; }
  // The whole snapshot into quad.
  void Warp(const QuadF& quad);
  // The region source (right and bottom inside) of the snapshot into quad.
  void WarpRegion(const QuadF& quad, RectI source);
  // Draws what is gathered and empties the target if nothing has. Call once, after the frame's
  // last warp.
  void Finish();

 private:
  // The most warps of a frame gathered before they are drawn.
  static constexpr size_t kMostGathered = 8;

  void DrawGathered();

  const AnimationItem& frameItem;
  bool gathers;  // the fast paths' way
  bool emptied;
  RegionWarp gathered[kMostGathered];
  size_t gatheredCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_TURNFRAME_H
