#include "platform/Platform.h"

#include <atomic>
#include <ctime>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#else
#include <cerrno>
#endif

#if defined(__EMSCRIPTEN__)
// A module without threads has no futex of its own to wait on, and its nanosleep spins. Where
// the JavaScript engine lets the calling thread block (Node, and a Worker of a cross-origin
// isolated page, which both have SharedArrayBuffer), Atomics.wait on a cell that nobody
// notifies blocks for the time asked. Where blocking is refused (a page's main thread, a Worker
// without isolation) this returns 0, and the caller waits by reading the clock.
EM_JS(int, uianim_block_ms, (double ms), {
  if (typeof SharedArrayBuffer == "undefined" || typeof Atomics == "undefined") return 0;
  try {
    Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, ms);
    return 1;
  } catch (e) {
    return 0;
  }
});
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
#elif defined(__EMSCRIPTEN__)
  if (uianim_block_ms(ms)) return;
  const double start = emscripten_get_now();
  while (emscripten_get_now() - start < ms) {
  }
#else
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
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
