// Inertia slide, types 20 to 23: the picture slides in or out at constant speed like the plain
// slide (20 toward column 0, 21 toward the last column, 22 toward the last row, 23 toward row
// 0, both ways). Coming in, it then carries on one more step past its place and swings back
// and forth around it with a shrinking swing (the under-damped curve) until the swing would
// repeat its whole-pixel displacement. Going out: 11 frames (12 when the extent along the
// motion is not a multiple of 10). Coming in: as many again as the swing takes, 13 more for
// an 800-pixel extent.
#ifndef UIANIM_EFFECTS_PLANAR_CINERTIASLIDEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CINERTIASLIDEEFFECT_H

#include <memory>

#include "effects/planar/CSlideEffect.h"
#include "motion/Damp.h"

class CInertiaSlideEffect : public CSlideEffect {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  // The frames after the entry, coming in: the picture displaced by the curve. Painted: on a
  // target not cleared before, clearing what the picture leaves uncovered.
  void DrawSwing(AnimationItem& item, SlideDirection direction, bool painted);

  float curveTime = 0.0f;
  std::unique_ptr<Motion::CUnderDamp> curve;
  float stepsPerHalfPeriod = 6.0f;
};

#endif  // UIANIM_EFFECTS_PLANAR_CINERTIASLIDEEFFECT_H
