// What the filter fast paths need to know about the processor.
#ifndef UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H
#define UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H

#include "raster/CpuFeatures.h"

#if defined(__SSE2__)
#define UIANIM_FILTER_SSE2 1
#if defined(__GNUC__) || defined(__clang__)
// AVX2 code is compiled with a target attribute and run only after a run-time check.
#define UIANIM_FILTER_AVX2 1
#define UIANIM_TARGET_AVX2 __attribute__((target("avx2")))
#define UIANIM_FILTER_AVX512 1
#define UIANIM_TARGET_AVX512 UIANIM_RASTER_TARGET_AVX512
#endif
#endif

// True when the AVX2 code may run: the processor supports it and it has not been turned off
// (ScopedAvx2), so that tests prove the SSE2 code on any processor.
inline bool CpuHasAvx2() {
#if defined(UIANIM_FILTER_AVX2)
  return Avx2Enabled();
#else
  return false;
#endif
}

// True when the AVX-512 code may run (ScopedAvx512 and ScopedAvx2 turn it off). In the test
// build UIANIM_WIDE_LANES_ON_AVX2 that code is AVX2 code and runs wherever AVX2 may.
inline bool CpuHasAvx512() {
#if defined(UIANIM_FILTER_AVX512) && defined(UIANIM_WIDE_LANES_ON_AVX2)
  return Avx512Allowed() && Avx2Enabled();
#elif defined(UIANIM_FILTER_AVX512)
  return Avx512Enabled();
#else
  return false;
#endif
}

// The one of a kernel table's three builds (compiled from one source for SSE2, AVX2 and
// AVX-512: src/simd/Lanes.h) that the processor may run.
template <typename Kernels>
const Kernels& KernelsForLevel(const Kernels& sse2, const Kernels& avx2, const Kernels& avx512) {
  if (CpuHasAvx512()) return avx512;
  if (CpuHasAvx2()) return avx2;
  return sse2;
}

#include "simd/Intrinsics.h"

#endif  // UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H
