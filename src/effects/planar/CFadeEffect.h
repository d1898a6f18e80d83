// Fade, type 24. Coming in, every frame copies the picture and scales its alpha to n tenths;
// going out, every frame scales the alpha the previous frame left by 1 - n/10, so frame 10 is
// fully transparent with the colour bytes kept. 10 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CFADEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CFADEEFFECT_H

#include "frame/Animation.h"

class CFadeEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // The 16.16 alpha factor of a frame.
  static int32_t FrameFactor(uint32_t frame, bool show);

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CFADEEFFECT_H
