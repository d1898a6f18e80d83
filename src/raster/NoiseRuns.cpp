#include "raster/NoiseRuns.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "raster/Convert.h"

#if defined(UIANIM_RASTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(UIANIM_RASTER_AVX2)
#include <immintrin.h>
#endif

namespace {

// The constant of the noise formula, as GreyNoise writes it.
constexpr double kSpreadPerValue = 0.000061037019;

constexpr int32_t kRandomValues = 32768;

// Vectors of generator lanes side by side: enough of them to hide the latency of a multiply.
constexpr int kLaneVectors = 4;

uint32_t NoisyPixel(uint32_t pixel, int32_t noise) {
  const uint32_t grey = static_cast<uint32_t>(noise) & 0xFF;
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) + grey) & 0xFF) << shift;
  }
  return result;
}

// The next count values, one step at a time.
void DrawRandomsTail(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps) {
  for (size_t i = 0; i < count; ++i) {
    state = leaps.of[1].Of(state);
    values[i] = RandomValueOf(state);
  }
}

// The state of each of the next kLanes values, each worked out from state on its own.
template <uint32_t kLanes>
void FirstLaneStates(uint32_t state, const RandomLeaps& leaps, uint32_t* first) {
  static_assert(kLanes <= RandomLeaps::kMostSteps, "no leap for so many lanes");
  for (uint32_t j = 0; j < kLanes; ++j) first[j] = leaps.of[j + 1].Of(state);
}

#if defined(UIANIM_RASTER_SSE2)

__m128i Load4(const void* at) {
  return _mm_loadu_si128(static_cast<const __m128i*>(at));
}

void Store4(void* at, __m128i value) {
  _mm_storeu_si128(static_cast<__m128i*>(at), value);
}

// The low 32 bits of each lane product (SSE2 has no 32-bit multiply keeping the low half).
__m128i MultiplyLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Generator lanes: lane j of vector v holds the state of value 4 v + j of the current round,
// and each round leaps every lane kLanes steps ahead.
struct LanesSse2 {
  static constexpr uint32_t kLanes = 4 * kLaneVectors;
  __m128i state[kLaneVectors];
  __m128i multiplier, increment;

  LanesSse2(uint32_t start, const RandomLeaps& leaps) {
    uint32_t first[kLanes];
    FirstLaneStates<kLanes>(start, leaps, first);
    for (int v = 0; v < kLaneVectors; ++v) state[v] = Load4(first + 4 * v);
    multiplier = _mm_set1_epi32(static_cast<int>(leaps.of[kLanes].multiplier));
    increment = _mm_set1_epi32(static_cast<int>(leaps.of[kLanes].increment));
  }
  __m128i Values(int v) const {
    return _mm_and_si128(_mm_srli_epi32(state[v], 16), _mm_set1_epi32(0x7FFF));
  }
  void Leap() {
    for (int v = 0; v < kLaneVectors; ++v) {
      state[v] = _mm_add_epi32(MultiplyLow32(state[v], multiplier), increment);
    }
  }
  uint32_t Last() const {
    return static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_shuffle_epi32(state[kLaneVectors - 1], _MM_SHUFFLE(3, 3, 3, 3))));
  }
};

// The noise of four values, as GreyNoise computes it: the same double operations in the same
// order, and a truncating conversion that gives INT32_MIN where the result does not fit.
__m128i GreyNoise4(__m128i values, __m128d amplitude) {
  const __m128d spread = _mm_set1_pd(kSpreadPerValue);
  const __m128d one = _mm_set1_pd(1.0);
  __m128d low = _mm_cvtepi32_pd(values);
  __m128d high = _mm_cvtepi32_pd(_mm_shuffle_epi32(values, _MM_SHUFFLE(1, 0, 3, 2)));
  low = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(low, spread), one), amplitude);
  high = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(high, spread), one), amplitude);
  return _mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high));
}

// The noise of four values in the single form, each listed exception put back.
__m128i PlannedNoise4(__m128i values, const GreyNoisePlan& plan) {
  const __m128 spread = _mm_sub_ps(_mm_mul_ps(_mm_cvtepi32_ps(values), _mm_set1_ps(plan.scale)),
                                   _mm_set1_ps(plan.offset));
  __m128i noise = _mm_cvttps_epi32(spread);
  for (int32_t e = 0; e < plan.exceptionCount; ++e) {
    const __m128i hit = _mm_cmpeq_epi32(values, _mm_set1_epi32(plan.exceptionValues[e]));
    noise = _mm_or_si128(_mm_andnot_si128(hit, noise),
                         _mm_and_si128(hit, _mm_set1_epi32(plan.exceptionBytes[e])));
  }
  return noise;
}

__m128i Noise4(__m128i values, const GreyNoisePlan& plan) {
  if (plan.singleForm) return PlannedNoise4(values, plan);
  return GreyNoise4(values, _mm_set1_pd(static_cast<double>(plan.amplitude)));
}

// Bytes 0 to 2 of each pixel plus the low byte of its noise: the grey in bytes 0 to 2 and 0
// in byte 3, so that a bytewise add wraps each colour byte alone and keeps alpha.
__m128i AddGrey4(__m128i pixels, __m128i noise) {
  const __m128i grey = _mm_and_si128(noise, _mm_set1_epi32(0xFF));
  const __m128i greys =
      _mm_or_si128(grey, _mm_or_si128(_mm_slli_epi32(grey, 8), _mm_slli_epi32(grey, 16)));
  return _mm_add_epi8(pixels, greys);
}

// The values of [from, from + 4) whose two forms give different low bytes, as a bit mask.
int DifferingValues4(int32_t from, const GreyNoisePlan& plan) {
  const __m128i values = _mm_add_epi32(_mm_set1_epi32(from), _mm_setr_epi32(0, 1, 2, 3));
  GreyNoisePlan bare = plan;
  bare.exceptionCount = 0;
  const __m128i exact = GreyNoise4(values, _mm_set1_pd(static_cast<double>(plan.amplitude)));
  const __m128i differ =
      _mm_and_si128(_mm_xor_si128(exact, PlannedNoise4(values, bare)), _mm_set1_epi32(0xFF));
  return _mm_movemask_ps(_mm_castsi128_ps(
      _mm_xor_si128(_mm_cmpeq_epi32(differ, _mm_setzero_si128()), _mm_set1_epi32(-1))));
}

#endif  // UIANIM_RASTER_SSE2

#if defined(UIANIM_RASTER_AVX2)

UIANIM_RASTER_TARGET_AVX2 __m256i Load8(const void* at) {
  return _mm256_loadu_si256(static_cast<const __m256i*>(at));
}

UIANIM_RASTER_TARGET_AVX2 void Store8(void* at, __m256i value) {
  _mm256_storeu_si256(static_cast<__m256i*>(at), value);
}

// The SSE2 lanes with eight lanes a vector.
struct LanesAvx2 {
  static constexpr uint32_t kLanes = 8 * kLaneVectors;
  __m256i state[kLaneVectors];
  __m256i multiplier, increment;

  UIANIM_RASTER_TARGET_AVX2 LanesAvx2(uint32_t start, const RandomLeaps& leaps) {
    uint32_t first[kLanes];
    FirstLaneStates<kLanes>(start, leaps, first);
    for (int v = 0; v < kLaneVectors; ++v) state[v] = Load8(first + 8 * v);
    multiplier = _mm256_set1_epi32(static_cast<int>(leaps.of[kLanes].multiplier));
    increment = _mm256_set1_epi32(static_cast<int>(leaps.of[kLanes].increment));
  }
  UIANIM_RASTER_TARGET_AVX2 __m256i Values(int v) const {
    return _mm256_and_si256(_mm256_srli_epi32(state[v], 16), _mm256_set1_epi32(0x7FFF));
  }
  UIANIM_RASTER_TARGET_AVX2 void Leap() {
    for (int v = 0; v < kLaneVectors; ++v) {
      state[v] = _mm256_add_epi32(_mm256_mullo_epi32(state[v], multiplier), increment);
    }
  }
  UIANIM_RASTER_TARGET_AVX2 uint32_t Last() const {
    return static_cast<uint32_t>(_mm256_extract_epi32(state[kLaneVectors - 1], 7));
  }
};

UIANIM_RASTER_TARGET_AVX2 __m256i PlannedNoise8(__m256i values, const GreyNoisePlan& plan) {
  const __m256 spread =
      _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(values), _mm256_set1_ps(plan.scale)),
                    _mm256_set1_ps(plan.offset));
  __m256i noise = _mm256_cvttps_epi32(spread);
  for (int32_t e = 0; e < plan.exceptionCount; ++e) {
    const __m256i hit = _mm256_cmpeq_epi32(values, _mm256_set1_epi32(plan.exceptionValues[e]));
    noise = _mm256_blendv_epi8(noise, _mm256_set1_epi32(plan.exceptionBytes[e]), hit);
  }
  return noise;
}

UIANIM_RASTER_TARGET_AVX2 __m128i GreyNoiseOf4(__m128i values, __m256d amplitude) {
  const __m256d spread = _mm256_set1_pd(kSpreadPerValue);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d wide = _mm256_cvtepi32_pd(values);
  return _mm256_cvttpd_epi32(
      _mm256_mul_pd(_mm256_sub_pd(_mm256_mul_pd(wide, spread), one), amplitude));
}

UIANIM_RASTER_TARGET_AVX2 __m256i Noise8(__m256i values, const GreyNoisePlan& plan) {
  if (plan.singleForm) return PlannedNoise8(values, plan);
  const __m256d amplitude = _mm256_set1_pd(static_cast<double>(plan.amplitude));
  const __m128i low = GreyNoiseOf4(_mm256_castsi256_si128(values), amplitude);
  const __m128i high = GreyNoiseOf4(_mm256_extracti128_si256(values, 1), amplitude);
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

UIANIM_RASTER_TARGET_AVX2 __m256i AddGrey8(__m256i pixels, __m256i noise) {
  // Byte 0 of each noise value into bytes 0 to 2 of its pixel, 0 into byte 3.
  const __m256i spreadGrey =
      _mm256_setr_epi8(0, 0, 0, -1, 4, 4, 4, -1, 8, 8, 8, -1, 12, 12, 12, -1, 0, 0, 0, -1, 4, 4, 4,
                       -1, 8, 8, 8, -1, 12, 12, 12, -1);
  return _mm256_add_epi8(pixels, _mm256_shuffle_epi8(noise, spreadGrey));
}

// What the single-form loop of AddDrawnGreyNoiseAvx2 keeps in registers.
struct SingleNoiseAvx2 {
  __m256 scale, offset;
  __m256i multiplier, increment;
};

// The eight pixels from at, with the noise of the lanes' states in the single form, each of
// the plan's exceptions put back when kExceptions.
template <bool kExceptions>
UIANIM_RASTER_TARGET_AVX2 inline void AddSingleNoise8(uint32_t* target, const uint32_t* source,
                                                      size_t at, __m256i state,
                                                      const SingleNoiseAvx2& k,
                                                      const GreyNoisePlan& plan) {
  // Bits 16 to 30 of the state, by two shifts rather than a shift and a mask: one register
  // less, which the 32-bit build with its eight vector registers needs.
  const __m256i values = _mm256_srli_epi32(_mm256_slli_epi32(state, 1), 17);
  __m256i noise = _mm256_cvttps_epi32(
      _mm256_sub_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(values), k.scale), k.offset));
  if (kExceptions) {
    for (int32_t e = 0; e < plan.exceptionCount; ++e) {
      const __m256i hit = _mm256_cmpeq_epi32(values, _mm256_set1_epi32(plan.exceptionValues[e]));
      noise = _mm256_blendv_epi8(noise, _mm256_set1_epi32(plan.exceptionBytes[e]), hit);
    }
  }
  Store8(target + at, AddGrey8(Load8(source + at), noise));
}

UIANIM_RASTER_TARGET_AVX2 inline __m256i Leap8(__m256i state, const SingleNoiseAvx2& k) {
  return _mm256_add_epi32(_mm256_mullo_epi32(state, k.multiplier), k.increment);
}

// The whole rounds of 32 pixels of AddDrawnGreyNoiseAvx2 in the single form: four vectors of
// generator lanes held in registers, and the plan's exceptions tested only where it has any.
// Returns the pixels done (a multiple of 32) and leaves state as their draws leave it.
template <bool kExceptions>
UIANIM_RASTER_TARGET_AVX2 size_t AddDrawnSingleNoiseAvx2(uint32_t* target, const uint32_t* source,
                                                         size_t count, const GreyNoisePlan& plan,
                                                         uint32_t& state,
                                                         const RandomLeaps& leaps) {
  constexpr uint32_t kLanes = 32;
  if (count < kLanes) return 0;
  uint32_t first[kLanes];
  FirstLaneStates<kLanes>(state, leaps, first);
  __m256i s0 = Load8(first), s1 = Load8(first + 8), s2 = Load8(first + 16), s3 = Load8(first + 24);
  const SingleNoiseAvx2 k{_mm256_set1_ps(plan.scale), _mm256_set1_ps(plan.offset),
                          _mm256_set1_epi32(static_cast<int>(leaps.of[kLanes].multiplier)),
                          _mm256_set1_epi32(static_cast<int>(leaps.of[kLanes].increment))};
  size_t i = 0;
  for (;;) {
    AddSingleNoise8<kExceptions>(target, source, i, s0, k, plan);
    AddSingleNoise8<kExceptions>(target, source, i + 8, s1, k, plan);
    AddSingleNoise8<kExceptions>(target, source, i + 16, s2, k, plan);
    AddSingleNoise8<kExceptions>(target, source, i + 24, s3, k, plan);
    i += kLanes;
    if (i + kLanes > count) break;
    s0 = Leap8(s0, k);
    s1 = Leap8(s1, k);
    s2 = Leap8(s2, k);
    s3 = Leap8(s3, k);
  }
  state = static_cast<uint32_t>(_mm256_extract_epi32(s3, 7));
  return i;
}

#endif  // UIANIM_RASTER_AVX2

}  // namespace

int32_t GreyNoise(int32_t value, int32_t amplitude) {
  const double spread = value * kSpreadPerValue - 1;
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
#if defined(UIANIM_RASTER_SSE2)
  for (int32_t from = 0; from < kRandomValues && plan.singleForm; from += 4) {
    const int differing = DifferingValues4(from, plan);
    for (int lane = 0; lane < 4 && differing; ++lane) {
      if (differing & (1 << lane)) except(from + lane);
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
  const float nearest = static_cast<float>(kSpreadPerValue * amplitude);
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
  DrawRandomsTail(values, count, state, leaps);
}

void AddDrawnGreyNoiseScalar(uint32_t* target, const uint32_t* source, size_t count,
                             const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps) {
  for (size_t i = 0; i < count; ++i) {
    state = leaps.of[1].Of(state);
    target[i] = NoisyPixel(source[i], GreyNoise(RandomValueOf(state), plan.amplitude));
  }
}

#if defined(UIANIM_RASTER_SSE2)

void AddGreyNoiseSse2(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                      const GreyNoisePlan& given) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    Store4(target + i, AddGrey4(Load4(source + i), Noise4(Load4(values + i), plan)));
  }
  AddGreyNoiseScalar(target + i, source + i, values + i, count - i, plan);
}

void DrawRandomsSse2(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps) {
  size_t i = 0;
  if (count >= LanesSse2::kLanes) {
    LanesSse2 lanes(state, leaps);
    for (;;) {
      for (int v = 0; v < kLaneVectors; ++v) Store4(values + i + 4 * v, lanes.Values(v));
      i += LanesSse2::kLanes;
      if (i + LanesSse2::kLanes > count) break;
      lanes.Leap();
    }
    state = lanes.Last();
  }
  DrawRandomsTail(values + i, count - i, state, leaps);
}

void AddDrawnGreyNoiseSse2(uint32_t* target, const uint32_t* source, size_t count,
                           const GreyNoisePlan& given, uint32_t& state, const RandomLeaps& leaps) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  size_t i = 0;
  if (count >= LanesSse2::kLanes) {
    LanesSse2 lanes(state, leaps);
    for (;;) {
      for (int v = 0; v < kLaneVectors; ++v) {
        const size_t at = i + 4 * static_cast<size_t>(v);
        Store4(target + at, AddGrey4(Load4(source + at), Noise4(lanes.Values(v), plan)));
      }
      i += LanesSse2::kLanes;
      if (i + LanesSse2::kLanes > count) break;
      lanes.Leap();
    }
    state = lanes.Last();
  }
  int32_t values[LanesSse2::kLanes];
  DrawRandomsTail(values, count - i, state, leaps);
  AddGreyNoiseSse2(target + i, source + i, values, count - i, plan);
}

#endif  // UIANIM_RASTER_SSE2

#if defined(UIANIM_RASTER_AVX2)

UIANIM_RASTER_TARGET_AVX2 void AddGreyNoiseAvx2(uint32_t* target, const uint32_t* source,
                                                const int32_t* values, size_t count,
                                                const GreyNoisePlan& given) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    Store8(target + i, AddGrey8(Load8(source + i), Noise8(Load8(values + i), plan)));
  }
  AddGreyNoiseSse2(target + i, source + i, values + i, count - i, plan);
}

UIANIM_RASTER_TARGET_AVX2 void DrawRandomsAvx2(int32_t* values, size_t count, uint32_t& state,
                                               const RandomLeaps& leaps) {
  size_t i = 0;
  if (count >= LanesAvx2::kLanes) {
    LanesAvx2 lanes(state, leaps);
    for (;;) {
      for (int v = 0; v < kLaneVectors; ++v) Store8(values + i + 8 * v, lanes.Values(v));
      i += LanesAvx2::kLanes;
      if (i + LanesAvx2::kLanes > count) break;
      lanes.Leap();
    }
    state = lanes.Last();
  }
  DrawRandomsTail(values + i, count - i, state, leaps);
}

UIANIM_RASTER_TARGET_AVX2 void AddDrawnGreyNoiseAvx2(uint32_t* target, const uint32_t* source,
                                                     size_t count, const GreyNoisePlan& given,
                                                     uint32_t& state, const RandomLeaps& leaps) {
  // A copy of its own, so that the stores to the target cannot be taken to change it.
  const GreyNoisePlan plan = given;
  size_t i = 0;
  if (plan.singleForm) {
    i = plan.exceptionCount == 0
            ? AddDrawnSingleNoiseAvx2<false>(target, source, count, plan, state, leaps)
            : AddDrawnSingleNoiseAvx2<true>(target, source, count, plan, state, leaps);
  } else if (count >= LanesAvx2::kLanes) {
    LanesAvx2 lanes(state, leaps);
    for (;;) {
      for (int v = 0; v < kLaneVectors; ++v) {
        const size_t at = i + 8 * static_cast<size_t>(v);
        Store8(target + at, AddGrey8(Load8(source + at), Noise8(lanes.Values(v), plan)));
      }
      i += LanesAvx2::kLanes;
      if (i + LanesAvx2::kLanes > count) break;
      lanes.Leap();
    }
    state = lanes.Last();
  }
  int32_t values[LanesAvx2::kLanes];
  DrawRandomsTail(values, count - i, state, leaps);
  AddGreyNoiseSse2(target + i, source + i, values, count - i, plan);
}

#endif  // UIANIM_RASTER_AVX2

}  // namespace noise_runs
