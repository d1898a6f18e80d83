// Damped slide, types 64 to 71: the picture moves along both axes (64 to 67, corners) or one
// (68 to 71, edges) with a speed that falls off exponentially (the critical curve). Coming in,
// it starts displaced toward a corner or side and travels back to its place; going out, it
// travels from its place into a corner or side. 64: the corner of column 0 and row 0, both
// ways; 65: last column and row 0; 66: column 0 and last row; 67: last column and last row.
// 68: in from the last-column side, out toward column 0; 69 the reverse; 70: in from the
// row-0 side, out toward the last row; 71 the reverse. Frame count: until both offsets reach
// 0 or the curve falls below one pixel (24 frames for 400 x 400, 27 for 800 x 600).
// On a picture much longer one way than the other, an offset that falls below 0 (late) or
// beyond the picture (early) draws as 0 or as the whole extent along its axis.
#ifndef UIANIM_EFFECTS_PLANAR_CDAMPSLIDEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CDAMPSLIDEEFFECT_H

#include <memory>

#include "frame/Animation.h"
#include "motion/Damp.h"

class CDampSlideEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  float curveTime = 0.0f;
  std::unique_ptr<Motion::CCriticalDamp> curve;
  float stepsPerHalfPeriod = 6.0f;
  float aspect = 0.0f;  // width / height
};

#endif  // UIANIM_EFFECTS_PLANAR_CDAMPSLIDEEFFECT_H
