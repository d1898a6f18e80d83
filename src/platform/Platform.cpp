/*
 * Supplies time and sleep from the system, or from a test clock when one is installed. Every
 * public call looks the clock up afresh, so a change takes effect at the next call.
 */
#include "platform/Platform.h"

#include <atomic>
#include <ctime>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#endif

namespace platform {
namespace {

std::atomic<Clock*> testClock{nullptr};

uint32_t SystemNowMs() {
#if defined(_WIN32)
  // On Windows the run-time clock counts wall-clock time since the process started.
  return static_cast<uint32_t>(static_cast<uint64_t>(std::clock()) * 1000u / CLOCKS_PER_SEC);
#else
  // Here clock() would count processor time, which stands still while Play sleeps.
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Wraps after about 49.7 days; unsigned differences, as Play takes them, stay right across one
  // wrap.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
#endif
}

void SystemSleepMs(uint32_t ms) {
#if defined(_WIN32)
  Sleep(ms);
#else
  // 1500 ms becomes 1 s and 500000000 ns, as the nanosecond part must stay below one second.
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted sleep writes the remaining time back into request, so the loop sleeps only the
  // rest.
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
#endif
}

}  // namespace

uint32_t NowMs() {
  Clock* clock = testClock.load(std::memory_order_acquire);
  return clock ? clock->NowMs() : SystemNowMs();
}

void SleepMs(uint32_t ms) {
  Clock* clock = testClock.load(std::memory_order_acquire);
  if (clock) {
    clock->SleepMs(ms);
  } else {
    SystemSleepMs(ms);
  }
}

uint32_t CalendarSeconds() {
  Clock* clock = testClock.load(std::memory_order_acquire);
  return clock ? clock->CalendarSeconds() : static_cast<uint32_t>(std::time(nullptr));
}

void SetClockForTesting(Clock* clock) {
  testClock.store(clock, std::memory_order_release);
}

}  // namespace platform
