// Flip, types 1 to 4: the picture turns over like a card about its vertical centre line
// (types 1 and 2) or its horizontal one (types 3 and 4), 7.5 degrees a frame, its back showing
// the picture mirrored. Going out it turns from flat to 187.5 degrees; coming in from 180
// degrees (mirrored, flat) to 360, so the last frame is the picture itself. Frame 12, near
// edge-on, is empty. Everything outside the card is cleared to 0. 25 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CFLIPEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CFLIPEFFECT_H

#include "frame/Animation.h"

class CFlipEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CFLIPEFFECT_H
