#include "effects/filter/SwirlTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// Angles where an approximation tends to fail: around zero, around every multiple of pi / 4
// (the quadrant boundaries and the zeros of sine and cosine) up to a few hundred turns, a
// dense run over two turns, spread values up to the limit, and the limit itself.
std::vector<double> TrialAngles() {
  std::vector<double> angles = {
      0.0, -0.0, 1e-300, -1e-300, 1e-8, kSwirlTrigLimit, -kSwirlTrigLimit};
  const double quarterPi = std::atan(1.0);
  for (int k = -2000; k <= 2000; ++k) {
    for (double nudge : {0.0, 1e-12, -1e-12, 1e-6, -1e-6}) angles.push_back(k * quarterPi + nudge);
  }
  for (double theta = -7.0; theta <= 7.0; theta += 1.0 / 1024) angles.push_back(theta);
  uint64_t state = 88172645463325252u;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const double unit = static_cast<double>(state >> 11) * 0x1p-53;  // [0, 1)
    angles.push_back((2 * unit - 1) * kSwirlTrigLimit);
  }
  return angles;
}

// The reference: the long double functions where long double is wider, else the library's.
long double ReferenceSine(double theta) {
  return std::sin(static_cast<long double>(theta));
}
long double ReferenceCosine(double theta) {
  return std::cos(static_cast<long double>(theta));
}

double ErrorOf(double value, long double reference) {
  return static_cast<double>(std::fabs(static_cast<long double>(value) - reference));
}

}  // namespace

TEST(SwirlTrig, ScalarApproximationStaysWithinItsBound) {
  for (double theta : TrialAngles()) {
    const SineCosine approximate = ApproximateSineCosine(theta);
    ASSERT_LE(ErrorOf(approximate.sine, ReferenceSine(theta)), kSwirlTrigError) << theta;
    ASSERT_LE(ErrorOf(approximate.cosine, ReferenceCosine(theta)), kSwirlTrigError) << theta;
  }
}

TEST(SwirlTrig, VectorApproximationStaysWithinItsBound) {
  const std::vector<double> angles = TrialAngles();
  for (size_t i = 0; i + 4 <= angles.size(); i += 4) {
    SineCosine lanes[4];
    if (!ApproximateSineCosineAvx2(&angles[i], lanes)) GTEST_SKIP() << "no AVX2";
    for (size_t lane = 0; lane < 4; ++lane) {
      const double theta = angles[i + lane];
      ASSERT_LE(ErrorOf(lanes[lane].sine, ReferenceSine(theta)), kSwirlTrigError) << theta;
      ASSERT_LE(ErrorOf(lanes[lane].cosine, ReferenceCosine(theta)), kSwirlTrigError) << theta;
    }
  }
}

// The margin assumes the library's sine and cosine within kSwirlTrigError of the exact values;
// where it is trusted, check that on the same angles (meaningful where long double is wider).
TEST(SwirlTrig, TrustedLibraryIsAsAccurateAsTheMarginAssumes) {
  if (!kSwirlTrigTrustsLibrary) GTEST_SKIP() << "the library is not trusted here";
  for (double theta : TrialAngles()) {
    ASSERT_LE(ErrorOf(std::sin(theta), ReferenceSine(theta)), kSwirlTrigError) << theta;
    ASSERT_LE(ErrorOf(std::cos(theta), ReferenceCosine(theta)), kSwirlTrigError) << theta;
  }
}

TEST(SwirlTrig, RoundingIsDecidedOnlyAwayFromFloatMidpoints) {
  const double one = 1.0, next = std::nextafter(1.0f, 2.0f);
  const double midpoint = (one + next) / 2;
  const double margin = 0x1p-40;
  const struct {
    double product;
    bool decided;
  } rows[] = {
      {1.0, true},                     // a float itself
      {midpoint, false},               // exactly between two floats
      {midpoint - margin / 2, false},  // the midpoint within the margin above
      {midpoint + margin / 2, false},  // and below
      {midpoint - 4 * margin, true},   // clear of it
      {-midpoint, false},              // the same on the negative side
      {0.0, false},                    // near zero the floats are dense
      {-1.5, true},                    // a float on the negative side
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RoundsToOneFloat(row.product, margin), row.decided) << row.product;
  }
}
