// Zoom, type 25: the picture grows about the target's centre. Coming in, it starts as the
// middle fifth of the target and grows to its own size on the last frame; going out, it grows
// from its own size past the target's edges to three times its size, the last frame showing
// its middle third. Target pixels around the picture are 0. 10 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CZOOMEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CZOOMEFFECT_H

#include "frame/Animation.h"
#include "projection/Geometry.h"

class CZoomEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  // Relies on being called once per frame in order: each frame grows the rectangle that the
  // previous one left.
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  RectF rect;  // where the picture's first and last columns and rows are drawn
};

#endif  // UIANIM_EFFECTS_PLANAR_CZOOMEFFECT_H
