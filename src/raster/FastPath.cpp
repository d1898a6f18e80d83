/*
 * Keeps the fast-path switch in one atomic flag that all threads share.
 */
#include "raster/FastPath.h"

#include <atomic>

namespace {
#if defined(UIANIM_PLAIN_PATHS)
std::atomic<bool> fastPaths{false};
#else
std::atomic<bool> fastPaths{true};
#endif
}  // namespace

bool FastPathsEnabled() {
  // Relaxed: the load is atomic but orders no other memory access.
  return fastPaths.load(std::memory_order_relaxed);
}

void SetFastPathsEnabled(bool enabled) {
  fastPaths.store(enabled, std::memory_order_relaxed);
}
