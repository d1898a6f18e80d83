// Water wave, type 73. One large drop falls in the middle of the picture and spreads as rings;
// every frame draws the picture refracted and shaded by the water surface, with its alpha
// fading from 250/255 down to 5/255 going out (frame 51 cleared) or rising from 1/58 to 50/58
// coming in (frame 51 the picture itself). Init already draws five warm-up steps into the
// host's buffer. 51 frames.
#ifndef UIANIM_EFFECTS_FILTER_CWAVEEFFECT_H
#define UIANIM_EFFECTS_FILTER_CWAVEEFFECT_H

#include <memory>

#include "effects/filter/Ripple.h"
#include "frame/Animation.h"

class CWaveEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

  // The 16.16 alpha factor of frames 1 to 50.
  static int32_t FrameFactor(uint32_t frame, bool show);

 protected:
  int32_t frameCount = 0;
  std::unique_ptr<RippleState> ripple;
  // Where the surface is not flat.
  RippleBox box{};
};

#endif  // UIANIM_EFFECTS_FILTER_CWAVEEFFECT_H
