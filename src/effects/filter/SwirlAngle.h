// The whirlpool's angles float(atan2(y, x)) (SwirlAngle) for float x and y, fast: a double
// estimate with a proven error bound, for one double or the lanes of a vector of doubles, with
// the same bits in both. Rounded to float, both ends of the estimate's interval give the same
// float for nearly every pixel, and that float is the exact angle's (the one SwirlAngle gives);
// the few others take the library's own arctangent.
//
// The estimate, for x and y finite and nonzero (e = 2^-53; exact values carry no mark):
//   a = |x|, b = |y|, n = min(a, b), d = max(a, b): the atan of n / d, folded about pi/4 when
//     b > a and about pi/2 when x < 0, and negated when y < 0, is the angle.
//   Where n > d x 53/128, atan(n / d) = pi/4 + atan(w) with w = (n - d) / (n + d); else w = n / d.
//     n and d are floats: d x 53/128, and n - d and n + d (where n > d x 53/128 their exponents
//     differ by at most 2), are exact, so W = fl(num / den) = w (1 + d1), |d1| <= e, and
//     |w| <= 0.41437 (w = 53/128 at the one end, (1 - 53/128) / (1 + 53/128) at the other).
//   atan(w) = w + w z Q(z), z = w^2, Q the series -1/3 + z / 5 - ... - z^16 / 35: the terms left
//     out are below |w| 0.41437^36 / 37 < 2^-50.9 |w|. Z = fl(W^2) is z within 3 e, and its
//     powers Z^k within (4k - 1) e; each term c_k Z^k of Estrin's scheme carries at most 8
//     roundings of its own besides, and the terms fall by |z| < 0.172 from one to the next from
//     |c_0| = 1/3 on, so the sum is Q(z) within 6 e (|Q| > 0.3). Then fl(fl(W Z) Q), below
//     0.06 |w|, is w z Q(z) within 25 e of its size, under 1.5 e |w|; A = fl(W + that) lies
//     within |w| (3.5 e + 2^-50.9) < 2^-49.9 |w| < 2^-49.7 |atan w| of atan(w) (atan's slope
//     is at most 1, and |atan w| > 0.88 |w|).
//   The folds add pi/4, subtract from pi/2 or pi (their nearest doubles, off by at most e/2 of
//     their size), each sum rounding by at most e of its size: the angle F lies within
//     2^-49.7 |F| of the exact angle where nothing was folded, and within 9.6 e < 2^-49.7
//     absolutely where something was (A then below atan(0.41437) < 0.393); a folded angle is at
//     least atan(53/128) > 0.39 in magnitude, so within 2^-48.3 |F| in every case.
//   The library's ArcTangent2 lies within 0.51 ulp, below 2^-52 |F|, of the exact angle.
// So the library's value lies in [F - E, F + E] with E = 2^-45 |F| (eight times what is
// needed), and fl(F - E) and fl(F + E), each rounding by at most 2^-52 |F|, still lie below and
// above it: where both round to the same float, so does the library's value, rounding to float
// being monotone.
#ifndef UIANIM_EFFECTS_FILTER_SWIRLANGLE_H
#define UIANIM_EFFECTS_FILTER_SWIRLANGLE_H

#include <type_traits>

#include "effects/filter/SwirlMapping.h"
#include "raster/ElementaryConstants.h"
#include "raster/ElementaryKernels.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// mask ? whenTrue : whenFalse, for one double (mask a bool) and for vector lanes (mask a
// comparison's result).
template <class Mask, class V>
UIANIM_LANES_INLINE V SwirlChoose(const Mask& mask, const V& whenTrue, const V& whenFalse) {
  // GCC's vector condition: one blend where the level has it.
  return mask ? whenTrue : whenFalse;
}

// The ends low and high of an interval that holds ArcTangent2(y, x), for x and y finite
// (converted from floats); where x or y is zero, low is NaN, so that the ends never round to
// the same float there.
template <class V>
UIANIM_LANES_INLINE void SwirlAngleInterval(const V& x, const V& y, V& low, V& high) {
  using elementary::Magnitude;
  using elementary::Splat;
  const V zero = Splat<V>(0.0);
  const V a = Magnitude(x), b = Magnitude(y);
  using Mask = decltype(a > b);
  const Mask steep = b > a;
  const V n = SwirlChoose(steep, a, b), d = SwirlChoose(steep, b, a);
  const Mask folded = n > d * (53.0 / 128);
  const V numerator = SwirlChoose(folded, n - d, n), denominator = SwirlChoose(folded, n + d, d);
  const Mask usable = (a != zero) & (b != zero);
  // A lane not usable divides 1 by 1 rather than by 0.
  const V w = SwirlChoose(usable, numerator, Splat<V>(1.0)) /
              SwirlChoose(usable, denominator, Splat<V>(1.0));
  const V z = w * w;
  // Q's coefficients from -1/3 on, each the nearest double; Q summed by Estrin's scheme, in
  // pairs, pairs of pairs and so on, whose chains of dependent operations are a third as long
  // as Horner's.
  constexpr double c[17] = {-1.0 / 3,  1.0 / 5,  -1.0 / 7,  1.0 / 9,  -1.0 / 11, 1.0 / 13,
                            -1.0 / 15, 1.0 / 17, -1.0 / 19, 1.0 / 21, -1.0 / 23, 1.0 / 25,
                            -1.0 / 27, 1.0 / 29, -1.0 / 31, 1.0 / 33, -1.0 / 35};
  const V z2 = z * z, z4 = z2 * z2, z8 = z4 * z4, z16 = z8 * z8;
  const V lowTerms = ((c[0] + c[1] * z) + (c[2] + c[3] * z) * z2) +
                     ((c[4] + c[5] * z) + (c[6] + c[7] * z) * z2) * z4;
  const V highTerms = ((c[8] + c[9] * z) + (c[10] + c[11] * z) * z2) +
                      ((c[12] + c[13] * z) + (c[14] + c[15] * z) * z2) * z4;
  const V series = (lowTerms + highTerms * z8) + c[16] * z16;
  const V atan = w + (w * z) * series;
  const V quarter = SwirlChoose(folded, atan + elementary::kQuarterPi, atan);
  const V turned = SwirlChoose(steep, elementary::kHalfPiHi - quarter, quarter);
  const V angle = SwirlChoose(x < zero, elementary::kPiHi - turned, turned);
  const V bound = angle * 0x1p-45;
  const V signedAngle = SwirlChoose(y < zero, zero - angle, angle);
  low = SwirlChoose(usable, signedAngle - bound, Splat<V>(__builtin_nan("")));
  high = signedAngle + bound;
}

#pragma GCC diagnostic pop

// SwirlAngle(x, y), from the interval where it decides.
inline float SwirlAngleFast(float x, float y) {
  double low, high;
  SwirlAngleInterval<double>(x, y, low, high);
  const float lowAngle = static_cast<float>(low);
  return lowAngle == static_cast<float>(high) ? lowAngle : SwirlAngle(x, y);
}

#endif  // UIANIM_EFFECTS_FILTER_SWIRLANGLE_H
