// A clock whose sleeps pass at once, for the benchmarks that play whole animations: the water
// wave sleeps during its warm-up and the random effects read the calendar, so without it the
// plays would wait and differ.
#ifndef UIANIM_BENCH_TIMER_NOSLEEPCLOCK_H
#define UIANIM_BENCH_TIMER_NOSLEEPCLOCK_H

#include <cstdint>

#include "platform/Platform.h"

class NoSleepClock final : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t CalendarSeconds() override { return 1234567; }

 private:
  uint32_t now = 0;
};

#endif  // UIANIM_BENCH_TIMER_NOSLEEPCLOCK_H
