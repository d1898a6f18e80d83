/*
 * Evaluates two damped curves at a given time and advances that time, keeping no state between
 * calls.
 */
#include "motion/Damp.h"

#include "motion/FloatMath.h"

namespace Motion {

namespace {

constexpr float kPi = 3.14159265358979323846f;

}  // namespace

float CUnderDamp::Position(float t) const {
  const float square = omega * omega - damping * damping;
  const float swing = square > 0.0f ? SqrtF(square) : 0.0f;
  const float angle = swing * t + phase;
  const float wave = CosF(angle);
  const float exponent = -damping * t;
  const float decay = ExpF(exponent);
  return decay * amplitude * wave;
}

float CCriticalDamp::Position(float t) const {
  const float exponent = -damping * t;
  const float decay = ExpF(exponent);
  // With the default fields at t = 1 this is 80, and the decay e^-1 brings the position to about
  // 29.4.
  const float linear = slope * t + start;
  return decay * linear;
}

float NextCurveTime(const CDamp& curve, float t, float stepsPerHalfPeriod) {
  // A larger omega gives a shorter step; omega must not be 0.
  const double step = static_cast<double>(kPi) / curve.omega / stepsPerHalfPeriod;
  return static_cast<float>(step + t);
}

}  // namespace Motion
