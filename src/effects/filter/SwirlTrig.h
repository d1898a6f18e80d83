// Sine and cosine of the swirl angle for the fast path, with a bound on their error, and the
// test that decides whether that bound is enough to know how the C library's result rounds.
//
// The mapping uses only float(Mf x cos(theta)) and float(Mf x sin(theta)). When every double
// within a margin of the approximate product rounds to the same float, the library's product,
// which lies inside that margin, rounds to that float too; otherwise the caller asks the
// library. The margin, Mf x 2^-40, is more than 8 times the worst combined error, which stays
// below Mf x 2^-43.9:
//   approximation |c - cos(theta)| <= 2^-45 (below),
//   library       |cos_lib - cos(theta)| <= 2^-45 (glibc stays within 1 ulp, 2^-53 here),
//   the two products Mf x c and Mf x cos_lib, each rounded to double: 2^-53 Mf each,
//   forming P - margin and P + margin: 2^-53 (|P| + margin) each.
// The same holds for the sine.
// Only some C libraries document such accuracy; elsewhere the fast path always asks the
// library (kSwirlTrigTrustsLibrary), which keeps it equal to the plain path of the same build.
#ifndef UIANIM_EFFECTS_FILTER_SWIRLTRIG_H
#define UIANIM_EFFECTS_FILTER_SWIRLTRIG_H

#include <cmath>
#include <cstdint>

#if defined(__GLIBC__)
constexpr bool kSwirlTrigTrustsLibrary = true;
#else
constexpr bool kSwirlTrigTrustsLibrary = false;
#endif

// Angles up to this magnitude are reduced exactly enough (below); larger ones, infinities and
// NaNs go to the library.
constexpr double kSwirlTrigLimit = 65536.0;
// Bound on |approximation - exact| of both functions for |theta| <= kSwirlTrigLimit.
constexpr double kSwirlTrigError = 0x1p-45;
// The rounding margin per unit of the radius Mf.
constexpr double kSwirlRoundingMargin = 0x1p-40;

// pi / 2 in three parts (Cody and Waite): the first two have 33 significant bits, so their
// products with a quadrant number below 2^20 are exact.
constexpr double kHalfPiHead = 0x1.921fb544p0;
constexpr double kHalfPiMiddle = 0x1.0b4611a6p-34;
constexpr double kHalfPiTail = 0x1.3198a2e037073p-69;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Taylor coefficients 1 / n! with alternating signs. For |r| <= 0.786 (a quarter turn plus
// the slack of rounding the quadrant) the sine series stopped after r^13 is within
// 0.786^15 / 15! < 2.1e-14 of sin r, the cosine series stopped after r^14 within
// 0.786^16 / 16! < 1.1e-15 of cos r (Lagrange remainders). Evaluation and reduction add less
// than 2^-50, so the total stays below kSwirlTrigError = 2^-45 (2.8e-14).
constexpr double kSin3 = -1.0 / 6;
constexpr double kSin5 = 1.0 / 120;
constexpr double kSin7 = -1.0 / 5040;
constexpr double kSin9 = 1.0 / 362880;
constexpr double kSin11 = -1.0 / 39916800;
constexpr double kSin13 = 1.0 / 6227020800;
constexpr double kCos4 = 1.0 / 24;
constexpr double kCos6 = -1.0 / 720;
constexpr double kCos8 = 1.0 / 40320;
constexpr double kCos10 = -1.0 / 3628800;
constexpr double kCos12 = 1.0 / 479001600;
constexpr double kCos14 = -1.0 / 87178291200;

struct SineCosine {
  double sine, cosine;
};

// sin and cos of theta within kSwirlTrigError, for |theta| <= kSwirlTrigLimit.
//
// Reduction: n is the nearest quadrant, r = theta - n pi/2. theta - n x head is exact (both
// terms are within a factor 2 of each other when n != 0, Sterbenz), the next two subtractions
// round by at most 2^-53 x 0.786 each, and the pi / 2 left out beyond the tail is below 1e-31.
inline SineCosine ApproximateSineCosine(double theta) {
  const double quadrants = theta * kTwoOverPi;
  // Truncation of the value moved half a unit away from zero: the nearest integer, an exact
  // integer whatever the evaluation precision of the product.
  const int32_t n = static_cast<int32_t>(quadrants + (quadrants < 0 ? -0.5 : 0.5));
  const double k = n;
  const double r = ((theta - k * kHalfPiHead) - k * kHalfPiMiddle) - k * kHalfPiTail;
  // Both series in z = r^2, each as three pairs (Estrin's scheme): shorter chains of dependent
  // operations than Horner's, and the same error bound.
  const double z = r * r, z2 = z * z, z4 = z2 * z2;
  const double sinSeries =
      (kSin3 + z * kSin5) + z2 * (kSin7 + z * kSin9) + z4 * (kSin11 + z * kSin13);
  const double cosSeries =
      (kCos4 + z * kCos6) + z2 * (kCos8 + z * kCos10) + z4 * (kCos12 + z * kCos14);
  const double sine = r + r * z * sinSeries;
  const double cosine = (1 - 0.5 * z) + z2 * cosSeries;
  switch (n & 3) {
    case 0:
      return {sine, cosine};
    case 1:
      return {cosine, -sine};
    case 2:
      return {-sine, -cosine};
    default:
      return {-cosine, sine};
  }
}

// ApproximateSineCosine of theta[0 .. 3] in the four lanes of the AVX2 code, which rounds the
// quadrant its own way; false (doing nothing) when the processor lacks AVX2. For tests.
bool ApproximateSineCosineAvx2(const double* theta, SineCosine* result);

// True when float(product) is float(exact) for every exact within margin of product: both
// ends of the interval round to the same float (a signed zero counts as zero, which the
// mapping treats alike).
inline bool RoundsToOneFloat(double product, double margin) {
  return static_cast<float>(product - margin) == static_cast<float>(product + margin);
}

#endif  // UIANIM_EFFECTS_FILTER_SWIRLTRIG_H
