// Trail (zoom blur), type 74. The picture is smeared outward from its centre while it fades:
// going out with 9, 18 and 27 samples per pixel and alpha 230/255, 205/255, 180/255, frame 4
// cleared; coming in with 27, 18, 9 and 0 samples and alpha 180/255 up to 255/255, so frame 4
// is the picture itself. Every frame is drawn afresh from the snapshot. 4 frames.
#ifndef UIANIM_EFFECTS_FILTER_CZOOMBLUREFFECT_H
#define UIANIM_EFFECTS_FILTER_CZOOMBLUREFFECT_H

#include "frame/Animation.h"

class CZoomBlurEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // What a drawn frame does: the samples per pixel and the alpha factor over 255.
  struct FrameStep {
    int32_t samples;
    int32_t alphaNumerator;
  };
  static FrameStep StepOf(uint32_t frame, bool show);

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_FILTER_CZOOMBLUREFFECT_H
