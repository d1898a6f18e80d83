// Soft wipe, types 34 to 37: the wipe of types 16 to 19 (34 as 16, 35 as 17, 36 as 18, 37 as
// 19) whose band of the current frame carries a linear opacity ramp, opaque next to the
// visible picture and nearly transparent next to the empty part. Coming in, each frame first
// makes the previous band fully opaque, so the last frame ends with its ramp still in place;
// going out, each frame clears the previous band and ramps its own, and the last frame clears
// the whole target. 10 frames, 11 when the travel is not a multiple of 10.
#ifndef UIANIM_EFFECTS_PLANAR_CGRADUALERASEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CGRADUALERASEEFFECT_H

#include "effects/planar/CScanEffect.h"

class CGradualEraseEffect : public CScanEffect {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // The alpha factor of the line t lines into a band (t = 0 at its first line), given
  // inverseStep: t x inverseStep, or 1 minus that, formed in double and rounded to float.
  static float RampFactor(int32_t t, float inverseStep, bool rising);

 protected:
  // Scales the alpha of each line of band by its ramp factor.
  void ApplyRamp(AnimationItem& item, const Sweep& sweep, const Band& band) const;
  // The same for a band of columns, row by row.
  void ApplyColumnRampFast(AnimationItem& item, const Band& band, bool rising) const;

  float inverseStep = 0;  // 1 / step, the slope of the ramp; infinite when step is 0
  int32_t prevBandStart = 0;
  int32_t prevBandEnd = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CGRADUALERASEEFFECT_H
