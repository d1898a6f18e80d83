/*
 * Checks the two damping curves and the time step that drives them against printed tables, exact
 * start values and closed formulas. Small builders fill in a curve's public fields, and most tests
 * then walk it by feeding each time back into NextCurveTime, so float rounding builds up just as
 * it does in frame-by-frame use. The tests share no state and can run in any order.
 */
#include "motion/Damp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Two decimals hide differences in the last bits of a float, so the tables compare as plain text.
std::string TwoDecimals(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The curve at t = k pi/12, k = 0, 1, ..., with t advanced frame by frame as its users do.
std::vector<std::string> PrintedValues(const Motion::CDamp& curve, int count) {
  std::vector<std::string> values;
  float t = 0.0f;
  for (int k = 0; k < count; ++k) {
    values.push_back(TwoDecimals(curve.Position(t)));
    t = Motion::NextCurveTime(curve, t, 6.0f);
  }
  return values;
}

Motion::CUnderDamp UnderDamp(float amplitude, float damping, float omega, float phase) {
  Motion::CUnderDamp curve;
  curve.amplitude = amplitude;
  curve.damping = damping;
  curve.omega = omega;
  curve.phase = phase;
  return curve;
}

// Omega does not enter the position of this curve; it only sets the time step. The value 2 gives
// the same pi/12 step as the under-damped tables, where the constructed value 1 would double it.
Motion::CCriticalDamp CriticalDamp(float damping, float start, float slope) {
  Motion::CCriticalDamp curve;
  curve.damping = damping;
  curve.omega = 2.0f;
  curve.start = start;
  curve.slope = slope;
  return curve;
}

}  // namespace

TEST(MotionCurves, ConstructionValues) {
  const Motion::CUnderDamp under;
  EXPECT_EQ(under.amplitude, 40.0f);
  EXPECT_EQ(under.damping, 0.8f);
  EXPECT_EQ(under.omega, 2.0f);
  EXPECT_EQ(under.phase, 0.0f);
  const Motion::CCriticalDamp critical;
  EXPECT_EQ(critical.amplitude, 40.0f);
  EXPECT_EQ(critical.damping, 1.0f);
  EXPECT_EQ(critical.omega, 1.0f);
  EXPECT_EQ(critical.phase, 0.0f);
  EXPECT_EQ(critical.start, 40.0f);
  EXPECT_EQ(critical.slope, 40.0f);
}

// The curve is amplitude * exp(-damping * t) * cos(sqrt(omega^2 - damping^2) * t + phase). At t =
// 0.2618 that is 80 * 0.790 * 0.893 = 56.42, the second entry.
TEST(MotionCurves, UnderDampSwingsThroughItsCheckingValues) {
  const std::vector<std::string> expected = {
      "80.00",  "56.42", "29.65", "6.60", "-9.20", "-17.09", "-18.37", "-15.24",
      "-10.03", "-4.64", "-0.28", "2.50", "3.70",  "3.66",   "2.85",   "1.74"};
  EXPECT_EQ(PrintedValues(UnderDamp(80.0f, 0.9f, 2.0f, 0.0f), 16), expected);
}

// With slope 0 each entry is the one before times exp(-0.9 * pi/12), about 0.790: 400.00, 316.03,
// 249.69.
TEST(MotionCurves, CriticalDampDecaysThroughItsCheckingValues) {
  const std::vector<std::string> expected = {
      "400.00", "316.03", "249.69", "197.28", "155.86", "123.15", "97.30", "76.87",
      "60.73",  "47.99",  "37.91",  "29.95",  "23.67",  "18.70",  "14.77", "11.67"};
  EXPECT_EQ(PrintedValues(CriticalDamp(0.9f, 400.0f, 0.0f), 16), expected);
}

// The step is pi / omega / 6, so with omega 2 it is 3.1415927 / 12 = 0.2617994.
TEST(MotionCurves, TimeStepIsPiOverTwelveWithOmegaTwo) {
  const Motion::CUnderDamp curve = UnderDamp(80.0f, 0.9f, 2.0f, 0.0f);
  EXPECT_EQ(Motion::NextCurveTime(curve, 0.0f, 6.0f), 0.2617994f);
  // The step is formed in double and added before the one rounding to float.
  const float t = 1.0f;
  EXPECT_EQ(Motion::NextCurveTime(curve, t, 6.0f),
            static_cast<float>(static_cast<double>(3.1415927f) / 2.0 / 6.0 + 1.0));
}

// Exact comparison is justified because at t = 0 the exponential and the cosine are both exactly
// 1.
TEST(MotionCurves, StartValuesAreExact) {
  for (float amplitude : {80.0f, 13.37f, 0.0f, 53687090.0f}) {
    EXPECT_EQ(UnderDamp(amplitude, 0.9f, 2.0f, 0.0f).Position(0.0f), amplitude);
  }
  for (float start : {400.0f, 692.82031f, 1.0f}) {
    EXPECT_EQ(CriticalDamp(0.9f, start, 0.0f).Position(0.0f), start);
  }
}

TEST(MotionCurves, ZeroAmplitudeStaysZero) {
  const Motion::CUnderDamp curve = UnderDamp(0.0f, 0.9f, 2.0f, 0.0f);
  float t = 0.0f;
  for (int k = 0; k < 40; ++k, t = Motion::NextCurveTime(curve, t, 6.0f)) {
    // The cosine turns negative along the way and can make the product -0.0, which still compares
    // equal to 0.
    EXPECT_EQ(curve.Position(t), 0.0f) << "t " << t;
  }
}

// Damping equal to omega has no swing left; damping above omega (never set by the library)
// is taken as that limit rather than the root of a negative number.
TEST(MotionCurves, UnderDampWithoutSwingDecaysMonotonically) {
  for (float damping : {2.0f, 2.5f}) {
    SCOPED_TRACE("damping " + std::to_string(damping));
    const Motion::CUnderDamp curve = UnderDamp(50.0f, damping, 2.0f, 0.5f);
    float t = 0.0f;
    float previous = curve.Position(0.0f);
    // The phase still counts at t = 0, so the curve starts at 50 * cos(0.5), about 43.88, and not
    // at the amplitude.
    EXPECT_FLOAT_EQ(previous, 50.0f * std::cos(0.5f));
    for (int k = 1; k < 30; ++k) {
      t = Motion::NextCurveTime(curve, t, 6.0f);
      const float value = curve.Position(t);
      ASSERT_FALSE(std::isnan(value));
      // Without a swing the cosine stays fixed at cos(phase), and only the exponential changes
      // with time.
      EXPECT_FLOAT_EQ(value, static_cast<float>(50.0 * std::exp(-damping * t) * std::cos(0.5)));
      EXPECT_LE(value, previous);
      previous = value;
    }
  }
}

TEST(MotionCurves, CriticalDampWithSlopeZeroIsAPureExponential) {
  const Motion::CCriticalDamp curve = CriticalDamp(0.9f, 400.0f, 0.0f);
  float t = 0.0f;
  float previous = curve.Position(t);
  for (int k = 1; k < 16; ++k) {
    t = Motion::NextCurveTime(curve, t, 6.0f);
    const float value = curve.Position(t);
    // The ratio of neighbouring values is the same at every step; the tolerance covers the
    // rounding of t and of both floats.
    EXPECT_NEAR(value / previous, std::exp(-0.9 * 3.14159265 / 12), 1e-5);
    previous = value;
  }
}

// The position is (start + slope * t) * exp(-damping * t). At t = 1 the factor is 40 + 40 = 80,
// and at t = 2.5 it is 40 + 100 = 140.
TEST(MotionCurves, CriticalDampSlopeAddsALinearFactor) {
  const Motion::CCriticalDamp curve = CriticalDamp(1.0f, 40.0f, 40.0f);
  EXPECT_FLOAT_EQ(curve.Position(1.0f), static_cast<float>(80.0 * std::exp(-1.0)));
  EXPECT_FLOAT_EQ(curve.Position(2.5f), static_cast<float>(140.0 * std::exp(-2.5)));
}
