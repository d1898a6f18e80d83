#include "frame/Random.h"

#include "platform/Platform.h"

namespace {
thread_local uint32_t randomState = 1;
}

void SeedRandom(uint32_t seed) {
  randomState = seed;
}

void SeedRandomFromTime() {
  SeedRandom(platform::CalendarSeconds());
}

int32_t NextRandom() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7FFF);
}
