// Triangular prism, types 44 to 47: the picture is on every face of an equilateral prism
// whose front face is the picture; the prism turns by a third of a turn, 7.5 degrees a frame,
// until the next face fills the target: types 44 and 45 turn about the vertical axis (44
// brings the face from the column-0 side, 45 from the side of higher columns), 46 and 47 about
// the horizontal one (46 from the row-0 side, 47 from the side of higher rows). Faces seen
// from behind are skipped; the rest of the target is 0. The first and last frames are the
// picture itself; in and out look the same. 17 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CTRIANGULARPRISMEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CTRIANGULARPRISMEFFECT_H

#include "frame/Animation.h"

class CTriangularprismEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CTRIANGULARPRISMEFFECT_H
