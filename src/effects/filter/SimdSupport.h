// What the filter fast paths need to know about the processor.
#ifndef UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H
#define UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H

#if defined(__SSE2__)
#define UIANIM_FILTER_SSE2 1
#if defined(__GNUC__) || defined(__clang__)
// AVX2 code is compiled with a target attribute and run only after a run-time check.
#define UIANIM_FILTER_AVX2 1
#define UIANIM_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#endif

#if defined(UIANIM_FILTER_AVX2)
// True when the processor (and the operating system) support AVX2. Checked once.
inline bool CpuHasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}
#else
inline bool CpuHasAvx2() {
  return false;
}
#endif

#endif  // UIANIM_EFFECTS_FILTER_SIMDSUPPORT_H
