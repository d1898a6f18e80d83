// The whirlpool's angles float(atan2(y, x)) (SwirlAngle) for float x and y, fast: a double
// estimate with a proven error bound, for one double or the lanes of a vector of doubles, with
// the same bits in both. Rounded to float, both ends of the estimate's interval give the same
// float for nearly every pixel, and that float is the exact angle's (the one SwirlAngle gives);
// the few others take the library's own arctangent.
//
// The estimate, for x and y finite and nonzero (e = 2^-53; exact values carry no mark):
//   a = |x|, b = |y|, n = min(a, b), d = max(a, b): the atan of n / d, folded about pi/4 when
//     b > a and about pi/2 when x < 0, and negated when y < 0, is the angle.
//   atan(n / d) = c + atan(w): c = 0, w = n / d where n <= d x 121/512; c = atan(1/2),
//     w = (2n - d) / (2d + n) where n <= d x 185/256; c = pi/4, w = (n - d) / (n + d) above.
//     n and d are floats, so the products with the bounds, and 2n - d, 2d + n, n - d and n + d
//     where they are used (the exponents of their terms differ by at most 4), are exact:
//     W = fl(num / den) = w (1 + d1), |d1| <= e, and |w| <= 0.23633 (121/512 at the first
//     bound, -0.23581 just above it, 0.16357 and -0.161 about the second).
//   atan(w) = w + w z Q(z), z = w^2, Q the series -1/3 + z / 5 - ... - z^8 / 19: the terms left
//     out are below |w| 0.23633^20 / 21 < 2^-46 |w|. Z = fl(W^2) is z within 3 e, and its
//     powers Z^k within (4k - 1) e; each term c_k Z^k of Estrin's scheme carries at most 6
//     roundings of its own besides, and the terms fall by |z| < 0.056 from one to the next from
//     |c_0| = 1/3 on, so the sum is Q(z) within 5 e (|Q| > 0.31). Then fl(fl(W Z) Q), below
//     0.019 |w|, is w z Q(z) within 25 e of its size, under 0.5 e |w|; A = fl(W + that) lies
//     within |w| (2.5 e + 2^-46) < 2^-45.9 |atan w| of atan(w) (atan's slope is at most 1, and
//     |atan w| > 0.98 |w|).
//   The folds add c, subtract from pi/2 or pi (their nearest doubles, off by at most e of their
//     size), each sum rounding by at most e of its size: the angle F lies within 2^-45.9 |F| of
//     the exact angle where nothing was folded, and within 2^-48 + 10 e < 2^-47.6 absolutely
//     where something was (A then below atan(0.23633) < 0.233); a folded angle is at least
//     atan(121/512) > 0.232 in magnitude, so within 2^-45.5 |F| in every case.
//   The library's ArcTangent2 lies within 0.51 ulp, below 2^-52 |F|, of the exact angle.
// So the library's value lies in [F - E, F + E] with E = 2^-43 |F| (five times what is
// needed), and fl(F - E) and fl(F + E), each rounding by at most 2^-52 |F|, still lie below and
// above it: where both round to the same float, so does the library's value, rounding to float
// being monotone. E is far below a float's spacing (2^-24 |F| and more): few pixels' ends
// round apart.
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
  const Mask middle = n > d * (121.0 / 512), upper = n > d * (185.0 / 256);
  const V numerator = SwirlChoose(upper, n - d, SwirlChoose(middle, (n + n) - d, n));
  const V denominator = SwirlChoose(upper, n + d, SwirlChoose(middle, (d + d) + n, d));
  const Mask usable = (a != zero) & (b != zero);
  // A lane not usable divides 1 by 1 rather than by 0.
  const V w = SwirlChoose(usable, numerator, Splat<V>(1.0)) /
              SwirlChoose(usable, denominator, Splat<V>(1.0));
  const V z = w * w;
  // Q's coefficients from -1/3 on, each the nearest double; Q summed by Estrin's scheme, in
  // pairs, pairs of pairs and so on, whose chains of dependent operations are shorter than
  // Horner's.
  constexpr double c[9] = {-1.0 / 3, 1.0 / 5,   -1.0 / 7, 1.0 / 9,  -1.0 / 11,
                           1.0 / 13, -1.0 / 15, 1.0 / 17, -1.0 / 19};
  const V z2 = z * z, z4 = z2 * z2, z8 = z4 * z4;
  const V series = (((c[0] + c[1] * z) + (c[2] + c[3] * z) * z2) +
                    ((c[4] + c[5] * z) + (c[6] + c[7] * z) * z2) * z4) +
                   c[8] * z8;
  const V atan = w + (w * z) * series;
  // atan(1/2), the nearest double.
  constexpr double kArcTangentOfHalf = elementary::kArcTangentOfEighths[4][0];
  const V offset = SwirlChoose(upper, Splat<V>(elementary::kQuarterPi),
                               SwirlChoose(middle, Splat<V>(kArcTangentOfHalf), zero));
  const V quarter = atan + offset;
  const V turned = SwirlChoose(steep, elementary::kHalfPiHi - quarter, quarter);
  const V angle = SwirlChoose(x < zero, elementary::kPiHi - turned, turned);
  const V bound = angle * 0x1p-43;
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
