// Fixed-width vectors of lanes for the fast paths, written once for every vector level.
//
// Vec<N, T> holds N lanes of T (N a power of two) in a GCC/Clang vector extension: lane i sits
// at byte i x sizeof(T) in memory, at every level, so a value means the same whether a file is
// compiled for SSE2, AVX2 or AVX-512 on x86, or for NEON on 64-bit Arm. Arithmetic, bitwise
// operations, shifts by a scalar and comparisons are the ordinary operators, applied lane by
// lane with C++'s rules for T (integers wrap); comparisons give a mask, a vector of signed
// integers of T's size, all ones where true. The operations below that no operator spells are
// defined lane by lane first, and dropped to an instruction of the target where one does
// exactly that (on NEON, for 16-byte vectors; a level without one keeps the definition).
//
// A file of kernels includes this header and is compiled once per level (CMakeLists.txt,
// uianim_add_level_objects), its predefined macros telling this header the level. All that the
// header defines lies in a namespace of the level (simd::sse2, simd::avx2, ...), so that no
// inline function compiled for AVX2 can stand in, after the linker merged copies, for one that
// an SSE2 processor runs; a kernel file keeps its own functions in an unnamed namespace, names
// its entry points with UIANIM_LEVEL_NAME, and has no constant that needs building when the
// library loads, for the same reason. std::experimental::simd, whose generic arithmetic
// compiles as well, fails there: its templates are the same names at every level, and it has
// neither the pair multiply-adds, packs, shuffles and gathers the kernels need nor a stated
// result for converting NaN to int.
//
// Kernels use vectors no wider than the level's registers (kVectorBytes): GCC splits wider
// ones through memory.
//
// Exact results: the build turns contraction off (-ffp-contract=off), so a x b + c is a
// product and a sum, each rounded, at every level; float to int conversions are stated below.
#ifndef UIANIM_SIMD_LANES_H
#define UIANIM_SIMD_LANES_H

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "raster/Convert.h"

// The level this file is compiled for. UIANIM_LANES_PLAIN forces the lane-by-lane definitions
// (the tests compare every level with them).
#if defined(UIANIM_LANES_PLAIN) || !(defined(__SSE2__) || defined(__AARCH64EL__))
#define UIANIM_LANES_LEVEL Plain
#define UIANIM_LANES_NAMESPACE plain
#elif defined(__AARCH64EL__)
// NEON, which every 64-bit Arm processor has (little-endian only: there the lanes of NEON's
// registers sit in memory as the lanes of the vectors here do).
#define UIANIM_LANES_NEON 1
#define UIANIM_LANES_LEVEL Neon
#define UIANIM_LANES_NAMESPACE neon
#elif defined(UIANIM_LANES_WIDE_AVX2)
// The AVX-512 level of the test build UIANIM_WIDE_LANES_ON_AVX2: AVX2 instructions at the
// AVX-512 width, the operations without an AVX2 instruction at that width lane by lane.
#define UIANIM_LANES_AVX2 1
#define UIANIM_LANES_SSE2 1
#define UIANIM_LANES_LEVEL Avx512
#define UIANIM_LANES_NAMESPACE avx512
#elif defined(__AVX512F__) && defined(__AVX512BW__)
#define UIANIM_LANES_AVX512 1
#define UIANIM_LANES_AVX2 1
#define UIANIM_LANES_SSE2 1
#define UIANIM_LANES_LEVEL Avx512
#define UIANIM_LANES_NAMESPACE avx512
#elif defined(__AVX2__)
#define UIANIM_LANES_AVX2 1
#define UIANIM_LANES_SSE2 1
#define UIANIM_LANES_LEVEL Avx2
#define UIANIM_LANES_NAMESPACE avx2
#else
#define UIANIM_LANES_SSE2 1
#define UIANIM_LANES_LEVEL Sse2
#define UIANIM_LANES_NAMESPACE sse2
#endif

// name ## level: the entry point of a kernel file at the level it is compiled for.
#define UIANIM_LEVEL_NAME(name) UIANIM_LEVEL_PASTE(name, UIANIM_LANES_LEVEL)
#define UIANIM_LEVEL_PASTE(name, level) UIANIM_LEVEL_PASTE2(name, level)
#define UIANIM_LEVEL_PASTE2(name, level) name##level

#include "simd/Intrinsics.h"

#define UIANIM_SIMD_INLINE inline __attribute__((always_inline))

namespace simd {
inline namespace UIANIM_LANES_NAMESPACE {

// The widest vector of this level, in bytes: kernels take their natural width from it.
#if defined(UIANIM_LANES_AVX512) || defined(UIANIM_LANES_WIDE_AVX2)
constexpr int kVectorBytes = 64;
#elif defined(UIANIM_LANES_AVX2)
constexpr int kVectorBytes = 32;
#else
constexpr int kVectorBytes = 16;
#endif
template <typename T>
constexpr int kLanes = kVectorBytes / static_cast<int>(sizeof(T));

// True where ShuffleBytes is one instruction (AVX2 and up, and NEON; SSE2 has none).
#if defined(UIANIM_LANES_AVX2) || defined(UIANIM_LANES_NEON)
constexpr bool kHasByteShuffle = true;
#else
constexpr bool kHasByteShuffle = false;
#endif

// True where picking lanes by an index held in a vector is one or two instructions (AVX2 and
// up); without it a kernel does better loading the lanes one by one.
#if defined(UIANIM_LANES_AVX2)
constexpr bool kHasLanePermute = true;
#else
constexpr bool kHasLanePermute = false;
#endif

template <typename T>
using MaskLane =
    std::conditional_t<sizeof(T) == 1, int8_t,
                       std::conditional_t<sizeof(T) == 2, int16_t,
                                          std::conditional_t<sizeof(T) == 4, int32_t, int64_t>>>;

template <int N, typename T>
struct NativeVector {
  typedef T type __attribute__((vector_size(N * sizeof(T))));
};

template <int N, typename T>
struct Vec {
  static_assert(N >= 1 && (N & (N - 1)) == 0, "a power of two lanes");
  using Native = typename NativeVector<N, T>::type;
  Native v;

  Vec() = default;
  UIANIM_SIMD_INLINE Vec(Native native) : v(native) {}
  // Every lane x (x - 0 is x for every x, -0 and NaN too, where x + 0 would turn -0 to +0).
  UIANIM_SIMD_INLINE Vec(T x) : v(x - Native{}) {}

  UIANIM_SIMD_INLINE static Vec Load(const void* from) {
    Vec result;
    std::memcpy(&result.v, from, sizeof result.v);
    return result;
  }
  UIANIM_SIMD_INLINE void Store(void* to) const { std::memcpy(to, &v, sizeof v); }
  UIANIM_SIMD_INLINE T operator[](int lane) const { return v[lane]; }
};

template <int N, typename T>
using Mask = Vec<N, MaskLane<T>>;

// p as it is, in one register: loads at fixed distances from it then take it as their base.
// Without this GCC may hold base + distance apart for each load of a loop and, with the seven
// registers of 32-bit x86, reload them from the stack.
template <typename P>
UIANIM_SIMD_INLINE P* InRegister(P* p) {
  __asm__("" : "+r"(p));
  return p;
}

namespace detail {
template <int kFirst, int N, typename T, int... I>
UIANIM_SIMD_INLINE Vec<N, T> Interleave(Vec<N, T> a, Vec<N, T> b,
                                        std::integer_sequence<int, I...>) {
  return __builtin_shufflevector(a.v, b.v, (I % 2 ? N + kFirst + I / 2 : kFirst + I / 2)...);
}
template <int k, int N, typename T, int... I>
UIANIM_SIMD_INLINE Vec<N, T> Slide(Vec<N, T> low, Vec<N, T> high,
                                   std::integer_sequence<int, I...>) {
  return __builtin_shufflevector(low.v, high.v, (k + I)...);
}
template <int N, typename T, size_t K, int... I>
UIANIM_SIMD_INLINE Vec<N, T> Repeat(const T (&pattern)[K], std::integer_sequence<int, I...>) {
  return typename Vec<N, T>::Native{pattern[I % K]...};
}
// The lanes loaded one by one and put together as one vector (which GCC builds with unpacks;
// storing the lanes one by one into a vector goes through shuffles).
template <int N, typename Lane, int... I>
UIANIM_SIMD_INLINE Vec<N, uint32_t> Build(Lane lane, std::integer_sequence<int, I...>) {
  return typename Vec<N, uint32_t>::Native{lane(I)...};
}
}  // namespace detail

// The operators of two vectors, and of a vector and a scalar (every lane that scalar), giving
// a vector (Result = Vec) or a mask (Result = Mask).
#define UIANIM_LANES_OPERATOR(op, Result)                                                        \
  template <int N, typename T>                                                                   \
  UIANIM_SIMD_INLINE Result<N, T> operator op(Vec<N, T> a, Vec<N, T> b) {                        \
    return a.v op b.v;                                                                           \
  }                                                                                              \
  template <int N, typename T, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
  UIANIM_SIMD_INLINE Result<N, T> operator op(Vec<N, T> a, S b) {                                \
    return a.v op Vec<N, T>(static_cast<T>(b)).v;                                                \
  }                                                                                              \
  template <int N, typename T, typename S, typename = std::enable_if_t<std::is_arithmetic_v<S>>> \
  UIANIM_SIMD_INLINE Result<N, T> operator op(S a, Vec<N, T> b) {                                \
    return Vec<N, T>(static_cast<T>(a)).v op b.v;                                                \
  }
#define UIANIM_LANES_ARITHMETIC(op)                                 \
  UIANIM_LANES_OPERATOR(op, Vec)                                    \
  template <int N, typename T, typename S>                          \
  UIANIM_SIMD_INLINE Vec<N, T>& operator op##=(Vec<N, T>& a, S b) { \
    return a = a op b;                                              \
  }
UIANIM_LANES_ARITHMETIC(+)
UIANIM_LANES_ARITHMETIC(-)
UIANIM_LANES_ARITHMETIC(*)
UIANIM_LANES_ARITHMETIC(/)
UIANIM_LANES_ARITHMETIC(&)
UIANIM_LANES_ARITHMETIC(|)
UIANIM_LANES_ARITHMETIC(^)
UIANIM_LANES_OPERATOR(==, Mask)
UIANIM_LANES_OPERATOR(!=, Mask)
UIANIM_LANES_OPERATOR(<, Mask)
UIANIM_LANES_OPERATOR(<=, Mask)
UIANIM_LANES_OPERATOR(>, Mask)
UIANIM_LANES_OPERATOR(>=, Mask)
#undef UIANIM_LANES_ARITHMETIC
#undef UIANIM_LANES_OPERATOR

template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator~(Vec<N, T> a) {
  return ~a.v;
}
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator-(Vec<N, T> a) {
  return -a.v;
}
// Shifts of every lane by the same count, 0 <= count < the lane's bits; >> is arithmetic for
// signed lanes and logical for unsigned ones.
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator<<(Vec<N, T> a, int count) {
  return a.v << count;
}
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator>>(Vec<N, T> a, int count) {
  return a.v >> count;
}

// The same bytes seen as another vector of the same size.
template <typename To, int N, typename T>
UIANIM_SIMD_INLINE To BitCast(Vec<N, T> a) {
  static_assert(sizeof(To) == sizeof(a), "the same size");
  return To(reinterpret_cast<typename To::Native>(a.v));
}

// Lane i of the result is U(a[i]): integers widened or narrowed as C++ converts them (zero or
// sign extension, low bits kept), integers to float rounded to nearest, ties to even. Float to
// integer is TruncToInt's, below.
template <typename U, int N, typename T>
UIANIM_SIMD_INLINE Vec<N, U> Convert(Vec<N, T> a) {
  static_assert(!(std::is_floating_point_v<T> && std::is_integral_v<U>), "use TruncToInt");
  return __builtin_convertvector(a.v, typename Vec<N, U>::Native);
}

// Lane i = pattern[i % K]: a constant of the kernel's, made at its use (a vector constant of
// namespace scope would be built when the library loads, with this level's instructions, on
// any processor).
template <int N, typename T, size_t K>
UIANIM_SIMD_INLINE Vec<N, T> Repeat(const T (&pattern)[K]) {
  return detail::Repeat<N>(pattern, std::make_integer_sequence<int, N>{});
}

// mask ? a : b, lane by lane (mask lanes all ones or all zeros, as comparisons give them).
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> Select(Mask<N, T> mask, Vec<N, T> a, Vec<N, T> b) {
  return mask.v ? a.v : b.v;
}

// a < b ? a : b and a > b ? a : b: for floats b where either is NaN, and b of +0 and -0, as
// the processor's minimum and maximum.
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> Min(Vec<N, T> a, Vec<N, T> b) {
  return a.v < b.v ? a.v : b.v;
}
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> Max(Vec<N, T> a, Vec<N, T> b) {
  return a.v > b.v ? a.v : b.v;
}

// |a| for signed lanes (wrapping for the most negative value, as the instruction does).
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> Abs(Vec<N, T> a) {
  static_assert(std::is_signed_v<T> && std::is_integral_v<T>, "signed integer lanes");
  [[maybe_unused]] typedef typename Vec<N, T>::Native Result;
  if constexpr (sizeof(T) == 4) {
#if defined(UIANIM_LANES_AVX512)
    if constexpr (N == 16) return reinterpret_cast<Result>(_mm512_abs_epi32((__m512i)a.v));
#endif
#if defined(UIANIM_LANES_AVX2)
    if constexpr (N == 8) return reinterpret_cast<Result>(_mm256_abs_epi32((__m256i)a.v));
    if constexpr (N == 4) return reinterpret_cast<Result>(_mm_abs_epi32((__m128i)a.v));
#endif
  }
#if defined(UIANIM_LANES_NEON)
  if constexpr (sizeof(a) == 16) {
    if constexpr (sizeof(T) == 1) return reinterpret_cast<Result>(vabsq_s8((int8x16_t)a.v));
    if constexpr (sizeof(T) == 2) return reinterpret_cast<Result>(vabsq_s16((int16x8_t)a.v));
    if constexpr (sizeof(T) == 4) return reinterpret_cast<Result>(vabsq_s32((int32x4_t)a.v));
    if constexpr (sizeof(T) == 8) return reinterpret_cast<Result>(vabsq_s64((int64x2_t)a.v));
  }
#endif
  // Negated in unsigned lanes, where the most negative value wraps to itself.
  using Unsigned = typename Vec<N, std::make_unsigned_t<T>>::Native;
  const Unsigned negated = Unsigned{} - reinterpret_cast<Unsigned>(a.v);
  return a.v < 0 ? reinterpret_cast<typename Vec<N, T>::Native>(negated) : a.v;
}

// True when some lane of the mask is set.
template <int N, typename T>
UIANIM_SIMD_INLINE bool AnyTrue(Vec<N, T> mask) {
  static_assert(std::is_signed_v<T> && std::is_integral_v<T>, "a mask");
#if defined(UIANIM_LANES_AVX512)
  if constexpr (sizeof(mask) == 64) {
    return _mm512_test_epi32_mask((__m512i)mask.v, (__m512i)mask.v) != 0;
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (sizeof(mask) == 32) return !_mm256_testz_si256((__m256i)mask.v, (__m256i)mask.v);
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (sizeof(mask) == 16) return _mm_movemask_epi8((__m128i)mask.v) != 0;
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (sizeof(mask) == 16) return vmaxvq_u32((uint32x4_t)mask.v) != 0;
#endif
  for (int i = 0; i < N; ++i) {
    if (mask.v[i]) return true;
  }
  return false;
}

namespace detail {
template <bool kAdd, int N>
UIANIM_SIMD_INLINE Vec<N, uint8_t> Saturate(Vec<N, uint8_t> a, Vec<N, uint8_t> b) {
  [[maybe_unused]] typedef typename Vec<N, uint8_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 64) {
    const __m512i x = (__m512i)a.v, y = (__m512i)b.v;
    return reinterpret_cast<Result>(kAdd ? _mm512_adds_epu8(x, y) : _mm512_subs_epu8(x, y));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 32) {
    const __m256i x = (__m256i)a.v, y = (__m256i)b.v;
    return reinterpret_cast<Result>(kAdd ? _mm256_adds_epu8(x, y) : _mm256_subs_epu8(x, y));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 16) {
    const __m128i x = (__m128i)a.v, y = (__m128i)b.v;
    return reinterpret_cast<Result>(kAdd ? _mm_adds_epu8(x, y) : _mm_subs_epu8(x, y));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 16) {
    const uint8x16_t x = (uint8x16_t)a.v, y = (uint8x16_t)b.v;
    return reinterpret_cast<Result>(kAdd ? vqaddq_u8(x, y) : vqsubq_u8(x, y));
  }
#endif
  if constexpr (kAdd) {
    const Result sum = a.v + b.v;
    return sum < a.v ? sum | 0xFF : sum;
  } else {
    return a.v > b.v ? a.v - b.v : a.v - a.v;
  }
}

template <bool kTruncate, int N>
UIANIM_SIMD_INLINE Vec<N, int32_t> ToInt(Vec<N, float> a) {
  [[maybe_unused]] typedef typename Vec<N, int32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    const __m512 x = (__m512)a.v;
    return reinterpret_cast<Result>(kTruncate ? _mm512_cvttps_epi32(x) : _mm512_cvtps_epi32(x));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256 x = (__m256)a.v;
    return reinterpret_cast<Result>(kTruncate ? _mm256_cvttps_epi32(x) : _mm256_cvtps_epi32(x));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) {
    const __m128 x = (__m128)a.v;
    return reinterpret_cast<Result>(kTruncate ? _mm_cvttps_epi32(x) : _mm_cvtps_epi32(x));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4) {
    // NEON's conversions saturate, and give 0 for NaN: below -2^31 that is already
    // -2147483648, and NaN and the lanes from 2^31 up, where they differ, take it here.
    const float32x4_t x = (float32x4_t)a.v;
    const int32x4_t converted = kTruncate ? vcvtq_s32_f32(x) : vcvtnq_s32_f32(x);
    return reinterpret_cast<Result>(
        vbslq_s32(vcltq_f32(x, vdupq_n_f32(0x1p31f)), converted, vdupq_n_s32(::kInvalidInt)));
  }
#endif
  Vec<N, int32_t> result;
  for (int i = 0; i < N; ++i) {
    const double x = a.v[i];
    result.v[i] = kTruncate ? ::TruncToInt(x) : ::RoundHalfEven(x);
  }
  return result;
}
}  // namespace detail

// a - b and a + b of unsigned bytes, clamped to [0, 255].
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint8_t> SubSaturate(Vec<N, uint8_t> a, Vec<N, uint8_t> b) {
  return detail::Saturate<false>(a, b);
}
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint8_t> AddSaturate(Vec<N, uint8_t> a, Vec<N, uint8_t> b) {
  return detail::Saturate<true>(a, b);
}

// float to int32 truncated toward zero; NaN and values outside the int32 range give
// -2147483648 (TruncToInt of raster/Convert.h), as the processor's conversion does.
template <int N>
UIANIM_SIMD_INLINE Vec<N, int32_t> TruncToInt(Vec<N, float> a) {
  return detail::ToInt<true>(a);
}

// The square root of each lane, correctly rounded (as the scalar square root of the build,
// which -fno-math-errno makes the instruction).
template <int N>
UIANIM_SIMD_INLINE Vec<N, float> Sqrt(Vec<N, float> a) {
  [[maybe_unused]] typedef typename Vec<N, float>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) return reinterpret_cast<Result>(_mm512_sqrt_ps((__m512)a.v));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) return reinterpret_cast<Result>(_mm256_sqrt_ps((__m256)a.v));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) return reinterpret_cast<Result>(_mm_sqrt_ps((__m128)a.v));
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4) return reinterpret_cast<Result>(vsqrtq_f32((float32x4_t)a.v));
#endif
  Vec<N, float> result;
  for (int i = 0; i < N; ++i) result.v[i] = __builtin_sqrtf(a.v[i]);
  return result;
}

// float to int32 rounded to nearest, ties to even (the processor's default rounding);
// NaN and values outside the int32 range give -2147483648 (RoundHalfEven of raster/Convert.h).
template <int N>
UIANIM_SIMD_INLINE Vec<N, int32_t> RoundToInt(Vec<N, float> a) {
  return detail::ToInt<false>(a);
}

// The lower and the upper half of the lanes as doubles (exact), and two vectors of doubles as
// one of floats, each rounded to nearest, ties to even.
template <int N>
UIANIM_SIMD_INLINE Vec<N / 2, double> LowToDouble(Vec<N, float> a) {
  [[maybe_unused]] typedef typename Vec<N / 2, double>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16)
    return reinterpret_cast<Result>(_mm512_cvtps_pd(_mm512_castps512_ps256((__m512)a.v)));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8)
    return reinterpret_cast<Result>(_mm256_cvtps_pd(_mm256_castps256_ps128((__m256)a.v)));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) return reinterpret_cast<Result>(_mm_cvtps_pd((__m128)a.v));
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4)
    return reinterpret_cast<Result>(vcvt_f64_f32(vget_low_f32((float32x4_t)a.v)));
#endif
  Vec<N / 2, double> result;
  for (int i = 0; i < N / 2; ++i) result.v[i] = a.v[i];
  return result;
}
template <int N>
UIANIM_SIMD_INLINE Vec<N / 2, double> HighToDouble(Vec<N, float> a) {
  [[maybe_unused]] typedef typename Vec<N / 2, double>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(_mm512_cvtps_pd(
        _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd((__m512)a.v), 1))));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8)
    return reinterpret_cast<Result>(_mm256_cvtps_pd(_mm256_extractf128_ps((__m256)a.v, 1)));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4)
    return reinterpret_cast<Result>(_mm_cvtps_pd(_mm_movehl_ps((__m128)a.v, (__m128)a.v)));
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4) return reinterpret_cast<Result>(vcvt_high_f64_f32((float32x4_t)a.v));
#endif
  Vec<N / 2, double> result;
  for (int i = 0; i < N / 2; ++i) result.v[i] = a.v[N / 2 + i];
  return result;
}
template <int M>
UIANIM_SIMD_INLINE Vec<2 * M, float> ToFloats(Vec<M, double> low, Vec<M, double> high) {
  [[maybe_unused]] typedef typename Vec<2 * M, float>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (M == 8) {
    return reinterpret_cast<Result>(_mm512_castpd_ps(_mm512_insertf64x4(
        _mm512_castpd256_pd512(_mm256_castps_pd(_mm512_cvtpd_ps((__m512d)low.v))),
        _mm256_castps_pd(_mm512_cvtpd_ps((__m512d)high.v)), 1)));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (M == 4) {
    return reinterpret_cast<Result>(
        _mm256_setr_m128(_mm256_cvtpd_ps((__m256d)low.v), _mm256_cvtpd_ps((__m256d)high.v)));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (M == 2) {
    return reinterpret_cast<Result>(
        _mm_movelh_ps(_mm_cvtpd_ps((__m128d)low.v), _mm_cvtpd_ps((__m128d)high.v)));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (M == 2) {
    return reinterpret_cast<Result>(
        vcvt_high_f32_f64(vcvt_f32_f64((float64x2_t)low.v), (float64x2_t)high.v));
  }
#endif
  Vec<2 * M, float> result;
  for (int i = 0; i < M; ++i) result.v[i] = static_cast<float>(low.v[i]);
  for (int i = 0; i < M; ++i) result.v[M + i] = static_cast<float>(high.v[i]);
  return result;
}

// Bit i set where lane i of the mask is.
template <int N>
UIANIM_SIMD_INLINE unsigned BitMask(Vec<N, int32_t> mask) {
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) return _mm512_test_epi32_mask((__m512i)mask.v, (__m512i)mask.v);
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) return static_cast<unsigned>(_mm256_movemask_ps((__m256)mask.v));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) return static_cast<unsigned>(_mm_movemask_ps((__m128)mask.v));
#endif
#if defined(UIANIM_LANES_NEON)
  // NEON has no movemask: each set lane keeps its own bit, and the lanes are summed.
  if constexpr (N == 4) {
    const uint32x4_t lanes = (uint32x4_t)mask.v, bits = {1, 2, 4, 8};
    return vaddvq_u32(vandq_u32(vtstq_u32(lanes, lanes), bits));
  }
#endif
  unsigned bits = 0;
  for (int i = 0; i < N; ++i) bits |= (mask.v[i] ? 1u : 0u) << i;
  return bits;
}

// The lanes of a whose bits are set in `lanes` stored to to[i]; the others leave to[i] alone.
template <int N>
UIANIM_SIMD_INLINE void StoreWhere(unsigned lanes, Vec<N, uint32_t> a, uint32_t* to) {
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16)
    return _mm512_mask_storeu_epi32(to, static_cast<__mmask16>(lanes), (__m512i)a.v);
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i mask = _mm256_cmpeq_epi32(
        _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(lanes)), bits), bits);
    return _mm256_maskstore_epi32(reinterpret_cast<int*>(to), mask, (__m256i)a.v);
  }
#endif
  for (int i = 0; i < N; ++i) {
    if (lanes >> i & 1) to[i] = a.v[i];
  }
}

// Lane i = base[index[i]] where bit i of `lanes` is set, else 0; the other lanes read nothing.
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint32_t> GatherBits(unsigned lanes, const uint32_t* base,
                                               Vec<N, int32_t> index) {
  [[maybe_unused]] typedef typename Vec<N, uint32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(_mm512_mask_i32gather_epi32(
        _mm512_setzero_si512(), static_cast<__mmask16>(lanes), (__m512i)index.v, base, 4));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256i bits = _mm256_setr_epi32(1, 2, 4, 8, 16, 32, 64, 128);
    const __m256i mask = _mm256_cmpeq_epi32(
        _mm256_and_si256(_mm256_set1_epi32(static_cast<int>(lanes)), bits), bits);
    return reinterpret_cast<Result>(_mm256_mask_i32gather_epi32(
        _mm256_setzero_si256(), reinterpret_cast<const int*>(base), (__m256i)index.v, mask, 4));
  }
#endif
  Vec<N, uint32_t> result;
  for (int i = 0; i < N; ++i) result.v[i] = lanes >> i & 1 ? base[index.v[i]] : 0;
  return result;
}

// Lane i = a[2i] x b[2i] + a[2i + 1] x b[2i + 1], the products and the sum of int16 lanes in
// 32 bits, wrapping (only -32768 squared twice overflows, to -2147483648).
template <int N>
UIANIM_SIMD_INLINE Vec<N / 2, int32_t> MulAddPairs(Vec<N, int16_t> a, Vec<N, int16_t> b) {
  [[maybe_unused]] typedef typename Vec<N / 2, int32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 32)
    return reinterpret_cast<Result>(_mm512_madd_epi16((__m512i)a.v, (__m512i)b.v));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 16)
    return reinterpret_cast<Result>(_mm256_madd_epi16((__m256i)a.v, (__m256i)b.v));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 8) return reinterpret_cast<Result>(_mm_madd_epi16((__m128i)a.v, (__m128i)b.v));
#endif
#if defined(UIANIM_LANES_NEON)
  // The products in 32 bits, then the sums of neighbouring lanes (wrapping).
  if constexpr (N == 8) {
    const int16x8_t x = (int16x8_t)a.v, y = (int16x8_t)b.v;
    return reinterpret_cast<Result>(
        vpaddq_s32(vmull_s16(vget_low_s16(x), vget_low_s16(y)), vmull_high_s16(x, y)));
  }
#endif
  Vec<N / 2, int32_t> result;
  for (int i = 0; i < N / 2; ++i) {
    const int64_t sum = int64_t{a.v[2 * i]} * b.v[2 * i] + int64_t{a.v[2 * i + 1]} * b.v[2 * i + 1];
    result.v[i] = static_cast<int32_t>(static_cast<uint32_t>(sum));
  }
  return result;
}

// The lanes of a, b, c and d in that order, each clamped to [-32768, 32767] and then to
// [0, 255]: four vectors of int32 sums to the bytes of pixels.
template <int N>
UIANIM_SIMD_INLINE Vec<4 * N, uint8_t> PackToBytes(Vec<N, int32_t> a, Vec<N, int32_t> b,
                                                   Vec<N, int32_t> c, Vec<N, int32_t> d) {
  [[maybe_unused]] typedef typename Vec<4 * N, uint8_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    // The packs work within 128-bit blocks: block k holds lanes 4k .. 4k + 3 of a, b, c and d.
    const __m512i ab = _mm512_packs_epi32((__m512i)a.v, (__m512i)b.v),
                  cd = _mm512_packs_epi32((__m512i)c.v, (__m512i)d.v);
    const __m512i order = _mm512_setr_epi32(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return reinterpret_cast<Result>(_mm512_permutexvar_epi32(order, _mm512_packus_epi16(ab, cd)));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256i ab = _mm256_packs_epi32((__m256i)a.v, (__m256i)b.v),
                  cd = _mm256_packs_epi32((__m256i)c.v, (__m256i)d.v);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    return reinterpret_cast<Result>(
        _mm256_permutevar8x32_epi32(_mm256_packus_epi16(ab, cd), order));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) {
    return reinterpret_cast<Result>(_mm_packus_epi16(_mm_packs_epi32((__m128i)a.v, (__m128i)b.v),
                                                     _mm_packs_epi32((__m128i)c.v, (__m128i)d.v)));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4) {
    const int16x8_t ab = vqmovn_high_s32(vqmovn_s32((int32x4_t)a.v), (int32x4_t)b.v),
                    cd = vqmovn_high_s32(vqmovn_s32((int32x4_t)c.v), (int32x4_t)d.v);
    return reinterpret_cast<Result>(vqmovun_high_s16(vqmovun_s16(ab), cd));
  }
#endif
  Vec<4 * N, uint8_t> result;
  const Vec<N, int32_t> parts[4] = {a, b, c, d};
  for (int i = 0; i < 4 * N; ++i) {
    const int32_t lane = parts[i / N].v[i % N];
    result.v[i] = static_cast<uint8_t>(lane < 0 ? 0 : lane > 255 ? 255 : lane);
  }
  return result;
}

// to[i] = a[i] widened to 16 bits.
template <int N>
UIANIM_SIMD_INLINE void StoreWidened(Vec<N, uint8_t> a, uint16_t* to) {
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 32) return _mm512_storeu_si512(to, _mm512_cvtepu8_epi16((__m256i)a.v));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 16) {
    return _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_cvtepu8_epi16((__m128i)a.v));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 16) {
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8((__m128i)a.v, zero));
    return _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8),
                            _mm_unpackhi_epi8((__m128i)a.v, zero));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 16) {
    const uint8x16_t x = (uint8x16_t)a.v;
    vst1q_u16(to, vmovl_u8(vget_low_u8(x)));
    return vst1q_u16(to + 8, vmovl_high_u8(x));
  }
#endif
  for (int i = 0; i < N; ++i) to[i] = a.v[i];
}

// Lane i = base[index[i]], the indices read from memory (and lane by lane where the level has
// no gather).
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint32_t> GatherAt(const uint32_t* base, const int32_t* index) {
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8 || N == 16) return Gather(base, Vec<N, int32_t>::Load(index));
#endif
  return detail::Build<N>([&](int i) { return base[index[i]]; },
                          std::make_integer_sequence<int, N>{});
}

// Lane i = mask[i] ? base[index[i]] : 0; the lanes outside the mask read nothing.
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint32_t> GatherWhere(Mask<N, uint32_t> mask, const uint32_t* base,
                                                Vec<N, int32_t> index) {
  [[maybe_unused]] typedef typename Vec<N, uint32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    const __mmask16 lanes = _mm512_test_epi32_mask((__m512i)mask.v, (__m512i)mask.v);
    return reinterpret_cast<Result>(
        _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), lanes, (__m512i)index.v, base, 4));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    return reinterpret_cast<Result>(
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(base),
                                    (__m256i)index.v, (__m256i)mask.v, 4));
  }
#endif
  Vec<N, uint32_t> result;
  for (int i = 0; i < N; ++i) result.v[i] = mask.v[i] ? base[index.v[i]] : 0;
  return result;
}

// Lanes k .. N - 1 of low, then lanes 0 .. k - 1 of high: the vector k lanes on from low in
// the two side by side.
template <int k, int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> Slide(Vec<N, T> low, Vec<N, T> high) {
  static_assert(k >= 0 && k < N, "within one vector");
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N * sizeof(T) == 64 && k * sizeof(T) % 4 == 0) {
    return reinterpret_cast<typename Vec<N, T>::Native>(
        _mm512_alignr_epi32(reinterpret_cast<__m512i>(high.v), reinterpret_cast<__m512i>(low.v),
                            static_cast<int>(k * sizeof(T) / 4)));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N * sizeof(T) == 16) {
    return reinterpret_cast<typename Vec<N, T>::Native>(
        vextq_u8((uint8x16_t)low.v, (uint8x16_t)high.v, static_cast<int>(k * sizeof(T))));
  }
#endif
  return detail::Slide<k>(low, high, std::make_integer_sequence<int, N>{});
}

// Within each 16 bytes: lane i = index[i] bit 7 set ? 0 : bytes[the block's first lane +
// (index[i] & 15)].
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint8_t> ShuffleBytes(Vec<N, uint8_t> bytes, Vec<N, uint8_t> index) {
  static_assert(N % 16 == 0, "whole blocks of 16 bytes");
  [[maybe_unused]] typedef typename Vec<N, uint8_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 64) {
    return reinterpret_cast<Result>(_mm512_shuffle_epi8((__m512i)bytes.v, (__m512i)index.v));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 32) {
    return reinterpret_cast<Result>(_mm256_shuffle_epi8((__m256i)bytes.v, (__m256i)index.v));
  }
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(_mm_shuffle_epi8((__m128i)bytes.v, (__m128i)index.v));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  // NEON's table lookup gives 0 for every index from 16 up: bits 4 to 6 are cleared first.
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(
        vqtbl1q_u8((uint8x16_t)bytes.v, vandq_u8((uint8x16_t)index.v, vdupq_n_u8(0x8F))));
  }
#endif
  Vec<N, uint8_t> result;
  for (int i = 0; i < N; ++i) {
    result.v[i] = index.v[i] & 0x80 ? 0 : bytes.v[(i & ~15) | (index.v[i] & 15)];
  }
  return result;
}

// Lane i = base[index[i]], for index lanes >= 0.
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint32_t> Gather(const uint32_t* base, Vec<N, int32_t> index) {
  [[maybe_unused]] typedef typename Vec<N, uint32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16)
    return reinterpret_cast<Result>(_mm512_i32gather_epi32((__m512i)index.v, base, 4));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    return reinterpret_cast<Result>(
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(base), (__m256i)index.v, 4));
  }
#endif
  return detail::Build<N>([&](int i) { return base[index.v[i]]; },
                          std::make_integer_sequence<int, N>{});
}

// Lane i = d < N ? low[d] : high[d - N], for index lanes that hold d in [0, 2N) with bit 31 set
// as well where d >= N (one sign test then picks the half at every level).
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> PermuteTwo(Vec<N, T> low, Vec<N, T> high, Vec<N, int32_t> index) {
  static_assert(sizeof(T) == 4, "32-bit lanes");
  [[maybe_unused]] typedef typename Vec<N, T>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(_mm512_permutex2var_epi32(
        reinterpret_cast<__m512i>(low.v), (__m512i)index.v, reinterpret_cast<__m512i>(high.v)));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256 fromLow = _mm256_castsi256_ps(
        _mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(low.v), (__m256i)index.v));
    const __m256 fromHigh = _mm256_castsi256_ps(
        _mm256_permutevar8x32_epi32(reinterpret_cast<__m256i>(high.v), (__m256i)index.v));
    return reinterpret_cast<Result>(
        _mm256_blendv_ps(fromLow, fromHigh, _mm256_castsi256_ps((__m256i)index.v)));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  // A lookup in the 32 bytes of low and high: lane i takes bytes 4d .. 4d + 3.
  if constexpr (N == 4) {
    const uint32x4_t d = (uint32x4_t)index.v & 7u;
    const uint8x16x2_t table = {{(uint8x16_t)low.v, (uint8x16_t)high.v}};
    return reinterpret_cast<Result>(vqtbl2q_u8(table, (uint8x16_t)(d * 0x04040404u + 0x03020100u)));
  }
#endif
  Vec<N, T> result;
  for (int i = 0; i < N; ++i) {
    const int32_t d = index.v[i] & 0x7FFFFFFF;
    result.v[i] = d < N ? low.v[d] : high.v[d - N];
  }
  return result;
}

// a[0], b[0], a[1], b[1], ... a[N/2 - 1], b[N/2 - 1], and the same of the upper halves.
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> InterleaveLow(Vec<N, T> a, Vec<N, T> b) {
  return detail::Interleave<0>(a, b, std::make_integer_sequence<int, N>{});
}
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> InterleaveHigh(Vec<N, T> a, Vec<N, T> b) {
  return detail::Interleave<N / 2>(a, b, std::make_integer_sequence<int, N>{});
}

// Operations of the dissolve's marks and pair draws (raster/MarkBitsKernels.cpp).

// Bit i set where byte lane i of the mask is, for up to 64 lanes.
template <int N>
UIANIM_SIMD_INLINE uint64_t BitMask(Vec<N, int8_t> mask) {
  static_assert(N <= 64, "one bit a lane in 64 bits");
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 64) return _mm512_movepi8_mask((__m512i)mask.v);
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 32) return static_cast<uint32_t>(_mm256_movemask_epi8((__m256i)mask.v));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 16) return static_cast<uint32_t>(_mm_movemask_epi8((__m128i)mask.v));
#endif
#if defined(UIANIM_LANES_NEON)
  // NEON has no movemask: each set lane keeps its own bit of its half, and each half is summed.
  if constexpr (N == 16) {
    const uint8x16_t lanes = (uint8x16_t)mask.v;
    const uint8x16_t bits = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
    const uint8x16_t set = vandq_u8(vtstq_u8(lanes, lanes), bits);
    return vaddv_u8(vget_low_u8(set)) | unsigned{vaddv_u8(vget_high_u8(set))} << 8;
  }
#endif
  uint64_t bits = 0;
  for (int i = 0; i < N; ++i) bits |= (mask.v[i] ? uint64_t{1} : uint64_t{0}) << i;
  return bits;
}

// The lanes of a, then those of b, each clamped to [-32768, 32767].
template <int N>
UIANIM_SIMD_INLINE Vec<2 * N, int16_t> PackToShorts(Vec<N, int32_t> a, Vec<N, int32_t> b) {
  [[maybe_unused]] typedef typename Vec<2 * N, int16_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    // The pack works within 128-bit blocks: block k holds lanes 4k .. 4k + 3 of a, then of b.
    const __m512i order = _mm512_setr_epi64(0, 2, 4, 6, 1, 3, 5, 7);
    return reinterpret_cast<Result>(
        _mm512_permutexvar_epi64(order, _mm512_packs_epi32((__m512i)a.v, (__m512i)b.v)));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    return reinterpret_cast<Result>(_mm256_permute4x64_epi64(
        _mm256_packs_epi32((__m256i)a.v, (__m256i)b.v), _MM_SHUFFLE(3, 1, 2, 0)));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4)
    return reinterpret_cast<Result>(_mm_packs_epi32((__m128i)a.v, (__m128i)b.v));
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4)
    return reinterpret_cast<Result>(vqmovn_high_s32(vqmovn_s32((int32x4_t)a.v), (int32x4_t)b.v));
#endif
  Vec<2 * N, int16_t> result;
  for (int i = 0; i < 2 * N; ++i) {
    const int32_t lane = i < N ? a.v[i] : b.v[i - N];
    result.v[i] = static_cast<int16_t>(lane < -32768 ? -32768 : lane > 32767 ? 32767 : lane);
  }
  return result;
}

// ---- Integer lanes through doubles (the noise kernels' double form).

// The lower and the upper half of int32 lanes as doubles (exact).
template <int N>
UIANIM_SIMD_INLINE Vec<N / 2, double> LowToDouble(Vec<N, int32_t> a) {
  [[maybe_unused]] typedef typename Vec<N / 2, double>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16)
    return reinterpret_cast<Result>(_mm512_cvtepi32_pd(_mm512_castsi512_si256((__m512i)a.v)));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8)
    return reinterpret_cast<Result>(_mm256_cvtepi32_pd(_mm256_castsi256_si128((__m256i)a.v)));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) return reinterpret_cast<Result>(_mm_cvtepi32_pd((__m128i)a.v));
#endif
#if defined(UIANIM_LANES_NEON)
  // Widened to int64 first: every int32 is a double exactly.
  if constexpr (N == 4)
    return reinterpret_cast<Result>(vcvtq_f64_s64(vmovl_s32(vget_low_s32((int32x4_t)a.v))));
#endif
  Vec<N / 2, double> result;
  for (int i = 0; i < N / 2; ++i) result.v[i] = a.v[i];
  return result;
}
template <int N>
UIANIM_SIMD_INLINE Vec<N / 2, double> HighToDouble(Vec<N, int32_t> a) {
  [[maybe_unused]] typedef typename Vec<N / 2, double>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    return reinterpret_cast<Result>(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64((__m512i)a.v, 1)));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8)
    return reinterpret_cast<Result>(_mm256_cvtepi32_pd(_mm256_extracti128_si256((__m256i)a.v, 1)));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 4) {
    return reinterpret_cast<Result>(
        _mm_cvtepi32_pd(_mm_shuffle_epi32((__m128i)a.v, _MM_SHUFFLE(1, 0, 3, 2))));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  if constexpr (N == 4)
    return reinterpret_cast<Result>(vcvtq_f64_s64(vmovl_high_s32((int32x4_t)a.v)));
#endif
  Vec<N / 2, double> result;
  for (int i = 0; i < N / 2; ++i) result.v[i] = a.v[N / 2 + i];
  return result;
}

// Two vectors of doubles as one of int32, low's lanes first, each truncated toward zero; NaN
// and values outside the int32 range give -2147483648 (TruncToInt of raster/Convert.h), as the
// processor's conversion does.
template <int M>
UIANIM_SIMD_INLINE Vec<2 * M, int32_t> TruncToInts(Vec<M, double> low, Vec<M, double> high) {
  [[maybe_unused]] typedef typename Vec<2 * M, int32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (M == 8) {
    return reinterpret_cast<Result>(
        _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32((__m512d)low.v)),
                           _mm512_cvttpd_epi32((__m512d)high.v), 1));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (M == 4) {
    return reinterpret_cast<Result>(_mm256_setr_m128i(_mm256_cvttpd_epi32((__m256d)low.v),
                                                      _mm256_cvttpd_epi32((__m256d)high.v)));
  }
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (M == 2) {
    return reinterpret_cast<Result>(
        _mm_unpacklo_epi64(_mm_cvttpd_epi32((__m128d)low.v), _mm_cvttpd_epi32((__m128d)high.v)));
  }
#endif
#if defined(UIANIM_LANES_NEON)
  // NEON converts to int64 (saturating, 0 for NaN) and narrows saturating: below -2^31 that is
  // already -2147483648, and NaN and the lanes from 2^31 up, where they differ, take it here.
  if constexpr (M == 2) {
    const float64x2_t x = (float64x2_t)low.v, y = (float64x2_t)high.v;
    const float64x2_t limit = vdupq_n_f64(0x1p31);
    const int32x4_t converted = vqmovn_high_s64(vqmovn_s64(vcvtq_s64_f64(x)), vcvtq_s64_f64(y));
    const uint32x4_t inRange = vmovn_high_u64(vmovn_u64(vcltq_f64(x, limit)), vcltq_f64(y, limit));
    return reinterpret_cast<Result>(vbslq_s32(inRange, converted, vdupq_n_s32(::kInvalidInt)));
  }
#endif
  Vec<2 * M, int32_t> result;
  for (int i = 0; i < M; ++i) result.v[i] = ::TruncToInt(low.v[i]);
  for (int i = 0; i < M; ++i) result.v[M + i] = ::TruncToInt(high.v[i]);
  return result;
}

namespace detail {
template <int kLane, int N, typename T, int... I>
UIANIM_SIMD_INLINE Vec<N, T> BroadcastLane(Vec<N, T> a, std::integer_sequence<int, I...>) {
  return __builtin_shufflevector(a.v, a.v, (I * 0 + kLane)...);
}
}  // namespace detail

// Every lane a[kLane] (a broadcast or a permute by a constant, where GCC has them).
template <int kLane, int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> BroadcastLane(Vec<N, T> a) {
  static_assert(kLane >= 0 && kLane < N, "a lane of a");
  return detail::BroadcastLane<kLane>(a, std::make_integer_sequence<int, N>{});
}

// Shifts of each lane by its own count, 0 <= count[i] < the lane's bits; >> is arithmetic for
// signed lanes and logical for unsigned ones (AVX2 has the instruction, SSE2 shifts lane by
// lane; GCC makes them NEON's shifts by signed counts, >> with the count negated).
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator<<(Vec<N, T> a, Vec<N, T> count) {
  return a.v << count.v;
}
template <int N, typename T>
UIANIM_SIMD_INLINE Vec<N, T> operator>>(Vec<N, T> a, Vec<N, T> count) {
  return a.v >> count.v;
}

// --- Multiply-high of unsigned 16-bit lanes (the raster's alpha scaling).

// Lane i = (a[i] x b[i]) >> 16: the upper half of the 32-bit product of uint16 lanes, as the
// low half is a * b.
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint16_t> MulHigh(Vec<N, uint16_t> a, Vec<N, uint16_t> b) {
  [[maybe_unused]] typedef typename Vec<N, uint16_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 32)
    return reinterpret_cast<Result>(_mm512_mulhi_epu16((__m512i)a.v, (__m512i)b.v));
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 16)
    return reinterpret_cast<Result>(_mm256_mulhi_epu16((__m256i)a.v, (__m256i)b.v));
#endif
#if defined(UIANIM_LANES_SSE2)
  if constexpr (N == 8)
    return reinterpret_cast<Result>(_mm_mulhi_epu16((__m128i)a.v, (__m128i)b.v));
#endif
#if defined(UIANIM_LANES_NEON)
  // The 32-bit products, and their upper halves: the odd 16-bit lanes of them.
  if constexpr (N == 8) {
    const uint16x8_t x = (uint16x8_t)a.v, y = (uint16x8_t)b.v;
    return reinterpret_cast<Result>(
        vuzp2q_u16(vreinterpretq_u16_u32(vmull_u16(vget_low_u16(x), vget_low_u16(y))),
                   vreinterpretq_u16_u32(vmull_high_u16(x, y))));
  }
#endif
  Vec<N, uint16_t> result;
  for (int i = 0; i < N; ++i)
    result.v[i] = static_cast<uint16_t>((uint32_t{a.v[i]} * b.v[i]) >> 16);
  return result;
}

namespace detail {
// Entry m: the lanes of 8 whose bits m sets, in order, three bits each in a nibble of their own.
struct CompressionTable {
  uint32_t lanes[256];
};
constexpr CompressionTable MakeCompressionTable() {
  CompressionTable table{};
  for (uint32_t m = 0; m < 256; ++m) {
    uint32_t k = 0;
    for (uint32_t lane = 0; lane < 8; ++lane) {
      if (m >> lane & 1) table.lanes[m] |= lane << (4 * k++);
    }
  }
  return table;
}
constexpr CompressionTable kCompressionTable = MakeCompressionTable();
}  // namespace detail

// The lanes of a whose bits are set in `lanes` (below 2^N), in order, from lane 0 on; the lanes
// after them hold lane 0 of a.
template <int N>
UIANIM_SIMD_INLINE Vec<N, uint32_t> CompressLow(unsigned lanes, Vec<N, uint32_t> a) {
  [[maybe_unused]] typedef typename Vec<N, uint32_t>::Native Result;
#if defined(UIANIM_LANES_AVX512)
  if constexpr (N == 16) {
    const __m512i x = (__m512i)a.v;
    return reinterpret_cast<Result>(_mm512_mask_compress_epi32(
        _mm512_broadcastd_epi32(_mm512_castsi512_si128(x)), static_cast<__mmask16>(lanes), x));
  }
#endif
#if defined(UIANIM_LANES_AVX2)
  if constexpr (N == 8) {
    const __m256i order = _mm256_srlv_epi32(
        _mm256_set1_epi32(static_cast<int>(detail::kCompressionTable.lanes[lanes])),
        _mm256_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28));
    return reinterpret_cast<Result>(_mm256_permutevar8x32_epi32((__m256i)a.v, order));
  }
#endif
  Vec<N, uint32_t> result(a.v[0]);
  int k = 0;
  for (int i = 0; i < N; ++i) {
    if (lanes >> i & 1) result.v[k++] = a.v[i];
  }
  return result;
}

}  // namespace UIANIM_LANES_NAMESPACE
}  // namespace simd

#endif  // UIANIM_SIMD_LANES_H
