// Straight motions shared by the slides: the picture, or a band of it, moves along one axis
// toward one side, and each frame draws what of it lies inside the target.
#ifndef UIANIM_EFFECTS_PLANAR_SLIDEMOTION_H
#define UIANIM_EFFECTS_PLANAR_SLIDEMOTION_H

#include <cstdint>

#include "frame/Animation.h"

// Columns: the picture moves along its rows, from column to column. Rows: from row to row.
enum class SlideAxis { Columns, Rows };

struct SlideDirection {
  SlideAxis axis;
  int32_t toward;  // +1 toward the last column or row, -1 toward column or row 0
};

// The slide's other direction on the same axis.
inline SlideDirection Reversed(SlideDirection direction) {
  return {direction.axis, -direction.toward};
}

// A run of positions across the motion (rows for a motion along columns, columns for one
// along rows), [first, end); the band keeps its place while it moves.
struct CrossBand {
  int32_t first;
  int32_t end;
};

// The picture's extent along the axis (the travel of a slide) and across it.
int32_t ExtentAlong(const AnimationItem& item, SlideAxis axis);
int32_t ExtentAcross(const AnimationItem& item, SlideAxis axis);
CrossBand WholeCrossBand(const AnimationItem& item, SlideAxis axis);

// Copies the band of the picture moved by displacement pixels toward direction.toward (the
// other way when negative) into the target; what leaves the target is dropped, and target
// pixels it does not cover are left as they are.
void DrawDisplaced(const AnimationItem& item, SlideDirection direction, int64_t displacement,
                   CrossBand band);

// Copies the band of a slide that has moved by moved pixels toward direction.toward. Coming
// in, that is the part that has entered across the opposite edge; going out, the part still
// inside. moved is taken as the whole travel when it is larger: the picture then lies in
// place (coming in) or has left (going out).
void DrawSlideStep(const AnimationItem& item, SlideDirection direction, bool comingIn,
                   int64_t moved, CrossBand band);

// The same two draws on a band that is cleared first (the band emptied, then the draw above):
// the pixels the picture does not cover become 0, each pixel of the band written once.
void PaintDisplaced(const AnimationItem& item, SlideDirection direction, int64_t displacement,
                    CrossBand band);
void PaintSlideStep(const AnimationItem& item, SlideDirection direction, bool comingIn,
                    int64_t moved, CrossBand band);

#endif  // UIANIM_EFFECTS_PLANAR_SLIDEMOTION_H
