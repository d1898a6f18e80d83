// The fast whirlpool's turn: Mf cos theta and Mf sin theta from a short series with a proven
// error bound, and the test that decides from them which source pixel the exact sine and
// cosine would give.
//
// Why a bound is enough. The mapping uses sin theta and cos theta only through the source
// column SwirlPixel(float(Pc), cx) with Pc = fl(Mf x Cosine(theta)), and the source row
// likewise. float(), float(u + 1), its float product with cx > 0 and the rounding to an integer
// are each non-decreasing, so the column is a non-decreasing function of Pc: if Pc lies in
// [lo, hi], the column lies between the columns of float(lo) and of float(hi), and when those
// two are equal it is that column. The same holds for the row and the sine. So the source is
// known to lie outside the picture when one coordinate is known and outside, and known to be
// a pixel of the picture when both are known and inside; only the other pixels need the exact
// functions.
//
// The bound of ApproximateTurn, for |theta| <= kSwirlTrigLimit (2^20):
//   Reduction by half turns. k is the integer nearest fl(theta x 1/pi), so |theta / pi - k| <=
//     1/2 + 2^-33, and the exact remainder theta - k pi has magnitude below pi/2 (1 + 2^-31).
//     k p1 is exact (p1 has 33 significant bits, |k| < 2^19), and so is theta - k p1: for k != 0
//     both are multiples of 2^-52 (|theta| > 1) and their difference is below 2 in magnitude.
//     k p2 is exact as well; the subtraction rounds by at most 2^-53, and the part of pi beyond
//     p1 + p2 (below 2^-67), times |k|, contributes less than 2^-48. So r is within 2^-47 of the
//     exact remainder, and cos theta = (-1)^k cos r, sin theta = (-1)^k sin r.
//   Series. The Taylor polynomials of sin r to r^13 and of cos r to r^14 differ from sin r and
//     cos r by at most |r|^15 / 15! < 6.7e-10 and |r|^16 / 16! < 6.6e-11 (Lagrange's remainder,
//     |r| < 1.5708). Evaluated in double, every term and partial sum stays below 4 in magnitude
//     and each of the 29 operations rounds by at most 2^-53 of it, the coefficients by 2^-53 of
//     theirs: less than 2^-46 in all.
//   sin and cos have slope at most 1, so the two results lie within 6.7e-10 + 2^-46 + 2^-47 <
//     2^-30 (kSwirlTrigError) of cos theta and sin theta.
// The margin (kSwirlMargin). The library's Sine and Cosine are within 0.51 ulp, below 2^-53
// (any error up to 2^-31 would do). With Pa = fl(Mf x (-1)^k x approximation),
// |Pc - Pa| <= Mf (2^-53 + 2^-53 (1 + 2^-53)) + Mf (2^-30 + 2^-53 (1 + 2^-30)) < Mf (2^-30 +
// 2^-51), and forming Pa - m and Pa + m rounds each by at most 2^-53 (|Pa| + m) < 2^-52 Mf. With
// m = Mf x 2^-29 (exact: a power of two) both fit, so fl(Pa - m) <= Pc <= fl(Pa + m).
#ifndef UIANIM_EFFECTS_FILTER_SWIRLTRIG_H
#define UIANIM_EFFECTS_FILTER_SWIRLTRIG_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/filter/SwirlMapping.h"
#include "raster/ElementaryKernels.h"

// Angles up to this magnitude are reduced within the bound; larger ones, infinities and NaNs
// take the exact functions.
constexpr double kSwirlTrigLimit = 0x1p20;
// |ApproximateTurn / Mf - exact| for |theta| <= kSwirlTrigLimit, for both functions.
constexpr double kSwirlTrigError = 0x1p-30;
// The half-width of the interval around ApproximateTurn's product that holds the exact one, per
// unit of Mf.
constexpr double kSwirlMargin = 0x1p-29;
// The decision needs the pixel coordinates (U + 1) x centre below 2^31 in magnitude: with
// |U| < 3 (Mf within the fast path's reach) a side up to 2^28 pixels keeps them below 2^29.
constexpr int32_t kSwirlSeriesMaxSide = 1 << 28;

// 1/pi (exactly half the nearest double to 2/pi) and pi in two parts of 33 significant bits
// (twice those of pi/2).
constexpr double kSwirlInversePi = elementary::kTwoOverPi / 2;
constexpr double kSwirlPi1 = 2 * elementary::kHalfPi1;
constexpr double kSwirlPi2 = 2 * elementary::kHalfPi2;

// Taylor coefficients of sin and cos, rounded to double.
constexpr double kSwirlSin3 = -1.0 / 6;
constexpr double kSwirlSin5 = 1.0 / 120;
constexpr double kSwirlSin7 = -1.0 / 5040;
constexpr double kSwirlSin9 = 1.0 / 362880;
constexpr double kSwirlSin11 = -1.0 / 39916800;
constexpr double kSwirlSin13 = 1.0 / 6227020800;
constexpr double kSwirlCos2 = -1.0 / 2;
constexpr double kSwirlCos4 = 1.0 / 24;
constexpr double kSwirlCos6 = -1.0 / 720;
constexpr double kSwirlCos8 = 1.0 / 40320;
constexpr double kSwirlCos10 = -1.0 / 3628800;
constexpr double kSwirlCos12 = 1.0 / 479001600;
constexpr double kSwirlCos14 = -1.0 / 87178291200;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// radius with its sign flipped where the integer held in the low bits of shifted
// (elementary::kRoundingShifter + k) is odd.
UIANIM_LANES_INLINE double FlippedWhereOdd(const double& radius, const double& shifted) {
  uint64_t bits, k;
  std::memcpy(&bits, &radius, sizeof bits);
  std::memcpy(&k, &shifted, sizeof k);
  bits ^= k << 63;
  double flipped;
  std::memcpy(&flipped, &bits, sizeof flipped);
  return flipped;
}

template <class V>
UIANIM_LANES_INLINE V FlippedWhereOdd(const V& radius, const V& shifted) {
  using Bits = decltype(radius < radius);
  return (V)((Bits)radius ^ ((Bits)shifted << 63));
}

// u = Mf cos theta and v = Mf sin theta with the series for radius = Mf and |theta| <=
// kSwirlTrigLimit, before the products' rounding within Mf x kSwirlTrigError of the exact
// values; for one double or the lanes of a vector of doubles, with the same bits in both.
template <class V>
UIANIM_LANES_INLINE void ApproximateTurn(const V& radius, const V& theta, V& u, V& v) {
  const V shifted = theta * kSwirlInversePi + elementary::kRoundingShifter;
  const V k = shifted - elementary::kRoundingShifter;
  const V r = (theta - k * kSwirlPi1) - k * kSwirlPi2;
  const V z = r * r;
  const V sine =
      r +
      (r * z) * (kSwirlSin3 +
                 z * (kSwirlSin5 +
                      z * (kSwirlSin7 + z * (kSwirlSin9 + z * (kSwirlSin11 + z * kSwirlSin13)))));
  const V cosine =
      1.0 +
      z * (kSwirlCos2 +
           z * (kSwirlCos4 +
                z * (kSwirlCos6 +
                     z * (kSwirlCos8 + z * (kSwirlCos10 + z * (kSwirlCos12 + z * kSwirlCos14))))));
  const V turned = FlippedWhereOdd(radius, shifted);
  u = turned * cosine;
  v = turned * sine;
}

#pragma GCC diagnostic pop

enum class SwirlSource { kOutside, kInside, kUndecided };

// From the series: whether the source of the pixel with stretched radius Mf = radius and angle
// theta lies outside the picture, or inside at *index, or whether only the exact functions can
// tell. A coordinate is known where both ends of its interval give the same one; the source is
// outside when a known coordinate is, inside when both are known and inside. (The vector code
// decides alike.) The picture's sides are at most kSwirlSeriesMaxSide, the radius below 3.
inline SwirlSource DecideSwirlSource(const SwirlFrame& frame, float radius, double theta,
                                     size_t* index) {
  if (!(elementary::Magnitude(theta) <= kSwirlTrigLimit)) return SwirlSource::kUndecided;
  double u, v;
  ApproximateTurn(static_cast<double>(radius), theta, u, v);
  const double margin = radius * kSwirlMargin;
  const int32_t column = SwirlPixel(static_cast<float>(u - margin), frame.cx);
  const int32_t row = SwirlPixel(static_cast<float>(v - margin), frame.cy);
  const bool columnKnown = column == SwirlPixel(static_cast<float>(u + margin), frame.cx);
  const bool rowKnown = row == SwirlPixel(static_cast<float>(v + margin), frame.cy);
  const bool columnInside = column >= 0 && column < frame.width;
  const bool rowInside = row >= 0 && row < frame.height;
  if ((columnKnown && !columnInside) || (rowKnown && !rowInside)) return SwirlSource::kOutside;
  if (!columnKnown || !rowKnown) return SwirlSource::kUndecided;
  *index = static_cast<size_t>(row) * frame.width + column;
  return SwirlSource::kInside;
}

#endif  // UIANIM_EFFECTS_FILTER_SWIRLTRIG_H
