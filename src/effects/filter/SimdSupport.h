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

#endif  // UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H
