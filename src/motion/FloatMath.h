// Single-precision mathematical functions: the function of a float argument, evaluated in
// double precision with the library's own functions and rounded once to float. The curves and
// the damped slide depend on these rounding points for their exact offsets.
#ifndef UIANIM_MOTION_FLOATMATH_H
#define UIANIM_MOTION_FLOATMATH_H

#include <cmath>

#include "raster/ElementaryMath.h"

namespace Motion {

inline float SqrtF(float x) {
  return static_cast<float>(std::sqrt(static_cast<double>(x)));
}
inline float CosF(float x) {
  return static_cast<float>(Cosine(x));
}
inline float SinF(float x) {
  return static_cast<float>(Sine(x));
}
inline float ExpF(float x) {
  return static_cast<float>(Exponential(x));
}
inline float AtanF(float x) {
  return static_cast<float>(ArcTangent(x));
}

}  // namespace Motion

#endif  // UIANIM_MOTION_FLOATMATH_H
