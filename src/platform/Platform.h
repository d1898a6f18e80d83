// The few services the library takes from the operating system, behind one seam.
//
// Play reads a millisecond clock and sleeps 1 ms per pass; the water wave sleeps during its
// warm-up; the random effects seed from the calendar time. Tests install their own Clock so
// that nothing they check depends on the wall clock.
#ifndef UIANIM_PLATFORM_PLATFORM_H
#define UIANIM_PLATFORM_PLATFORM_H

#include <cstdint>

namespace platform {

class Clock {
 public:
  virtual uint32_t NowMs() = 0;
  virtual void SleepMs(uint32_t ms) = 0;
  virtual uint32_t CalendarSeconds() = 0;

 protected:
  ~Clock() = default;
};

// Milliseconds from an arbitrary start: the run-time clock where it counts real time
// (Windows), a monotonic real-time clock elsewhere.
uint32_t NowMs();
// Suspends the calling thread for about ms milliseconds.
void SleepMs(uint32_t ms);
// The low 32 bits of the calendar time in whole seconds.
uint32_t CalendarSeconds();

// Routes the three calls above to clock (null restores the system's). Test use only: set it
// while no animation plays.
void SetClockForTesting(Clock* clock);

}  // namespace platform

#endif  // UIANIM_PLATFORM_PLATFORM_H
