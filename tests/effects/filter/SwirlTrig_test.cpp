// The whirlpool's series for Mf cos theta and Mf sin theta: its error bound and margin against
// the library's exact functions on dense samples, the same bits in vector lanes, and the
// decision of source pixels, which must agree with the exact functions wherever it decides.
#include "effects/filter/SwirlTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "raster/CpuFeatures.h"
#include "raster/ElementaryMath.h"
#include "support/RandomSequence.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using testing_support::RandomSequence;

// The seed of the sampled tests' sequences.
constexpr uint64_t kSampleSeed = 2463534242u;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;

// Angles where the series or its reduction are at their worst: the ends of the half-turn
// remainder (odd multiples of pi/2) on both sides, multiples of pi, dense samples of small and
// large angles, the reduction's limit, tiny angles and zeros.
std::vector<double> HardAngles() {
  RandomSequence sequence(kSampleSeed);
  std::vector<double> angles = {0.0, -0.0, 0x1p-1074, -0x1p-30, 1e-300};
  for (int i = 0; i < 200000; ++i) angles.push_back(sequence.Uniform(-8, 8));
  for (int i = 0; i < 100000; ++i)
    angles.push_back(sequence.Uniform(-kSwirlTrigLimit, kSwirlTrigLimit));
  for (int i = 0; i < 50000; ++i) angles.push_back(sequence.Uniform(-4096, 4096));
  for (int k = -20000; k <= 20000; ++k) {
    for (double offset : {0.0, 1e-12, -1e-12, 1e-6, -1e-6}) {
      angles.push_back(k * (kPi / 2) + offset);
    }
  }
  for (int i = 0; i < 20000; ++i) {
    const double k = std::floor(sequence.Uniform(-kSwirlTrigLimit / kPi, kSwirlTrigLimit / kPi));
    angles.push_back((k + 0.5) * kPi);
    angles.push_back(std::nextafter((k + 0.5) * kPi, kInf));
  }
  for (double edge : {kSwirlTrigLimit, -kSwirlTrigLimit}) {
    double angle = edge;
    for (int i = 0; i < 8; ++i, angle = std::nextafter(angle, 0.0)) angles.push_back(angle);
  }
  return angles;
}

TEST(SwirlTrig, TurnStaysWithinItsBoundOfTheExactFunctions) {
  // The library's functions are within 0.51 ulp, below 2^-53, of the exact values.
  double worst = 0, worstAngle = 0;
  for (double theta : HardAngles()) {
    double u, v;
    ApproximateTurn(1.0, theta, u, v);
    const SineCosine exact = SineAndCosine(theta);
    const double error = std::max(std::fabs(u - exact.cosine), std::fabs(v - exact.sine)) + 0x1p-53;
    if (error > worst) worst = error, worstAngle = theta;
    ASSERT_LE(error, kSwirlTrigError) << std::hexfloat << theta;
  }
  std::printf("series: worst error 2^%.2f at %a (bound 2^%.0f)\n", std::log2(worst), worstAngle,
              std::log2(kSwirlTrigError));
}

// The margin's promise: the exact product, fl(Mf x Cosine(theta)), lies within
// [fl(Pa - m), fl(Pa + m)] for the series' product Pa, and likewise for the sine.
TEST(SwirlTrig, MarginHoldsTheExactProducts) {
  RandomSequence sequence(kSampleSeed);
  for (double theta : HardAngles()) {
    const float radius = static_cast<float>(sequence.Uniform(0x1p-20, 3));
    double u, v;
    ApproximateTurn(static_cast<double>(radius), theta, u, v);
    const SineCosine exact = SineAndCosine(theta);
    const double margin = radius * kSwirlMargin;
    const double exactU = radius * exact.cosine, exactV = radius * exact.sine;
    ASSERT_TRUE(u - margin <= exactU && exactU <= u + margin) << std::hexfloat << theta;
    ASSERT_TRUE(v - margin <= exactV && exactV <= v + margin) << std::hexfloat << theta;
  }
}

// ---------------------------------------------------------------------------------------
// The vector lanes give the scalar bits.

typedef double TwoLanes __attribute__((vector_size(16)));
typedef double FourLanes __attribute__((vector_size(32)));
typedef double EightLanes __attribute__((vector_size(64)));

template <class V>
void TurnLanes(const double* radius, const double* theta, double* u, double* v) {
  V radii, angles, us, vs;
  std::memcpy(&radii, radius, sizeof radii);
  std::memcpy(&angles, theta, sizeof angles);
  ApproximateTurn(radii, angles, us, vs);
  std::memcpy(u, &us, sizeof us);
  std::memcpy(v, &vs, sizeof vs);
}

#if defined(UIANIM_RASTER_AVX2)
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void TurnLanesAvx2(const double* radius,
                                                                      const double* theta,
                                                                      double* u, double* v) {
  TurnLanes<FourLanes>(radius, theta, u, v);
}
#endif
#if defined(UIANIM_RASTER_AVX512)
UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void TurnLanesAvx512(const double* radius,
                                                                          const double* theta,
                                                                          double* u, double* v) {
  TurnLanes<EightLanes>(radius, theta, u, v);
}
#endif

bool SameDouble(double a, double b) {
  return (a != a && b != b) || std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SwirlTrig, VectorLanesGiveTheScalarBits) {
  std::vector<double> angles = HardAngles();
  for (double special : {kInf, -kInf, kNaN, 1e300, -0x1p21}) angles.push_back(special);
  while (angles.size() % 8) angles.push_back(1.0);
  RandomSequence sequence(kSampleSeed);
  std::vector<double> radii(angles.size());
  for (double& radius : radii) radius = static_cast<float>(sequence.Uniform(0, 3));
  const bool avx2 = ProcessorSupportsAvx2(), avx512 = ProcessorSupportsAvx512();
  for (size_t i = 0; i < angles.size(); i += 8) {
    double u[3][8], v[3][8];
    for (size_t k = 0; k < 8; k += 2)
      TurnLanes<TwoLanes>(&radii[i + k], &angles[i + k], u[0] + k, v[0] + k);
#if defined(UIANIM_RASTER_AVX2)
    if (avx2) {
      TurnLanesAvx2(&radii[i], &angles[i], u[1], v[1]);
      TurnLanesAvx2(&radii[i + 4], &angles[i + 4], u[1] + 4, v[1] + 4);
    }
#endif
#if defined(UIANIM_RASTER_AVX512)
    if (avx512) TurnLanesAvx512(&radii[i], &angles[i], u[2], v[2]);
#endif
    for (size_t lane = 0; lane < 8; ++lane) {
      double scalarU, scalarV;
      ApproximateTurn(radii[i + lane], angles[i + lane], scalarU, scalarV);
      const bool done[3] = {true, avx2, avx512};
      for (int code = 0; code < 3; ++code) {
        if (!done[code]) continue;
        ASSERT_TRUE(SameDouble(u[code][lane], scalarU) && SameDouble(v[code][lane], scalarV))
            << "lanes " << code << ", " << std::hexfloat << angles[i + lane];
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// Decisions.

// The source of (radius, theta) through the exact functions, as the plain path finds it: its
// index, or -1 when it lies outside.
int64_t ExactSource(const SwirlFrame& frame, float radius, double theta) {
  const SineCosine turn = SineAndCosine(theta);
  size_t index;
  return SwirlSourceAt(frame, radius, turn.cosine, turn.sine, &index) ? static_cast<int64_t>(index)
                                                                      : -1;
}

// Decides (radius, theta) and checks the decision against the exact functions; true when the
// series left it undecided.
bool ExpectDecisionAgrees(const SwirlFrame& frame, float radius, double theta) {
  size_t index = 0;
  const SwirlSource decided = DecideSwirlSource(frame, radius, theta, &index);
  if (decided == SwirlSource::kUndecided) return true;
  const int64_t exact = ExactSource(frame, radius, theta);
  EXPECT_EQ(decided == SwirlSource::kInside ? static_cast<int64_t>(index) : -1, exact)
      << frame.width << " x " << frame.height << ", radius " << std::hexfloat << radius
      << ", theta " << theta;
  return false;
}

// The picture sizes: small, the benchmark's, odd, and the largest side the series serves, where
// a float's last place of a pixel coordinate spans several pixels and the series leaves many
// points undecided.
const struct {
  int32_t width, height;
  bool fewUndecided;  // on random points
} kFrameSizes[] = {{1, 1, true},       {3, 2, true},      {64, 64, true},
                   {1920, 1080, true}, {1001, 999, true}, {kSwirlSeriesMaxSide, 3, false}};

TEST(SwirlTrig, DecisionsAgreeWithTheExactFunctionsOnRandomPoints) {
  RandomSequence sequence(kSampleSeed);
  for (const auto& size : kFrameSizes) {
    const SwirlFrame frame = MakeSwirlFrame(size.width, size.height, 0.5f);
    size_t undecided = 0, count = 0;
    for (int i = 0; i < 200000; ++i, ++count) {
      const float radius = static_cast<float>(sequence.Uniform(0, 2));
      const double theta = sequence.Uniform(-100, 100);
      undecided += ExpectDecisionAgrees(frame, radius, theta);
      if (HasFailure()) return;
    }
    // The margin is a few millionths of a pixel here: few points fall within it.
    if (size.fewUndecided) {
      EXPECT_LT(undecided, count / 1000) << size.width << " x " << size.height;
    }
  }
}

// The product P at which the source column (or row) turns from below `pixel` to `pixel`: the
// midpoint between the largest float u whose pixel is below it and the next float, which is the
// smallest whose pixel is not. Found by bisection over the floats of [-3, 3].
double PixelTransition(float centre, int32_t pixel) {
  float low = -3.0f, high = 3.0f;  // SwirlPixel(low) < pixel <= SwirlPixel(high)
  while (std::nextafter(low, high) != high) {
    const float middle = low + (high - low) / 2;
    const float probe = middle == low ? std::nextafter(low, high) : middle;
    (SwirlPixel(probe, centre) < pixel ? low : high) = probe;
  }
  return (static_cast<double>(low) + high) / 2;
}

// Points aimed at the transitions between source pixels and at the picture's edges, where the
// series cannot always decide: each decision it makes agrees with the exact functions, and some
// it leaves.
TEST(SwirlTrig, DecisionsAgreeWithTheExactFunctionsAtPixelTransitions) {
  RandomSequence sequence(kSampleSeed);
  for (const auto& size : kFrameSizes) {
    const SwirlFrame frame = MakeSwirlFrame(size.width, size.height, 0.5f);
    size_t undecided = 0;
    for (int i = 0; i < 40000; ++i) {
      // The transition into column or row p (p = 0 and the width or height are the picture's
      // edges), or a point within a few margins of it, as the product w = Mf cos theta or
      // Mf sin theta, reached by a radius and an angle, then moved by a few units of the
      // angle's last place. Half of the radii lie just above |w|, where the angle is near a
      // multiple of a quarter turn; the sine's error is at its largest there.
      const bool rows = i % 2 != 0;
      const int32_t side = rows ? frame.height : frame.width;
      const int32_t pixel = static_cast<int32_t>(sequence.Next() % (std::min(side, 4096) + 1));
      const double transition = PixelTransition(rows ? frame.cy : frame.cx, pixel);
      const double nearRadius = std::fabs(transition) * (1 + sequence.Uniform(0, 1e-3));
      const float radius = static_cast<float>(i % 4 < 2 ? nearRadius : sequence.Uniform(0.01, 1.4));
      const double w =
          transition + (i % 3 == 0 ? 0 : sequence.Uniform(-4, 4) * kSwirlMargin * radius);
      if (!(std::fabs(w) < radius)) continue;
      // cos theta = w / Mf for columns, sin theta = w / Mf for rows.
      double theta = rows ? std::asin(w / radius) : std::acos(w / radius);
      if (sequence.Next() & 1) theta = rows ? kPi - theta : -theta;
      theta += 2 * kPi * static_cast<double>(static_cast<int>(sequence.Next() % 64) - 32);
      const int steps = static_cast<int>(sequence.Next() % 9) - 4;
      for (int s = 0; s < std::abs(steps); ++s) theta = std::nextafter(theta, steps * kInf);
      undecided += ExpectDecisionAgrees(frame, radius, theta);
      if (HasFailure()) return;
    }
    EXPECT_GT(undecided, 0u) << size.width << " x " << size.height;
  }
}

TEST(SwirlTrig, AnglesBeyondTheReductionAreLeftToTheExactFunctions) {
  const SwirlFrame frame = MakeSwirlFrame(100, 100, 0.5f);
  size_t index;
  for (double theta : {std::nextafter(kSwirlTrigLimit, kInf), -0x1p21, 1e300, kInf, -kInf, kNaN}) {
    EXPECT_EQ(DecideSwirlSource(frame, 0.5f, theta, &index), SwirlSource::kUndecided) << theta;
  }
  EXPECT_NE(DecideSwirlSource(frame, 0.5f, kSwirlTrigLimit, &index), SwirlSource::kUndecided);
}

}  // namespace
