// Dissolve, type 42. Frames 1 to 7 each reveal (coming in: copied from the picture onto a
// cleared target) or hide (going out: alpha set to 0) one eighth of the pixels, chosen at
// random among those not yet changed; frame 8 completes the picture or clears it. 8 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H

#include <vector>

#include "frame/Animation.h"

class CDissolveEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  // Draws pixel indices until one not yet marked comes up, marks it and returns it.
  int32_t PickUnmarkedPixel();
  // The same steps as count calls of PickUnmarkedPixel, each followed by change(index). The
  // random values are drawn in blocks, the marks tested and set in their bit form, and the
  // pixels changed afterwards in memory order.
  template <class Change>
  void ChangeUnmarkedPixelsFast(int32_t count, Change change);
  // The picks of count steps, in markWords only.
  void MarkPixelsFast(int32_t count);

  int32_t frameCount = 0;
  std::vector<uint8_t> marks;       // 1 once a pixel was changed by a random step
  std::vector<uint64_t> markWords;  // the fast path's bit form of marks, made each frame
  int32_t pixelCount = 0;
  int32_t pixelsPerFrame = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H
