// Door, type 61: the picture's two halves turn like a pair of doors, each about the target's
// outer edge on its side (column 0 and the last column), their inner edges receding into the
// screen, 7.5 degrees a frame. Coming in the doors close from 82.5 degrees (frame 1) to flat
// (frame 12); going out they open from 7.5 degrees to edge-on (frame 12, empty). Everything
// outside the two halves is 0. 12 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CDOOREFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CDOOREFFECT_H

#include "frame/Animation.h"

class CDoorEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CDOOREFFECT_H
