// Scatter, type 63: the picture is cut into four quarters that slide diagonally away from its
// centre, each toward its own corner, about a twelfth of the picture's size a frame. Going out
// they fly apart until frame 6, where only slivers in the corners may be left; coming in they
// fly together from five steps apart to the picture itself on frame 6. Everything outside the
// quarters is 0. 6 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CSCATTEREFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CSCATTEREFFECT_H

#include "frame/Animation.h"

class CScatterEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  // The move of each quarter for one step, in the order of the quarters: columns -sx, +sx,
  // -sx, +sx and rows -sy, -sy, +sy, +sy.
  int32_t patchOffsetX[4] = {};
  int32_t patchOffsetY[4] = {};
};

#endif  // UIANIM_EFFECTS_SPATIAL_CSCATTEREFFECT_H
