// Cube, types 30 to 33: the picture is on every face of a box seen from outside, which turns
// by a quarter turn, 7.5 degrees a frame, until the neighbouring face fills the target: type
// 30 brings the face on the side of higher columns, 31 the column-0 side, 32 the row-0 side,
// 33 the side of higher rows. Faces seen from behind are skipped; the rest of the target is
// 0. The first and last frames are the picture itself; in and out look the same. 13 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CCUBEEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CCUBEEFFECT_H

#include "frame/Animation.h"

class CCubeEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CCUBEEFFECT_H
