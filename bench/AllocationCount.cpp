// Every operator new and delete of the program, counted. Each block carries its size in a
// header in front of it, so that unsized deletes are counted too; the library allocates
// through operator new alone, so the counts cover all it holds.
#include "AllocationCount.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

// Large enough for the header and for the alignment of an ordinary new.
constexpr size_t kHeader = 16;
static_assert(alignof(std::max_align_t) <= kHeader, "the header keeps blocks aligned");

// Counts the sizes callers ask for; headers and malloc's own overhead are left out. Both counters
// are zero before any constructor runs, so allocations made during static initialisation are
// counted too.
size_t held = 0;
size_t peak = 0;

// The header is as long as the larger alignment, so a block aligned by the allocator stays aligned
// after the header is skipped. An alignment of 8 gives 16 bytes, one of 64 gives 64.
size_t HeaderFor(size_t alignment) {
  return alignment > kHeader ? alignment : kHeader;
}

void* Allocate(size_t size, size_t alignment) {
  const size_t header = HeaderFor(alignment);
  // Without this test size + header could wrap round to a small number, and the caller would get a
  // block far shorter than it asked for.
  if (size > SIZE_MAX - header) return nullptr;
  void* block = nullptr;
  if (alignment > kHeader) {
    // A failed posix_memalign reports through its result and need not set the pointer, so it is
    // nulled here to share the test below with malloc.
    if (posix_memalign(&block, alignment, size + header) != 0) block = nullptr;
  } else {
    block = std::malloc(size + header);
  }
  if (!block) return nullptr;
  char* start = static_cast<char*>(block) + header;
  // The size goes into the last size_t of the header, directly before the pointer handed out,
  // where Free finds it whatever the header's length. With new of 100 bytes, malloc gets 116, the
  // caller gets block + 16, and held grows by 100.
  reinterpret_cast<size_t*>(start)[-1] = size;
  held += size;
  if (held > peak) peak = held;
  return start;
}

void* AllocateOrThrow(size_t size, size_t alignment) {
  void* start = Allocate(size, alignment);
  if (!start) throw std::bad_alloc();
  return start;
}

// The alignment must be the one the block was allocated with, since it decides how far back the
// block begins. The size has to be read before std::free gives the header away.
void Free(void* start, size_t alignment) {
  if (!start) return;
  held -= reinterpret_cast<size_t*>(start)[-1];
  std::free(static_cast<char*>(start) - HeaderFor(alignment));
}

}  // namespace

size_t HeapBytesHeld() {
  return held;
}

size_t HeapPeakBytes() {
  return peak;
}

void ResetHeapPeak() {
  // The peak restarts from what is held now, not from 0, so it stays at or above held.
  peak = held;
}

void* operator new(size_t size) {
  return AllocateOrThrow(size, kHeader);
}
void* operator new[](size_t size) {
  return AllocateOrThrow(size, kHeader);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kHeader);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, kHeader);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(alignment));
}

void operator delete(void* start) noexcept {
  Free(start, kHeader);
}
void operator delete[](void* start) noexcept {
  Free(start, kHeader);
}
void operator delete(void* start, size_t) noexcept {
  Free(start, kHeader);
}
void operator delete[](void* start, size_t) noexcept {
  Free(start, kHeader);
}
void operator delete(void* start, const std::nothrow_t&) noexcept {
  Free(start, kHeader);
}
void operator delete[](void* start, const std::nothrow_t&) noexcept {
  Free(start, kHeader);
}
void operator delete(void* start, std::align_val_t alignment) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
void operator delete[](void* start, std::align_val_t alignment) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
void operator delete(void* start, size_t, std::align_val_t alignment) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
void operator delete[](void* start, size_t, std::align_val_t alignment) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
void operator delete(void* start, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
void operator delete[](void* start, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  Free(start, static_cast<size_t>(alignment));
}
