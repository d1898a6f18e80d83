// The whirlpool's float estimate: its series within 6 x 2^-24 of sin and cos, the same bits in
// vector lanes, and on every pixel of some pictures at every strength its U and V within the
// bound D(M) of the mapping's exact products, its decisions the exact ones.
#include "effects/filter/SwirlEstimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "effects/filter/CWhirlPoolEffect.h"
#include "raster/CpuFeatures.h"
#include "raster/ElementaryMath.h"

#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

// The spacing of floats between 0.5 and 1, used as the unit for the error bounds below.
constexpr double kUnit = 0x1p-24;

// Angles for the float series: dense over its interval, and the floats next to the multiples of
// a quarter turn (the reduction's edges) and to the limit.
std::vector<float> SeriesAngles() {
  std::vector<float> angles = {0.0f, -0.0f, 1e-30f, -1e-20f};
  // Dividing by 400000.5 and not 400000 keeps both ends of the range strictly inside the limit,
  // even after float rounding.
  for (int i = -400000; i <= 400000; ++i) angles.push_back(i * (kSwirlEstimateLimit / 400000.5f));
  // These angles lie halfway between multiples of pi / 2, where the nearest quarter turn changes:
  // k = 0 gives 0.785, k = 652 gives about 1024.9.
  for (int k = -652; k <= 652; ++k) {
    float angle = static_cast<float>((k + 0.5) * 1.5707963267948966);
    // Each pass adds a float and the one below it, then moves one up. The four passes cover five
    // neighbours, from one below the rounded angle to three above; the repeats do no harm.
    for (int step = 0; step < 4; ++step) {
      angles.push_back(angle);
      angles.push_back(std::nextafter(angle, -kSwirlEstimateLimit));
      angle = std::nextafter(angle, kSwirlEstimateLimit);
    }
  }
  // The last float inside the limit at either end, since the limit itself is excluded.
  for (float edge : {kSwirlEstimateLimit, -kSwirlEstimateLimit}) {
    angles.push_back(std::nextafter(edge, 0.0f));
  }
  return angles;
}

TEST(SwirlEstimate, SeriesStaysWithinSixUnitsOfTheLastPlace) {
  double worst = 0;
  float worstAngle = 0;
  for (float theta : SeriesAngles()) {
    float sine, cosine;
    SineCosineF(theta, sine, cosine);
    // The library's functions are within 2^-53 of the exact values.
    const SineCosine exact = SineAndCosine(theta);
    // The reference may itself be off by 2^-53, so that is added: the sum bounds the distance from
    // the true sine and cosine, not just from the library's result.
    const double error =
        std::max(std::fabs(sine - exact.sine), std::fabs(cosine - exact.cosine)) + 0x1p-53;
    if (error > worst) worst = error, worstAngle = theta;
    ASSERT_LE(error, 6 * kUnit) << std::hexfloat << theta;
  }
  std::printf("float series: worst error %.2f x 2^-24 at %a\n", worst / kUnit, worstAngle);
}

typedef float FourFloats __attribute__((vector_size(16)));
typedef float EightFloats __attribute__((vector_size(32)));
typedef float SixteenFloats __attribute__((vector_size(64)));

// Runs the series on as many floats as V holds, so all three arrays need room for that many. The
// copies by memcpy let callers pass any float address, where a direct vector load would need one
// aligned to the vector's size.
template <class V>
void SeriesLanes(const float* theta, float* sine, float* cosine) {
  V angles, sines, cosines;
  std::memcpy(&angles, theta, sizeof angles);
  SineCosineF(angles, sines, cosines);
  std::memcpy(sine, &sines, sizeof sines);
  std::memcpy(cosine, &cosines, sizeof cosines);
}

#if defined(UIANIM_RASTER_AVX2)
// flatten pulls SeriesLanes and the series into this function, so that they are compiled with its
// AVX2 instructions. Call it only after checking that the processor has them.
UIANIM_RASTER_TARGET_AVX2 __attribute__((flatten)) void SeriesLanesAvx2(const float* theta,
                                                                        float* sine,
                                                                        float* cosine) {
  SeriesLanes<EightFloats>(theta, sine, cosine);
}
#endif
#if defined(UIANIM_RASTER_AVX512)
UIANIM_RASTER_TARGET_AVX512 __attribute__((flatten)) void SeriesLanesAvx512(const float* theta,
                                                                            float* sine,
                                                                            float* cosine) {
  SeriesLanes<SixteenFloats>(theta, sine, cosine);
}
#endif

TEST(SwirlEstimate, VectorLanesGiveTheScalarBits) {
  std::vector<float> angles = SeriesAngles();
  // These lie far outside the series' range, and -3e9 does not even fit a 32-bit integer. No
  // accuracy is asked of them, only that the lanes and the scalar code agree.
  for (float special : {std::numeric_limits<float>::infinity(), -3e9f, 1e30f}) {
    angles.push_back(special);
  }
  while (angles.size() % 16) angles.push_back(1.0f);
  const bool avx2 = ProcessorSupportsAvx2(), avx512 = ProcessorSupportsAvx512();
  // The padding above makes the count a multiple of 16, so the widest load never runs past the
  // end.
  for (size_t i = 0; i < angles.size(); i += 16) {
    // Row 0 holds the four-lane results, row 1 those of AVX2 and row 2 those of AVX-512.
    float sine[3][16], cosine[3][16];
    for (size_t k = 0; k < 16; k += 4) {
      SeriesLanes<FourFloats>(&angles[i + k], sine[0] + k, cosine[0] + k);
    }
#if defined(UIANIM_RASTER_AVX2)
    if (avx2) {
      SeriesLanesAvx2(&angles[i], sine[1], cosine[1]);
      SeriesLanesAvx2(&angles[i + 8], sine[1] + 8, cosine[1] + 8);
    }
#endif
#if defined(UIANIM_RASTER_AVX512)
    if (avx512) SeriesLanesAvx512(&angles[i], sine[2], cosine[2]);
#endif
    for (size_t lane = 0; lane < 16; ++lane) {
      float scalarSine, scalarCosine;
      SineCosineF(angles[i + lane], scalarSine, scalarCosine);
      const bool done[3] = {true, avx2, avx512};
      for (int code = 0; code < 3; ++code) {
        // A row whose vector code the processor lacks was never written and must not be read.
        if (!done[code]) continue;
        // The bytes are compared because == would take 0.0 and -0.0 as equal and would reject a
        // NaN that matches bit for bit.
        ASSERT_EQ(std::memcmp(&sine[code][lane], &scalarSine, sizeof scalarSine), 0)
            << code << ", " << std::hexfloat << angles[i + lane];
        ASSERT_EQ(std::memcmp(&cosine[code][lane], &scalarCosine, sizeof scalarCosine), 0)
            << code << ", " << std::hexfloat << angles[i + lane];
      }
    }
  }
}

// Every pixel of these pictures at the strengths of the animation (the largest at a weak, a
// middle and the strongest): where the estimate serves, its products lie within D(M) of the
// mapping's, and where it decides, it decides as the exact functions do. Most pixels it decides.
TEST(SwirlEstimate, EveryPixelOfSomePicturesStaysWithinTheBound) {
  // Frames 2, 6 and 10 going out have strengths 0.1, 0.5 and 0.9. The ten going-out frames cover
  // the coming-in strengths too, which are the same tenths in reverse.
  const struct {
    int32_t width, height;
    std::vector<uint32_t> frames;
  } sizes[] = {{1920, 1080, {2, 6, 10}},
               {101, 51, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {64, 64, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {7, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {1000, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {10, 16, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
  double worst = 0;
  for (const auto& size : sizes) {
    for (uint32_t frame : size.frames) {
      const float t = CWhirlPoolEffect::StrengthOf(frame, false);
      const SwirlFrame swirl = MakeSwirlFrame(size.width, size.height, t);
      std::vector<float> x(static_cast<size_t>(size.width));
      NormalisedColumns(swirl, x.data());
      size_t served = 0, decided = 0;
      float y = -1.0f;
      // y is summed row by row in float, which can differ in its last bits from -1 + i x sy. The
      // estimate and the exact mapping both get this same y, so its rounding does not count as an
      // error of the estimate.
      for (int32_t i = 0; i < size.height; ++i, y += swirl.sy) {
        const SwirlRowEstimate row = MakeSwirlRowEstimate(swirl, y);
        for (int32_t j = 0; j < size.width; ++j) {
          // One angle feeds both paths, so the comparison measures only what follows it.
          const float angle = SwirlAngle(x[j], y);
          const SwirlEstimatePolar estimate = EstimateSwirlPolar(row, x[j], angle);
          const SwirlPolar polar = SwirlSourcePolar(swirl, x[j], y, angle);
          const SineCosine exact = SineAndCosine(polar.angle);
          size_t exactIndex = 0;
          const bool exactInside =
              SwirlSourceAt(swirl, polar.radius, exact.cosine, exact.sine, &exactIndex);
          // The bound is claimed only here: the radius must exceed the minimum and the angle must
          // lie in the range where the series was tested.
          if (estimate.radius > kSwirlEstimateMinRadius &&
              std::fabs(estimate.angle) < kSwirlEstimateLimit) {
            ++served;
            float sine, cosine;
            SineCosineF(estimate.angle, sine, cosine);
            // The bound grows with the radius and the strength: radius 1 at t = 0.5 allows (16.2 +
            // 3.505) x 2^-24, about 1.17e-6.
            const double bound = kUnit * (16.2 * estimate.radius + 7.01 * t);
            const double errorU = std::fabs(estimate.radius * cosine - polar.radius * exact.cosine);
            const double errorV = std::fabs(estimate.radius * sine - polar.radius * exact.sine);
            worst = std::max(worst, std::max(errorU, errorV) / bound);
            ASSERT_LE(std::max(errorU, errorV), bound)
                << size.width << " x " << size.height << ", t " << t << ", pixel " << j << ", "
                << i;
          }
          size_t index = 0;
          // This is asked for pixels outside the served range too, so any decision made there is
          // also held to the exact one.
          const SwirlSource source = EstimateSwirlSource(row, estimate, &index);
          if (source == SwirlSource::kUndecided) continue;
          ++decided;
          ASSERT_EQ(source == SwirlSource::kInside, exactInside)
              << size.width << " x " << size.height << ", t " << t << ", pixel " << j << ", " << i;
          // The index means something only when the source lies inside the picture, so it is
          // compared only then.
          if (exactInside) {
            ASSERT_EQ(index, exactIndex);
          }
        }
      }
      // An estimate that left everything undecided would pass the checks above, and this stops it.
      // The division drops fractions: with 35 pixels served, 35 x 99 / 100 = 34, so all 35 must be
      // decided. With none served at least one decision is still required.
      EXPECT_GT(decided, served * 99 / 100) << size.width << " x " << size.height << ", t " << t;
    }
  }
  std::printf("estimate: worst error %.3f of its bound\n", worst);
}

}  // namespace
