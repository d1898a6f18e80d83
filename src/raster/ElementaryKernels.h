// The arithmetic of the library's sine and cosine, written once for one double and for the
// lanes of a vector of doubles (GCC and Clang vector types such as __m128d and __m256d), so
// that the scalar function and the vector lanes of the fast paths compute the same bits by
// construction: every step is an IEEE addition, subtraction or multiplication, each rounded
// once (the build forbids fused multiply-add and excess precision), and vector arithmetic
// rounds lane by lane exactly as scalar arithmetic does.
//
// The templates are always inlined, so that a caller compiled for AVX2 runs them as AVX2 code
// and no vector crosses a function boundary.
//
// Error analysis (ulp: unit in the last place of the exact result, double precision):
//   ReduceQuarterTurns: r = theta - k pi/2 with pi/2 in four parts; the first three have at
//     most 33 significant bits, so their products with |k| < 2^20 are exact, and the last
//     leaves pi/2 short by less than 2^-159. For |theta| <= 2^20 the nearest double to a
//     multiple of pi/2 is still 2^-60.5 away (found by searching every quadrant), and hi + lo
//     is r within 2^-130, that is within 2^-69 relative.
//   SineCosineOfReduced: x + xl is split into xh (16 significant bits) and delta. xh^2, xh^3
//     and xh^3 times the 5-bit head of -1/6 are exact; xh^4 is the exact sum of two doubles,
//     the larger of which times the 3-bit head of 1/24 is exact; the additions of these
//     terms to xh and to 1 - xh^2 / 2 keep their rounding errors. The Taylor
//     series of sin and cos at xh are then summed to within 2^-60 relative (their remainders
//     after x^17 / 17! and x^18 / 18! stay below 2^-62 for |x| <= 0.786), and the addition
//     theorem with delta (|delta| <= 2^-16 |x|) costs less than 2^-62. What is left unrounded
//     beside the final addition is below 0.01 ulp: the results lie within 0.51 ulp of the
//     exact values.
#ifndef UIANIM_RASTER_ELEMENTARYKERNELS_H
#define UIANIM_RASTER_ELEMENTARYKERNELS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "raster/ElementaryConstants.h"

#if defined(__GNUC__) || defined(__clang__)
#define UIANIM_LANES_INLINE inline __attribute__((always_inline))
#else
#define UIANIM_LANES_INLINE inline
#endif

// Returning a vector by value from these inline templates draws GCC's note on the vector ABI,
// which concerns only functions called across objects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace elementary {

// ---------------------------------------------------------------------------------------
// What a lane type offers beyond + - * /: a constant in every lane, a choice by a comparison
// result, and the sign-free magnitude.

template <class V>
UIANIM_LANES_INLINE V Splat(double value) {
  if constexpr (std::is_same_v<V, double>) {
    return value;
  } else {
    V lanes;
    for (size_t i = 0; i < sizeof(V) / sizeof(double); ++i) lanes[i] = value;
    return lanes;
  }
}

// mask is a lane comparison result: all bits set in the lanes where it holds.
template <class Mask, class V>
UIANIM_LANES_INLINE V Select(const Mask& mask, const V& whenTrue, const V& whenFalse) {
  return (V)(((Mask)whenTrue & mask) | ((Mask)whenFalse & ~mask));
}

// |x|, the sign bit cleared.
UIANIM_LANES_INLINE double Magnitude(double x) {
  uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  bits &= ~(uint64_t{1} << 63);
  std::memcpy(&x, &bits, sizeof bits);
  return x;
}

template <class V>
UIANIM_LANES_INLINE V Magnitude(const V& x) {
  using Bits = decltype(x < x);
  return (V)((Bits)x & ~(Bits)Splat<V>(-0.0));
}

// ---------------------------------------------------------------------------------------
// Exact transformations (Knuth, Dekker). None may overflow; the callers keep their operands
// far inside the range.

// s + e = a + b exactly, s = fl(a + b).
template <class V>
UIANIM_LANES_INLINE void TwoSum(const V& a, const V& b, V& s, V& e) {
  s = a + b;
  const V bPart = s - a;
  const V aPart = s - bPart;
  e = (a - aPart) + (b - bPart);
}

// The same when |a| >= |b| (or a is 0).
template <class V>
UIANIM_LANES_INLINE void FastTwoSum(const V& a, const V& b, V& s, V& e) {
  s = a + b;
  e = b - (s - a);
}

// hi + lo = a, hi with at most 53 - bits significant bits (Veltkamp).
template <int bits, class V>
UIANIM_LANES_INLINE void Split(const V& a, V& hi, V& lo) {
  constexpr double kFactor = static_cast<double>(uint64_t{1} << bits) + 1;
  const V scaled = a * kFactor;
  hi = scaled - (scaled - a);
  lo = a - hi;
}

// p + e = a x b exactly, p = fl(a b) (Dekker).
template <class V>
UIANIM_LANES_INLINE void TwoProduct(const V& a, const V& b, V& p, V& e) {
  V aHi, aLo, bHi, bLo;
  Split<27>(a, aHi, aLo);
  Split<27>(b, bHi, bLo);
  p = a * b;
  e = (((aHi * bHi - p) + aHi * bLo) + aLo * bHi) + aLo * bLo;
}

// ---------------------------------------------------------------------------------------
// Reduction by quarter turns for |theta| <= kQuarterTurnLimit.

constexpr double kQuarterTurnLimit = 0x1p20;
// Adding and removing 1.5 x 2^52 rounds a value below 2^51 to an integer, halves to even; the
// sum's low mantissa bits are then that integer modulo 4.
constexpr double kRoundingShifter = 0x1.8p52;

// theta = k pi/2 + hi + lo, |hi + lo| <= pi/4 (1 + 2^-32), |lo| <= ulp(hi) / 2; shifted holds
// kRoundingShifter + k, whose low bits give the quadrant.
template <class V>
UIANIM_LANES_INLINE void ReduceQuarterTurns(const V& theta, V& shifted, V& hi, V& lo) {
  shifted = theta * kTwoOverPi + kRoundingShifter;
  const V k = shifted - kRoundingShifter;
  // theta - k p1 is exact: for k != 0 both terms lie within a factor 2 of each other.
  const V r1 = theta - k * kHalfPi1;
  V r2, e2, r3, e3;
  TwoSum(r1, -(k * kHalfPi2), r2, e2);
  TwoSum(r2, -(k * kHalfPi3), r3, e3);
  // The tail is below 2^-78 and |r3| above 2^-61: r3 leads.
  FastTwoSum(r3, (e2 + e3) - k * kHalfPi4, hi, lo);
}

// ---------------------------------------------------------------------------------------
// sin and cos of x + xl for 2^-62 <= |x| <= 0.786 (the reductions give no smaller remainder
// than 2^-61 unless the angle itself is smaller, and then it is left unreduced; the callers
// answer angles below kTinyAngle themselves). The upper end is a quarter turn plus the
// rounding of the quadrant.

// Taylor coefficients: sin x = x - x^3/6 + x^5 Tsin(x^2), cos x = 1 - x^2/2 + x^4/24 +
// x^6 Tcos(x^2).
// -1/6 is split into a head of 5 significant bits, whose products with 48-bit numbers are
// exact, and the rest.
constexpr double kSinHead = -21.0 / 128;
constexpr double kSinRest = -1.0 / 384;
constexpr double kSin5 = 1.0 / 120;
constexpr double kSin7 = -1.0 / 5040;
constexpr double kSin9 = 1.0 / 362880;
constexpr double kSin11 = -1.0 / 39916800;
constexpr double kSin13 = 1.0 / 6227020800;
constexpr double kSin15 = -1.0 / 1307674368000;
constexpr double kSin17 = 1.0 / 355687428096000;
constexpr double kCos4 = 1.0 / 24;
// 1/24 split like -1/6: a head of 3 significant bits and the rest.
constexpr double kCosHead = 5.0 / 128;
constexpr double kCosRest = 1.0 / 384;
constexpr double kCos6 = -1.0 / 720;
constexpr double kCos8 = 1.0 / 40320;
constexpr double kCos10 = -1.0 / 3628800;
constexpr double kCos12 = 1.0 / 479001600;
constexpr double kCos14 = -1.0 / 87178291200;
constexpr double kCos16 = 1.0 / 20922789888000;
constexpr double kCos18 = -1.0 / 6402373705728000;
// Below this sin x rounds to x and cos x to 1.
constexpr double kTinyAngle = 0x1p-27;

template <class V>
UIANIM_LANES_INLINE void SineCosineOfReduced(const V& x, const V& xl, V& sine, V& cosine) {
  V xh, xt;
  Split<37>(x, xh, xt);
  const V delta = xt + xl;
  const V z = xh * xh;  // 32 bits: exact
  const V z3 = xh * z;  // 48 bits: exact
  // sin xh = xh + head xh^3 + xh^3 (rest + z Tsin(z)); the first product is exact.
  // The series in pairs (Estrin's scheme): shorter chains of dependent operations than
  // Horner's, for the same error bound.
  const V z2 = z * z, z4 = z2 * z2;
  const V sinSeries =
      (kSin5 + z * kSin7) + z2 * (kSin9 + z * kSin11) + z4 * ((kSin13 + z * kSin15) + z2 * kSin17);
  V sinHi, sinError;
  FastTwoSum(xh, z3 * kSinHead, sinHi, sinError);
  const V sinTail = sinError + z3 * (kSinRest + z * sinSeries);
  // cos xh = (1 - z / 2) + z^2 / 24 + z^3 Tcos(z). z / 2 is exact; z^2 = zz + zzRest exactly
  // (z splits into two 16-bit halves), and zz, of at most 48 bits, times the 3-bit head of
  // 1/24 is exact too. Both additions keep their rounding errors.
  V zHi, zLo;
  Split<37>(z, zHi, zLo);
  const V zz = zHi * zHi + 2.0 * zHi * zLo;
  const V zzRest = zLo * zLo;
  const V cosSeries =
      (kCos6 + z * kCos8) + z2 * (kCos10 + z * kCos12) + z4 * ((kCos14 + z * kCos16) + z2 * kCos18);
  V cosHalf, cosHalfError, cosHi, cosError;
  FastTwoSum(Splat<V>(1.0), -(z * 0.5), cosHalf, cosHalfError);
  FastTwoSum(cosHalf, zz * kCosHead, cosHi, cosError);
  const V cosTail =
      (cosHalfError + cosError) + (zz * kCosRest + zzRest * kCos4 + z2 * z * cosSeries);
  // sin(xh + delta) = S + (C sin delta + S (cos delta - 1)), cos(xh + delta) = C + (C (cos
  // delta - 1) - S sin delta); delta^4 / 24 and delta^5 / 120 are below 2^-64 |x|.
  const V sinXh = sinHi + sinTail, cosXh = cosHi + cosTail;
  const V delta2 = delta * delta;
  const V sinDelta = delta + delta * delta2 * (-1.0 / 6);
  const V cosDeltaLess1 = delta2 * -0.5;
  sine = sinHi + (sinTail + (cosXh * sinDelta + sinXh * cosDeltaLess1));
  cosine = cosHi + (cosTail + (cosXh * cosDeltaLess1 - sinXh * sinDelta));
}

// ---------------------------------------------------------------------------------------
// sin = (s, c, -s, -c) and cos = (c, -s, -c, s) for quadrant mod 4 = 0 .. 3: the sine and
// cosine of theta from those of its remainder after that many quarter turns, in any precision.
template <class T>
UIANIM_LANES_INLINE void RotateByQuadrantNumber(uint32_t quadrant, const T& s, const T& c, T& sine,
                                                T& cosine) {
  switch (quadrant & 3) {
    case 0:
      sine = s, cosine = c;
      break;
    case 1:
      sine = c, cosine = -s;
      break;
    case 2:
      sine = -s, cosine = -c;
      break;
    default:
      sine = -c, cosine = s;
      break;
  }
}

// sin and cos of theta from s and c, the sine and cosine of theta's remainder after n quarter
// turns (n in the low bits of shifted, kRoundingShifter + n).
UIANIM_LANES_INLINE void RotateByQuadrant(const double& shifted, const double& s, const double& c,
                                          double& sine, double& cosine) {
  uint64_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  RotateByQuadrantNumber(static_cast<uint32_t>(bits), s, c, sine, cosine);
}

template <class V>
UIANIM_LANES_INLINE void RotateByQuadrant(const V& shifted, const V& s, const V& c, V& sine,
                                          V& cosine) {
  using Bits = decltype(shifted < shifted);
  const Bits n = (Bits)shifted;
  const Bits signBit = (Bits)Splat<V>(-0.0);
  const Bits swap = (n & 1) != 0;
  const Bits sineSign = ((n & 2) != 0) & signBit;
  const Bits cosineSign = (((n + 1) & 2) != 0) & signBit;
  sine = (V)((Bits)Select(swap, c, s) ^ sineSign);
  cosine = (V)((Bits)Select(swap, s, c) ^ cosineSign);
}

// sin and cos of theta, |theta| <= kQuarterTurnLimit, from the reduction, the series and the
// quadrant. Angles of magnitude below kTinyAngle come back as (theta, 1), signed zeros included.
UIANIM_LANES_INLINE void SineCosineNear(const double& theta, double& sine, double& cosine) {
  double shifted, hi, lo, s, c;
  ReduceQuarterTurns(theta, shifted, hi, lo);
  SineCosineOfReduced(hi, lo, s, c);
  RotateByQuadrant(shifted, s, c, sine, cosine);
  if (Magnitude(theta) < kTinyAngle) sine = theta, cosine = 1.0;
}

template <class V>
UIANIM_LANES_INLINE void SineCosineNear(const V& theta, V& sine, V& cosine) {
  V shifted, hi, lo, s, c, rotatedSine, rotatedCosine;
  ReduceQuarterTurns(theta, shifted, hi, lo);
  SineCosineOfReduced(hi, lo, s, c);
  RotateByQuadrant(shifted, s, c, rotatedSine, rotatedCosine);
  const auto tiny = Magnitude(theta) < kTinyAngle;
  sine = Select(tiny, theta, rotatedSine);
  cosine = Select(tiny, Splat<V>(1.0), rotatedCosine);
}

}  // namespace elementary

#pragma GCC diagnostic pop

#endif  // UIANIM_RASTER_ELEMENTARYKERNELS_H
