// Slide, types 6 to 9: the whole picture moves in or out across one edge in ten steps of a
// tenth of its extent. 11 frames (12 when the extent is not a multiple of 10).
#ifndef UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H

#include "frame/Animation.h"

class CSlideEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  int32_t step = 0;  // pixels moved per frame
};

#endif  // UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H
