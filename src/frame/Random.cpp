#include "frame/Random.h"

#include "platform/Platform.h"
#include "raster/CpuFeatures.h"
#include "raster/FastPath.h"

#if defined(UIANIM_RASTER_SSE2)
#include <emmintrin.h>
#endif
#if defined(UIANIM_RASTER_AVX2)
#include <immintrin.h>
#endif

namespace {

thread_local uint32_t randomState = 1;

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

uint32_t NextState(uint32_t state) {
  return state * kMultiplier + kIncrement;
}

int32_t ValueOf(uint32_t state) {
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

// The generator advanced by n steps at once: state -> state x multiplier + increment, modulo
// 2^32, as n single steps compose.
struct Leap {
  uint32_t multiplier, increment;
  uint32_t Of(uint32_t state) const { return state * multiplier + increment; }
};

// Vectors of generators side by side, enough of them to hide the latency of the multiply.
constexpr int kVectors = 4;
constexpr uint32_t kMostLanes = 8 * kVectors;

struct Leaps {
  Leap of[kMostLanes + 1];  // of[n]: n steps
};

constexpr Leaps MakeLeaps() {
  Leaps leaps{};
  leaps.of[0] = {1u, 0u};
  for (uint32_t n = 1; n <= kMostLanes; ++n) {
    const Leap& shorter = leaps.of[n - 1];
    leaps.of[n] = {shorter.multiplier * kMultiplier, shorter.increment * kMultiplier + kIncrement};
  }
  return leaps;
}

constexpr Leaps kLeaps = MakeLeaps();

// The states of the next lanes values, each worked out from state on its own.
template <uint32_t kLanes>
void FirstLaneStates(uint32_t state, uint32_t* first) {
  static_assert(kLanes <= kMostLanes, "no leap for so many lanes");
  for (uint32_t j = 0; j < kLanes; ++j) first[j] = kLeaps.of[j + 1].Of(state);
}

void NextRandomsPlain(int32_t* values, size_t count) {
  for (size_t i = 0; i < count; ++i) values[i] = NextRandom();
}

#if defined(UIANIM_RASTER_SSE2)

// The low 32 bits of each lane product (SSE2 has no 32-bit multiply keeping the low half).
__m128i MultiplyLow32(__m128i a, __m128i b) {
  const __m128i even = _mm_mul_epu32(a, b);
  const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Lane j of the run holds the state of value kLanes x b + j, and each round leaps every lane
// kLanes steps ahead. Returns the number of values written (a multiple of kLanes).

size_t NextRandomsSse2(int32_t* values, size_t count, uint32_t& state) {
  constexpr uint32_t kLanes = 4 * kVectors;
  if (count < kLanes) return 0;
  uint32_t first[kLanes];
  FirstLaneStates<kLanes>(state, first);
  const Leap leap = kLeaps.of[kLanes];
  const __m128i multiplier = _mm_set1_epi32(static_cast<int>(leap.multiplier));
  const __m128i increment = _mm_set1_epi32(static_cast<int>(leap.increment));
  const __m128i valueBits = _mm_set1_epi32(0x7FFF);
  __m128i lanes[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    lanes[v] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + 4 * v));
  }
  size_t i = 0;
  for (;;) {
    for (int v = 0; v < kVectors; ++v) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(values + i + 4 * v),
                       _mm_and_si128(_mm_srli_epi32(lanes[v], 16), valueBits));
    }
    i += kLanes;
    if (i + kLanes > count) break;
    for (int v = 0; v < kVectors; ++v) {
      lanes[v] = _mm_add_epi32(MultiplyLow32(lanes[v], multiplier), increment);
    }
  }
  const __m128i last = lanes[kVectors - 1];
  state =
      static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(last, _MM_SHUFFLE(3, 3, 3, 3))));
  return i;
}

#endif  // UIANIM_RASTER_SSE2

#if defined(UIANIM_RASTER_AVX2)

// The same with vectors of eight lanes.
UIANIM_RASTER_TARGET_AVX2 size_t NextRandomsAvx2(int32_t* values, size_t count, uint32_t& state) {
  constexpr uint32_t kLanes = 8 * kVectors;
  if (count < kLanes) return 0;
  uint32_t first[kLanes];
  FirstLaneStates<kLanes>(state, first);
  const Leap leap = kLeaps.of[kLanes];
  const __m256i multiplier = _mm256_set1_epi32(static_cast<int>(leap.multiplier));
  const __m256i increment = _mm256_set1_epi32(static_cast<int>(leap.increment));
  const __m256i valueBits = _mm256_set1_epi32(0x7FFF);
  __m256i lanes[kVectors];
  for (int v = 0; v < kVectors; ++v) {
    lanes[v] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(first + 8 * v));
  }
  size_t i = 0;
  for (;;) {
    for (int v = 0; v < kVectors; ++v) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(values + i + 8 * v),
                          _mm256_and_si256(_mm256_srli_epi32(lanes[v], 16), valueBits));
    }
    i += kLanes;
    if (i + kLanes > count) break;
    for (int v = 0; v < kVectors; ++v) {
      lanes[v] = _mm256_add_epi32(_mm256_mullo_epi32(lanes[v], multiplier), increment);
    }
  }
  state = static_cast<uint32_t>(_mm256_extract_epi32(lanes[kVectors - 1], 7));
  return i;
}

#endif  // UIANIM_RASTER_AVX2

// The values a vector generator wrote; it leaves state at the last of them.
size_t NextRandomsVector(int32_t* values, size_t count, uint32_t& state) {
#if defined(UIANIM_RASTER_AVX2)
  if (Avx2Enabled()) return NextRandomsAvx2(values, count, state);
#endif
#if defined(UIANIM_RASTER_SSE2)
  return NextRandomsSse2(values, count, state);
#else
  (void)values;
  (void)count;
  (void)state;
  return 0;
#endif
}

}  // namespace

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

void SeedRandomFromTime() {
  SeedRandom(platform::CalendarSeconds());
}

int32_t NextRandom() {
  randomState = NextState(randomState);
  return ValueOf(randomState);
}

void NextRandoms(int32_t* values, size_t count) {
  if (!FastPathsEnabled()) {
    NextRandomsPlain(values, count);
    return;
  }
  uint32_t state = randomState;
  const size_t done = NextRandomsVector(values, count, state);
  randomState = state;
  NextRandomsPlain(values + done, count - done);
}
