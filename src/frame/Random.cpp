/*
 * Steps a per-thread state to produce values singly or in bulk, both continuing one sequence; a
 * thread that never seeds starts from 1.
 */
#include "frame/Random.h"

#include "platform/Platform.h"
#include "raster/FastPath.h"
#include "raster/PixelRuns.h"

namespace {

thread_local uint32_t randomState = 1;

constexpr RandomLeaps kLeaps = MakeRandomLeaps(214013u, 2531011u);

}  // namespace

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

void SeedRandomFromTime() {
  // Two seedings within the same second restart the same sequence.
  SeedRandom(platform::CalendarSeconds());
}

int32_t NextRandom() {
  // From state 1 the new state is 2745024, whose value is 41.
  randomState = kLeaps.of[1].Of(randomState);
  return RandomValueOf(randomState);
}

void NextRandoms(int32_t* values, size_t count) {
  if (!FastPathsEnabled()) {
    for (size_t i = 0; i < count; ++i) values[i] = NextRandom();
    return;
  }
  uint32_t state = randomState;
  FastRunKernels().drawRandoms(values, count, state, kLeaps);
  randomState = state;
}

uint32_t RandomState() {
  return randomState;
}

const RandomLeaps& RandomStepLeaps() {
  return kLeaps;
}
