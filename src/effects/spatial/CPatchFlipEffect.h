// Patch flip, type 56: the picture is cut into four quarters and each turns half a turn about
// its own centre line, the first-rows/first-columns and last-rows/last-columns quarters about a
// horizontal line, the other two about a vertical one, 7.5 degrees a frame. Going out the
// quarters turn from nearly flat (frame 1) through edge-on (frame 12) to flat and mirrored in
// place (frame 24); coming in they turn from nearly flat and mirrored through edge-on to the
// picture itself. Everything outside the quarters is 0. 24 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CPATCHFLIPEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CPATCHFLIPEFFECT_H

#include "frame/Animation.h"

class CPatchFlipEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CPATCHFLIPEFFECT_H
