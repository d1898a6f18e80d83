// Allocation failure on demand: the test binary replaces the global operator new, and a test
// can make the n-th allocation of its own thread from now on fail (a throwing new throws
// std::bad_alloc, a nothrow new returns null). Every allocation still comes from malloc, so the
// leak checker sees anything a failure path forgets to free.
#ifndef UIANIM_TESTS_SUPPORT_FAILINGALLOCATOR_H
#define UIANIM_TESTS_SUPPORT_FAILINGALLOCATOR_H

#include <cstdint>

namespace testing_support {

// Fails the n-th allocation (1 = the next one) on this thread; 0 disarms.
void FailNthAllocation(uint64_t n);
// Allocations made on this thread since the last call to FailNthAllocation or CountFrom.
uint64_t AllocationsSinceArmed();
// True once the armed failure has happened.
bool AllocationFailureHappened();

// Disarms on scope exit.
class ScopedAllocationFailure {
 public:
  explicit ScopedAllocationFailure(uint64_t n) { FailNthAllocation(n); }
  ~ScopedAllocationFailure() { FailNthAllocation(0); }
  ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
  ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_FAILINGALLOCATOR_H
