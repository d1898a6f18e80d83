/*
 * Replaces global operator new and delete so that a chosen allocation of a thread can fail. The
 * replaced forms of new share one helper, which counts allocations in thread-local state while
 * armed and fails the one whose number matches. The memory comes from malloc, so each delete is a
 * plain free.
 */
#include "support/FailingAllocator.h"

#include <cstdlib>
#include <new>

namespace testing_support {
namespace {

thread_local uint64_t failAt = 0;  // 0: disarmed
thread_local uint64_t counted = 0;
thread_local bool failed = false;

// True when this allocation is the one to fail.
bool ShouldFail() {
  if (failAt == 0) return false;
  ++counted;
  // Equality makes exactly one allocation fail: with failAt 2, the first succeeds, the second
  // fails and the third succeeds again.
  if (counted != failAt) return false;
  failed = true;
  return true;
}

void* Allocate(std::size_t size, bool throwing) {
  if (ShouldFail()) {
    if (throwing) throw std::bad_alloc();
    return nullptr;
  }
  // malloc(0) may return null, which would look like exhausted memory.
  void* memory = std::malloc(size ? size : 1);
  if (!memory && throwing) throw std::bad_alloc();
  return memory;
}

}  // namespace

// Disarming with 0 also clears the count and the flag, so read both before that.
void FailNthAllocation(uint64_t n) {
  failAt = n;
  counted = 0;
  failed = false;
}

uint64_t AllocationsSinceArmed() {
  return counted;
}

bool AllocationFailureHappened() {
  return failed;
}

}  // namespace testing_support

void* operator new(std::size_t size) {
  return testing_support::Allocate(size, true);
}
void* operator new[](std::size_t size) {
  return testing_support::Allocate(size, true);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return testing_support::Allocate(size, false);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return testing_support::Allocate(size, false);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
