// The library's pseudo-random generator: integers 0 to 32767.
//
// Each thread has its own generator state (as the Windows run-time keeps rand), so managers
// playing on different threads never race; on one thread the sequence is the classic linear
// congruential one, state x 214013 + 2531011, value = bits 16 to 30 of the state.
#ifndef UIANIM_FRAME_RANDOM_H
#define UIANIM_FRAME_RANDOM_H

#include <cstddef>
#include <cstdint>

#include "raster/RandomLeaps.h"

constexpr int32_t kRandomMax = 32767;

void SeedRandom(uint32_t seed);
// Reseeds from the calendar time in whole seconds (the random effects do so in Init).
void SeedRandomFromTime();
int32_t NextRandom();

// The next count values, as count calls of NextRandom would give them, and the state that
// those calls would leave. With the fast paths on, many values are worked out side by side.
void NextRandoms(int32_t* values, size_t count);

// The generator for fast paths that draw their values inside their own loops: its state now
// and its step. They draw as NextRandom does and put back the state their draws left with
// SeedRandom.
uint32_t RandomState();
const RandomLeaps& RandomStepLeaps();

#endif  // UIANIM_FRAME_RANDOM_H
