// Damped-spring curves: the displacement of a moving picture, in pixels, as a function of a
// dimensionless curve time t. The curves keep no time of their own; their owner holds t, starts
// it at 0 and moves it on with NextCurveTime once per frame that used the curve.
//
// All arithmetic is single precision: every intermediate is rounded to float before its next
// use, and sqrt, cos and exp are taken of a float argument with the result rounded to float.
#ifndef UIANIM_MOTION_DAMP_H
#define UIANIM_MOTION_DAMP_H

namespace Motion {

// The fields a curve is set up with; the owner overwrites them right after construction and
// never changes them afterwards. Position is the only virtual operation. There is no virtual
// destructor: owners hold and delete the concrete classes.
class CDamp {
 public:
  virtual float Position(float t) const = 0;

  float amplitude;  // peak displacement of the under-damped curve at t = 0
  float damping;    // exponential decay rate per unit of curve time
  float omega;      // angular frequency of the undamped spring; also sets the time step
  float phase;      // phase angle of the under-damped curve, radians

 protected:
  CDamp(float amplitude, float damping, float omega, float phase)
      : amplitude(amplitude), damping(damping), omega(omega), phase(phase) {}
  ~CDamp() = default;
  CDamp(const CDamp&) = default;
  CDamp& operator=(const CDamp&) = default;
};

// amplitude e^(-damping t) cos(sqrt(omega^2 - damping^2) t + phase): overshoots zero and swings
// around it with a shrinking swing. A damping above omega (no user sets one) is taken as the
// limit damping = omega: the curve then decays without swinging instead of turning into NaN.
class CUnderDamp final : public CDamp {
 public:
  CUnderDamp() : CDamp(40.0f, 0.8f, 2.0f, 0.0f) {}
  float Position(float t) const override;
};

// (start + slope t) e^(-damping t): decays toward zero without swinging. amplitude, omega and
// phase do not enter the value (omega still sets the owner's time step).
class CCriticalDamp final : public CDamp {
 public:
  CCriticalDamp() : CDamp(40.0f, 1.0f, 1.0f, 0.0f) {}
  float Position(float t) const override;

  float start = 40.0f;  // displacement at t = 0
  float slope = 40.0f;  // coefficient of t in the linear factor
};

// The curve time of the next frame: float(pi / omega / stepsPerHalfPeriod + t) in double
// precision, pi being its single-precision value and both divisions made before the addition.
// With omega 2 and 6 steps per half period every frame adds pi/12.
float NextCurveTime(const CDamp& curve, float t, float stepsPerHalfPeriod);

}  // namespace Motion

#endif  // UIANIM_MOTION_DAMP_H
