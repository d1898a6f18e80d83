#include "raster/NoiseRuns.h"

#include <cstring>
#include <limits>

#include "raster/Convert.h"
#include "raster/NoiseRunsKernels.h"

namespace {

[[maybe_unused]] constexpr int32_t kRandomValues = 32768;  // the vector kernels' plans

uint32_t NoisyPixel(uint32_t pixel, int32_t noise) {
  const uint32_t grey = static_cast<uint32_t>(noise) & 0xFF;
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) + grey) & 0xFF) << shift;
  }
  return result;
}

}  // namespace

int32_t GreyNoise(int32_t value, int32_t amplitude) {
  const double spread = value * kGreyNoiseSpread - 1;
  return TruncToInt(spread * amplitude);
}

namespace {

// The plan of the single form with this scale: the values whose low byte differs listed, or
// the double form where they are more than the list holds.
GreyNoisePlan PlanWithScale(int32_t amplitude, float scale) {
  GreyNoisePlan plan;
  plan.amplitude = amplitude;
  plan.scale = scale;
  plan.offset = static_cast<float>(amplitude);
  plan.singleForm = true;
  const auto except = [&](int32_t value) {
    if (plan.exceptionCount == GreyNoisePlan::kMostExceptions) {
      plan.singleForm = false;
      return;
    }
    plan.exceptionValues[plan.exceptionCount] = value;
    plan.exceptionBytes[plan.exceptionCount] = GreyNoise(value, amplitude) & 0xFF;
    ++plan.exceptionCount;
  };
#if defined(UIANIM_VECTOR_KERNELS)
  const NoiseRunKernels& kernels = UIANIM_LEVEL_KERNELS(kNoiseRunKernels);
  for (int32_t from = 0; from < kRandomValues && plan.singleForm; from += kernels.lanes) {
    const unsigned differing = kernels.differingValues(from, plan);
    for (int32_t lane = 0; lane < kernels.lanes && differing; ++lane) {
      if (differing >> lane & 1) except(from + lane);
    }
  }
#else
  // Only the vector kernels use the single form.
  plan.singleForm = false;
  (void)except;
#endif
  if (!plan.singleForm) plan.exceptionCount = 0;
  return plan;
}

// Whether a plan costs the kernels less than another: the single form before the double one,
// fewer exceptions before more.
bool Cheaper(const GreyNoisePlan& a, const GreyNoisePlan& b) {
  if (a.singleForm != b.singleForm) return a.singleForm;
  return a.exceptionCount < b.exceptionCount;
}

// Scales a few units in the last place away from the nearest one, tried in turn when it
// leaves exceptions: every exception costs the kernels a test per vector, and for the
// amplitudes of the noise effect one of these leaves none.
constexpr int kScaleNudges[] = {3, 2, 1, -1, -2, -3};

// The float next to a finite value towards +infinity (up) or -infinity, by its bits: the C
// library's nextafter would be the library's only import from libm.
float NextFloat(float value, bool up) {
  if (value == 0.0f)
    return up ? std::numeric_limits<float>::denorm_min()
              : -std::numeric_limits<float>::denorm_min();
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  bits = (value > 0.0f) == up ? bits + 1 : bits - 1;
  std::memcpy(&value, &bits, sizeof bits);
  return value;
}

}  // namespace

GreyNoisePlan PlanGreyNoise(int32_t amplitude) {
  // Any scale and offset would do: the comparison with the double form decides whether the
  // single form is used, and with which scale.
  const float nearest = static_cast<float>(kGreyNoiseSpread * amplitude);
  GreyNoisePlan best = PlanWithScale(amplitude, nearest);
  for (const int nudge : kScaleNudges) {
    if (best.singleForm && best.exceptionCount == 0) break;
    float scale = nearest;
    for (int step = 0; step < (nudge < 0 ? -nudge : nudge); ++step) {
      scale = NextFloat(scale, nudge > 0);
    }
    const GreyNoisePlan tried = PlanWithScale(amplitude, scale);
    if (Cheaper(tried, best)) best = tried;
  }
  return best;
}

namespace noise_runs {

void AddGreyNoiseScalar(uint32_t* target, const uint32_t* source, const int32_t* values,
                        size_t count, const GreyNoisePlan& plan) {
  for (size_t i = 0; i < count; ++i) {
    target[i] = NoisyPixel(source[i], GreyNoise(values[i], plan.amplitude));
  }
}

void DrawRandomsScalar(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps) {
  for (size_t i = 0; i < count; ++i) {
    state = leaps.of[1].Of(state);
    values[i] = RandomValueOf(state);
  }
}

void AddDrawnGreyNoiseScalar(uint32_t* target, const uint32_t* source, size_t count,
                             const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps) {
  for (size_t i = 0; i < count; ++i) {
    state = leaps.of[1].Of(state);
    target[i] = NoisyPixel(source[i], GreyNoise(RandomValueOf(state), plan.amplitude));
  }
}

}  // namespace noise_runs
