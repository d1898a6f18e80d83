// Whirlpool, type 62. The picture twists into a whirlpool of strength 0.9 down to 0 coming in
// (frame 10 the picture itself) and 0 up to 0.9 going out, frame 11 cleared. The target is
// cleared every frame; pixels whose source falls outside the picture stay cleared. 10 frames
// coming in, 11 going out.
#ifndef UIANIM_EFFECTS_FILTER_CWHIRLPOOLEFFECT_H
#define UIANIM_EFFECTS_FILTER_CWHIRLPOOLEFFECT_H

#include "effects/filter/Swirl.h"
#include "frame/Animation.h"

class CWhirlPoolEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

  // The swirl strength of a frame that draws.
  static float StrengthOf(uint32_t frame, bool show);

 protected:
  int32_t frameCount = 0;
  // The arctangents of the picture's pixels, for the fast path; empty when fast paths were off
  // at Init.
  SwirlAngles angles;
};

#endif  // UIANIM_EFFECTS_FILTER_CWHIRLPOOLEFFECT_H
