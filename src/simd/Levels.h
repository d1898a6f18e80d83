// Which vector level's kernels run: the one choice, at run time, among the builds of a kernel
// file (*Kernels.cpp, written once against src/simd/Lanes.h and compiled once per level).
#ifndef UIANIM_SIMD_LEVELS_H
#define UIANIM_SIMD_LEVELS_H

#include "raster/CpuFeatures.h"

// The kernel files are built, once per level, with GCC or Clang (CMakeLists.txt,
// uianim_add_level_objects): on x86 for SSE2, AVX2 and AVX-512, on little-endian 64-bit Arm for
// NEON, its one level; elsewhere the plain paths run. UIANIM_X86_KERNELS and
// UIANIM_NEON_KERNELS tell which, for the few callers that name a level (the paths of
// ZoomBlurFastOn and SwirlPictureFastOn).
#if defined(__SSE2__) && (defined(__GNUC__) || defined(__clang__))
#define UIANIM_VECTOR_KERNELS 1
#define UIANIM_X86_KERNELS 1
#elif defined(__AARCH64EL__) && (defined(__GNUC__) || defined(__clang__))
#define UIANIM_VECTOR_KERNELS 1
#define UIANIM_NEON_KERNELS 1
#endif

// True when the AVX2 code may run: the processor supports it and it has not been turned off
// (ScopedAvx2), so that tests prove the SSE2 code on any processor.
inline bool CpuHasAvx2() {
#if defined(UIANIM_X86_KERNELS)
  return Avx2Enabled();
#else
  return false;
#endif
}

// True when the AVX-512 code may run (ScopedAvx512 and ScopedAvx2 turn it off). In the test
// build UIANIM_WIDE_LANES_ON_AVX2 that code is AVX2 code and runs wherever AVX2 may.
inline bool CpuHasAvx512() {
#if defined(UIANIM_X86_KERNELS) && defined(UIANIM_WIDE_LANES_ON_AVX2)
  return Avx512Allowed() && Avx2Enabled();
#elif defined(UIANIM_X86_KERNELS)
  return Avx512Enabled();
#else
  return false;
#endif
}

// True when the processor can run the AVX-512 level at all, whatever the switches say (for the
// tests that list every level): in the test build UIANIM_WIDE_LANES_ON_AVX2 that level is AVX2
// code.
inline bool ProcessorRunsAvx512Level() {
#if defined(UIANIM_X86_KERNELS) && defined(UIANIM_WIDE_LANES_ON_AVX2)
  return ProcessorSupportsAvx2();
#elif defined(UIANIM_X86_KERNELS)
  return ProcessorSupportsAvx512();
#else
  return false;
#endif
}

// The one of a kernel table's three builds (SSE2, AVX2 and AVX-512) that the processor may
// run.
template <typename Kernels>
const Kernels& KernelsForLevel(const Kernels& sse2, const Kernels& avx2, const Kernels& avx512) {
  if (CpuHasAvx512()) return avx512;
  if (CpuHasAvx2()) return avx2;
  return sse2;
}

// A kernel file defines its table once per level as UIANIM_LEVEL_NAME(kFooKernels); a header
// declares the builds with UIANIM_DECLARE_LEVEL_KERNELS(FooKernels, kFooKernels), and a caller
// takes the one that runs here with UIANIM_LEVEL_KERNELS(kFooKernels). On 64-bit Arm the one
// build is NEON's.
#if defined(UIANIM_NEON_KERNELS)
#define UIANIM_DECLARE_LEVEL_KERNELS(type, name) extern const type name##Neon
#define UIANIM_LEVEL_KERNELS(name) (name##Neon)
#else
#define UIANIM_DECLARE_LEVEL_KERNELS(type, name) \
  extern const type name##Sse2, name##Avx2, name##Avx512
#define UIANIM_LEVEL_KERNELS(name) KernelsForLevel(name##Sse2, name##Avx2, name##Avx512)
#endif

#endif  // UIANIM_SIMD_LEVELS_H
