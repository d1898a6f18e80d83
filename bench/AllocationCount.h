// The bytes held on the heap, counted by the benchmark program's own global operator new and
// delete (AllocationCount.cpp), so that a benchmark can tell what an animation holds.
#ifndef UIANIM_BENCH_ALLOCATIONCOUNT_H
#define UIANIM_BENCH_ALLOCATIONCOUNT_H

#include <cstddef>

// Bytes allocated through operator new and not yet deleted.
size_t HeapBytesHeld();

// The most held since the last ResetHeapPeak (or the start of the program).
size_t HeapPeakBytes();
void ResetHeapPeak();

#endif  // UIANIM_BENCH_ALLOCATIONCOUNT_H
