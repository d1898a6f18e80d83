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

#include <cmath>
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

// Adding and taking away 1.5 x 2^52 rounds x to an integer in the current rounding mode (by
// default to nearest, halves to even), exactly as nearbyint does: the sum lies in [2^52, 2^53),
// where doubles are the integers, and the difference is exact. It saves a library call that
// 32-bit x86 makes slowly. Double arithmetic is IEEE double in every build (no x87).
constexpr double kRoundingShifter = 6755399441055744.0;

inline int32_t RoundHalfEven(double x) {
  if (!(x > -2147483648.5 && x < 2147483647.5)) return kInvalidInt;
  return static_cast<int32_t>((x + kRoundingShifter) - kRoundingShifter);
}

#endif  // UIANIM_RASTER_CONVERT_H
