// What the raster fast paths may use of the processor.
//
// SSE2 is part of every x86 build of the library (x86-64, and 32-bit x86 built with -msse2),
// so SSE2 code is chosen at compile time. AVX2 code is compiled with a target attribute and
// runs only after a run-time check; other compilers and processors use the scalar code.
#ifndef UIANIM_RASTER_CPUFEATURES_H
#define UIANIM_RASTER_CPUFEATURES_H

#if defined(__SSE2__)
#define UIANIM_RASTER_SSE2 1
#if defined(__GNUC__) || defined(__clang__)
#define UIANIM_RASTER_AVX2 1
#define UIANIM_RASTER_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#endif

// True when the processor (and the operating system) support AVX2. Checked once.
bool ProcessorSupportsAvx2();

#endif  // UIANIM_RASTER_CPUFEATURES_H
