// Shrink, type 26: the picture shrinks about the target's centre. Coming in, it starts at
// three times its size and shrinks to its own size on the last frame; going out, it shrinks
// from its own size toward the centre by fractional steps and the last frame leaves the
// target empty. Target pixels around the picture are 0. 10 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CSHRINKEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSHRINKEFFECT_H

#include "frame/Animation.h"
#include "projection/Geometry.h"

class CShrinkEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  // Relies on being called once per frame in order: each frame shrinks the rectangle that the
  // previous one left.
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  RectF rect;  // where the picture's first and last columns and rows are drawn
};

#endif  // UIANIM_EFFECTS_PLANAR_CSHRINKEFFECT_H
