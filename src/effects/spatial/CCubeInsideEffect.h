// Inside cube, types 48 to 51: the eye looks into an open box whose back wall holds the
// picture at its own size; the box turns by a quarter turn, 7.5 degrees a frame, until a side
// wall (also carrying the picture) lies where the back wall was: type 48 brings the wall on
// the side of higher columns, 49 the column-0 side, 50 the row-0 side, 51 the side of higher
// rows. Both walls are always drawn, the side wall last; the rest of the target is 0. The
// last frame is the picture itself; in and out look the same. 13 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CCUBEINSIDEEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CCUBEINSIDEEFFECT_H

#include "frame/Animation.h"

class CCubeInsideEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CCUBEINSIDEEFFECT_H
