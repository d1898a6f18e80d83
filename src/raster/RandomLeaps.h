// A linear congruential generator as vector code steps it.
//
// Each step sets state = state x multiplier + increment (modulo 2^32) and yields bits 16 to 30
// of the new state, a value from 0 to 32767. Vector code runs several steps side by side: its
// lanes start one step apart and then leap ahead together, each leap the step taken n times.
#ifndef UIANIM_RASTER_RANDOMLEAPS_H
#define UIANIM_RASTER_RANDOMLEAPS_H

#include <cstdint>

struct RandomLeap {
  uint32_t multiplier, increment;
  constexpr uint32_t Of(uint32_t state) const { return state * multiplier + increment; }
};

// of[n] is the step taken n times, for n from 0 to kMostSteps: as far as four vectors of
// sixteen lanes leap.
struct RandomLeaps {
  static constexpr uint32_t kMostSteps = 64;
  RandomLeap of[kMostSteps + 1];
};

constexpr RandomLeaps MakeRandomLeaps(uint32_t multiplier, uint32_t increment) {
  RandomLeaps leaps{};
  leaps.of[0] = {1u, 0u};
  for (uint32_t n = 1; n <= RandomLeaps::kMostSteps; ++n) {
    const RandomLeap shorter = leaps.of[n - 1];
    leaps.of[n] = {shorter.multiplier * multiplier, shorter.increment * multiplier + increment};
  }
  return leaps;
}

inline int32_t RandomValueOf(uint32_t state) {
  return static_cast<int32_t>((state >> 16) & 0x7FFF);
}

#endif  // UIANIM_RASTER_RANDOMLEAPS_H
