// Noise, type 29. Every frame copies the picture and adds one random grey value to the three
// colour bytes of each pixel (wrapping, alpha kept). The strength is 100 - 4n coming in (the
// last frame is the picture itself) and 4n going out. 25 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CNOISEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CNOISEEFFECT_H

#include "frame/Animation.h"

class CNoiseEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  int32_t noiseAmplitude = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CNOISEEFFECT_H
