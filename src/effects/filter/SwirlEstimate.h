// The fast whirlpool's first estimate: the source pixel found in single precision with a proven
// error bound, for the lanes of float vectors (twice as many as of doubles) and for one pixel.
// Where the bound does not decide the pixel, the pixel goes on to the double-precision series
// (SwirlTrig.h) and, rarely, to the exact functions.
//
// The estimate forms, for a pixel at (x, y) with the table's angle A and strength t:
//   n = 1 - q t with q = x^2 + y^2, in double exactly as the mapping does;
//   J = float(n x fl(1 / (1 - t)));  X = J x, Y = J y, S = X^2 + Y^2, M = sqrt(S);
//   theta = A + t / M;  c, s = cos theta, sin theta from a float series (below);
//   U = M c, V = M s,
// each step a float operation. Its U lies within
//   D(M) = 2^-24 (16.2 M + 7.01 t)
// of the mapping's Pc = fl(Mf x Cosine(theta_exact)) (and V of Pv), for every pixel whose M is
// above kSwirlEstimateMinRadius and whose theta is below kSwirlEstimateLimit in magnitude.
// The interval [fl(U - d), fl(U + d)] with d = fl(fl(18 x 2^-24 x M) + fl(8 x 2^-24 x t)) then
// holds Pc (d exceeds D(M) plus the roundings of forming the ends, 2^-24 (|U| + d)), and the
// source pixel is decided from it as DecideSwirlSource decides it (SwirlTrig.h).
//
// The bound (e = 2^-24, u = 2^-53; the mapping's values carry the index E, the estimate's F;
// r = sqrt(q) is the real radius):
//   Stretch. Both use the same n. J_E = fl(n / (1 - t)) and fl(n x fl(1 / (1 - t))) differ by at
//     most 3.01 u relative, and J_F = float of the latter: |J_F / J_E - 1| <= e + 3.02 u.
//   Radius. x' = float(J_E x), y' = fl(J_E y), S_E = fl(x'^2 + fl(y'^2)) (x'^2 is exact), so
//     S_E = J_E^2 r^2 (1 + s) with |s| <= 2e + e^2 + 4u, and M_E = fl(sqrt(S_E)) is |J_E| r within
//     e (1 + 2^-23) relative. S_F = J_F^2 r^2 (1 + s') with |s'| <= (1 + e)^4 - 1 (four float
//     roundings; where X^2 or Y^2 underflows it changes S_F by less than 2^-149, far below e S_F
//     since M_F >= 2^-40), so M_F = |J_F| r within 3e (1 + 2^-22). Together |M_F / M_E - 1| <=
//     5e (1 + 2^-19).
//   Angle. phi_F = fl(t / M_F) and phi_E = fl(t / M_E) differ by at most (t / M_E) 6e (1 + 2^-18);
//     theta_F = fl(A + phi_F), theta_E = fl(A + phi_E). As M_F phi_F <= t (1 + e) and |A| <=
//     3.1416, M_F |theta_F - theta_E| <= e (7 t (1 + 2^-16) + 3.1417 M_F).
//   Turn. cos has slope at most 1: |M_F cos theta_F - M_E cos theta_E| <= |M_F - M_E| +
//     M_F |theta_F - theta_E| <= e (8.142 M_F + 7.0001 t). The float series is within 6e of
//     cos theta_F and sin theta_F (below), the product M_F c rounds by e M_F (1 + 6e), and the
//     mapping's Pc lies within e M_F (1 + 2^-20) of M_E cos theta_E (Mf_E = float(M_E) rounds by
//     e M_E; Cosine is within 2^-53; the product rounds by u). In all: |U - Pc| <= e (16.15 M_F
//     + 7.0001 t) <= D(M_F). The same for V and Pv with sin.
// The float series, for |theta| <= kSwirlEstimateLimit:
//   Reduction by quarter turns. k is the integer nearest fl(theta x float(2/pi)), so |k| <= 652
//     and the exact remainder theta - k pi/2 lies within 0.7855 of 0. p1 and p2 have 13
//     significant bits, so k p1 and k p2 are exact; theta - k p1 is exact (for k != 0 both are
//     multiples of 2^-24 and the difference is below 1); the two subtractions that follow round
//     by at most 0.786 e each, k p3 by 1e-5 e, and pi/2 beyond p1 + p2 + p3 (below 6.2e-17)
//     times |k| is below 0.001 e: r lies within 1.58 e of the exact remainder, |r| < 0.786.
//   Series. sin r = r + r z Q(z) and cos r = 1 + z R(z), z = r^2, with Q and R the Taylor
//     polynomials to r^9 and r^10 (remainders below |r|^11 / 11! < 0.03 e and |r|^12 / 12! <
//     0.002 e). Horner's rule rounds Q by at most 6.01 e sum |q_i| z^i < 1.04 e and R by 8.01 e
//     sum |r_i| z^i < 4.22 e; with the coefficients' own rounding, z's rounding and the last
//     products and sums, sin comes within 1.55 e and cos within 4.26 e of r + r z Q, 1 + z R;
//     with the truncation and r's 1.58 e: within 3.2 e and 5.9 e of sin and cos of the angle.
#ifndef UIANIM_EFFECTS_FILTER_SWIRLESTIMATE_H
#define UIANIM_EFFECTS_FILTER_SWIRLESTIMATE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "effects/filter/SwirlMapping.h"
#include "effects/filter/SwirlTrig.h"
#include "raster/ElementaryKernels.h"

// The estimate serves pixels with |theta| below kSwirlEstimateLimit and M above
// kSwirlEstimateMinRadius (where S_F is far from the float underflow); the others go on.
constexpr float kSwirlEstimateLimit = 1024.0f;
constexpr float kSwirlEstimateMinRadius = 0x1p-40f;
// The margin d = fl(fl(kSwirlEstimatePerRadius x M) + kSwirlEstimatePerStrength x t).
constexpr float kSwirlEstimatePerRadius = 18 * 0x1p-24f;
constexpr float kSwirlEstimatePerStrength = 8 * 0x1p-24f;

// 2/pi rounded to float; pi/2 in three parts, the first two of 13 significant bits, the third
// the float nearest to the rest; 1.5 x 2^23, whose sum with a float below 2^22 in magnitude is
// that float rounded to an integer (halves to even), the integer in its low bits.
constexpr float kSwirlTwoOverPiF = 0x1.45f306p-1f;
constexpr float kSwirlHalfPi1F = 0x1.921p0f;
constexpr float kSwirlHalfPi2F = 0x1.f6ap-13f;
constexpr float kSwirlHalfPi3F = 0x1.110b46p-26f;
constexpr float kSwirlShifterF = 0x1.8p23f;

// Taylor coefficients, rounded to float.
constexpr float kSwirlSin3F = -1.0f / 6;
constexpr float kSwirlSin5F = 1.0f / 120;
constexpr float kSwirlSin7F = -1.0f / 5040;
constexpr float kSwirlSin9F = 1.0f / 362880;
constexpr float kSwirlCos2F = -0.5f;
constexpr float kSwirlCos4F = 1.0f / 24;
constexpr float kSwirlCos6F = -1.0f / 720;
constexpr float kSwirlCos8F = 1.0f / 40320;
constexpr float kSwirlCos10F = -1.0f / 3628800;

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// sin and cos of theta from s and c, those of its remainder after n quarter turns (n in the low
// bits of shifted, kSwirlShifterF + n): sin = (s, c, -s, -c), cos = (c, -s, -c, s) for
// n mod 4 = 0 .. 3.
UIANIM_LANES_INLINE void RotateByQuadrantF(const float& shifted, const float& s, const float& c,
                                           float& sine, float& cosine) {
  uint32_t bits;
  std::memcpy(&bits, &shifted, sizeof bits);
  elementary::RotateByQuadrantNumber(bits, s, c, sine, cosine);
}

template <class V>
UIANIM_LANES_INLINE void RotateByQuadrantF(const V& shifted, const V& s, const V& c, V& sine,
                                           V& cosine) {
  using Bits = decltype(shifted < shifted);
  const Bits n = (Bits)shifted;
  const Bits signBit = Bits{} + INT32_MIN;
  const Bits swap = (n & 1) != 0;
  const Bits sineSign = ((n & 2) != 0) & signBit;
  const Bits cosineSign = (((n + 1) & 2) != 0) & signBit;
  sine = (V)((((Bits)c & swap) | ((Bits)s & ~swap)) ^ sineSign);
  cosine = (V)((((Bits)s & swap) | ((Bits)c & ~swap)) ^ cosineSign);
}

// The float series' sin theta and cos theta for |theta| < kSwirlEstimateLimit, for one float or
// the lanes of a vector of floats, with the same bits in both.
template <class V>
UIANIM_LANES_INLINE void SineCosineF(const V& theta, V& sine, V& cosine) {
  const V shifted = theta * kSwirlTwoOverPiF + kSwirlShifterF;
  const V k = shifted - kSwirlShifterF;
  const V r = ((theta - k * kSwirlHalfPi1F) - k * kSwirlHalfPi2F) - k * kSwirlHalfPi3F;
  const V z = r * r;
  const V s = r + (r * z) * (kSwirlSin3F + z * (kSwirlSin5F + z * (kSwirlSin7F + z * kSwirlSin9F)));
  const V c =
      1.0f + z * (kSwirlCos2F +
                  z * (kSwirlCos4F + z * (kSwirlCos6F + z * (kSwirlCos8F + z * kSwirlCos10F))));
  RotateByQuadrantF(shifted, s, c, sine, cosine);
}

#pragma GCC diagnostic pop

// What the estimate keeps fixed over one row of one picture and strength.
struct SwirlRowEstimate {
  SwirlFrame frame;
  float t, y;
  double inverse;  // fl(1 / (1 - t))
  double yy;       // y^2
  float margin;    // fl(kSwirlEstimatePerStrength x t)
};

inline SwirlRowEstimate MakeSwirlRowEstimate(const SwirlFrame& frame, float y) {
  const float t = static_cast<float>(frame.strength);
  return {frame,
          t,
          y,
          1 / (1 - frame.strength),
          static_cast<double>(y) * y,
          kSwirlEstimatePerStrength * t};
}

// The estimate's M and theta of the pixel at x of the row whose arctangent is angle.
struct SwirlEstimatePolar {
  float radius, angle;
};

inline SwirlEstimatePolar EstimateSwirlPolar(const SwirlRowEstimate& row, float x, float angle) {
  const double q = static_cast<double>(x) * x + row.yy;
  const float stretch = static_cast<float>((1 - q * row.frame.strength) * row.inverse);
  const float stretchedX = stretch * x, stretchedY = stretch * row.y;
  const float radius = std::sqrt(stretchedX * stretchedX + stretchedY * stretchedY);
  return {radius, angle + row.t / radius};
}

// From the estimate: whether the source of the pixel at x of the row, whose arctangent is angle
// and whose estimated polar is polar, lies outside the picture, or inside at *index, or whether
// the estimate cannot tell. The rule of DecideSwirlSource; the picture's sides are at most
// kSwirlSeriesMaxSide.
inline SwirlSource EstimateSwirlSource(const SwirlRowEstimate& row, const SwirlEstimatePolar& polar,
                                       size_t* index) {
  if (!(polar.radius > kSwirlEstimateMinRadius && std::fabs(polar.angle) < kSwirlEstimateLimit)) {
    return SwirlSource::kUndecided;
  }
  float sine, cosine;
  SineCosineF(polar.angle, sine, cosine);
  const float u = polar.radius * cosine, v = polar.radius * sine;
  const float margin = kSwirlEstimatePerRadius * polar.radius + row.margin;
  const SwirlFrame& frame = row.frame;
  const int32_t column = SwirlPixel(u - margin, frame.cx);
  const int32_t sourceRow = SwirlPixel(v - margin, frame.cy);
  const bool columnKnown = column == SwirlPixel(u + margin, frame.cx);
  const bool rowKnown = sourceRow == SwirlPixel(v + margin, frame.cy);
  const bool columnInside = column >= 0 && column < frame.width;
  const bool rowInside = sourceRow >= 0 && sourceRow < frame.height;
  if ((columnKnown && !columnInside) || (rowKnown && !rowInside)) return SwirlSource::kOutside;
  if (!columnKnown || !rowKnown) return SwirlSource::kUndecided;
  *index = static_cast<size_t>(sourceRow) * frame.width + column;
  return SwirlSource::kInside;
}

#endif  // UIANIM_EFFECTS_FILTER_SWIRLESTIMATE_H
