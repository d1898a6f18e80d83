// Blur fade, type 72. Going out, the picture blurs with a radius growing from 0 to 8 while its
// alpha falls from 255/255 to 215/255, and frame 10 is cleared; coming in, the radius shrinks
// from 9 to 1 while the alpha rises from 205/255 to 245/255, and frame 10 is the picture
// itself. Every frame is drawn afresh from the snapshot. 10 frames.
#ifndef UIANIM_EFFECTS_FILTER_CBLUREFFECT_H
#define UIANIM_EFFECTS_FILTER_CBLUREFFECT_H

#include "frame/Animation.h"

class CBlurEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // What a frame before the last draws: the blur radius and the alpha factor over 255.
  struct FrameStep {
    int32_t radius;
    int32_t alphaNumerator;
  };
  static FrameStep StepOf(uint32_t frame, bool show);

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_FILTER_CBLUREFFECT_H
