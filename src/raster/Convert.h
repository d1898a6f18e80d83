// Float-to-integer conversions of the library.
//
// Converting a NaN, or a value outside the 32-bit range, to int32 is undefined in C++; every
// conversion here gives -2147483648 for such values, as the processor's own conversion does.
// Effects name the rule they use:
//   TruncToInt     truncation toward zero (the rule wherever nothing else is said)
//   RoundHalfAway  nearest, halves away from zero, the half added in double precision
//   RoundHalfEven  nearest, halves to even (the processor's default rounding mode)
#ifndef UIANIM_RASTER_CONVERT_H
#define UIANIM_RASTER_CONVERT_H

#include <cstdint>

constexpr int32_t kInvalidInt = INT32_MIN;

// True when trunc(x) fits in an int32 (false for NaN).
inline bool FitsInt32(double x) {
  return x > -2147483649.0 && x < 2147483648.0;
}

inline int32_t TruncToInt(double x) {
  return FitsInt32(x) ? static_cast<int32_t>(x) : kInvalidInt;
}

inline int32_t RoundHalfAway(float x) {
  const double wide = x;
  return x >= 0 ? TruncToInt(wide + 0.5) : TruncToInt(wide - 0.5);
}

inline int32_t RoundHalfEven(double x) {
  if (!(x > -2147483648.5 && x < 2147483647.5)) return kInvalidInt;
  // Below 2^51 in magnitude, adding and removing 1.5 x 2^52 leaves the nearest integer, halves
  // to even, as the default rounding mode rounds the sum.
  constexpr double kShifter = 0x1.8p52;
  return static_cast<int32_t>((x + kShifter) - kShifter);
}

#endif  // UIANIM_RASTER_CONVERT_H
