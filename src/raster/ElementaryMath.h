// The library's own elementary functions: sine, cosine, arctangent and exponential in double
// precision, built from IEEE additions, multiplications, divisions and exact integer steps
// only. No C-library function is called, so a frame does not depend on the C run-time it runs
// on, and the vector lanes of the fast paths (ElementaryKernels.h) give the same bits as these
// scalar functions.
//
// Each result lies within 0.55 ulp of the exact value over the whole domain (most within
// 0.5 ulp plus a few hundredths, so nearly all are correctly rounded). Special values follow
// the C library's conventions: sin, cos of an infinity or a NaN are NaN; exp(-inf) = +0,
// exp(+inf) = +inf, exp overflows to +inf above 709.78 and underflows to +0 below -745.2;
// atan(+-inf) = +-pi/2; atan2 treats signed zeros and infinities as C99 does. Zeros keep their
// sign where the function is odd.
#ifndef UIANIM_RASTER_ELEMENTARYMATH_H
#define UIANIM_RASTER_ELEMENTARYMATH_H

#include <cstddef>

#include "raster/ElementaryKernels.h"

struct SineCosine {
  double sine, cosine;
};

// sin and cos of angle (radians), every double: arguments beyond 2^20 are reduced exactly
// against 2/pi to 1216 bits.
SineCosine SineAndCosine(double angle);
double Sine(double angle);
double Cosine(double angle);

// atan(x) in (-pi/2, pi/2).
double ArcTangent(double x);

// The angle of the point (x, y) in [-pi, pi].
double ArcTangent2(double y, double x);

// e^x.
double Exponential(double x);

// SineAndCosine of every lane of theta (a GCC or Clang vector of doubles).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V>
UIANIM_LANES_INLINE void SineAndCosineLanes(const V& theta, V& sine, V& cosine) {
  elementary::SineCosineNear(theta, sine, cosine);
  const auto near = elementary::Magnitude(theta) <= elementary::kQuarterTurnLimit;
  for (size_t lane = 0; lane < sizeof(V) / sizeof(double); ++lane) {
    if (near[lane]) continue;
    const SineCosine far = SineAndCosine(theta[lane]);
    sine[lane] = far.sine;
    cosine[lane] = far.cosine;
  }
}
#pragma GCC diagnostic pop

#endif  // UIANIM_RASTER_ELEMENTARYMATH_H
