/*
 * Combines processor checks, cached on first use, with two process-wide switches that all threads
 * share. The scoped objects overwrite a switch and later restore the value they saved. Overlapping
 * scopes must therefore end in reverse order of creation.
 */
#include "raster/CpuFeatures.h"

#include <atomic>

namespace {

// Relaxed order is enough because the flags publish no other data.
std::atomic<bool> avx2Allowed{true};
std::atomic<bool> avx512Allowed{true};

}  // namespace

bool ProcessorSupportsAvx2() {
#if defined(UIANIM_RASTER_AVX2)
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return supported;
#else
  return false;
#endif
}

bool ProcessorSupportsAvx512() {
#if defined(UIANIM_RASTER_AVX512)
  static const bool supported =
      (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0 &&
                                 __builtin_cpu_supports("avx512bw") != 0 &&
                                 ProcessorSupportsAvx2());
  return supported;
#else
  return false;
#endif
}

bool Avx512Enabled() {
  return Avx512Allowed() && ProcessorSupportsAvx512() && ProcessorSupportsAvx2();
}

bool Avx512Allowed() {
  // Needing both flags lets ScopedAvx2(false) turn AVX-512 off without touching avx512Allowed.
  return avx512Allowed.load(std::memory_order_relaxed) &&
         avx2Allowed.load(std::memory_order_relaxed);
}

bool Avx2Enabled() {
  return avx2Allowed.load(std::memory_order_relaxed) && ProcessorSupportsAvx2();
}

ScopedAvx2::ScopedAvx2(bool enabled) : previous(avx2Allowed.load(std::memory_order_relaxed)) {
  avx2Allowed.store(enabled, std::memory_order_relaxed);
}

ScopedAvx2::~ScopedAvx2() {
  avx2Allowed.store(previous, std::memory_order_relaxed);
}

// Inside a ScopedAvx2(false), passing true still leaves AVX-512 off, since avx2Allowed stays
// false.
ScopedAvx512::ScopedAvx512(bool enabled) : previous(avx512Allowed.load(std::memory_order_relaxed)) {
  avx512Allowed.store(enabled, std::memory_order_relaxed);
}

ScopedAvx512::~ScopedAvx512() {
  avx512Allowed.store(previous, std::memory_order_relaxed);
}
