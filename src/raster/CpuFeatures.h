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
// AVX-512 code uses the foundation and the byte and word instructions.
#define UIANIM_RASTER_AVX512 1
#define UIANIM_RASTER_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw")))
#endif
#endif

// True when the processor (and the operating system) support AVX2. Checked once.
bool ProcessorSupportsAvx2();

// True when the fast paths may run their AVX2 code: the processor supports it and it has not
// been turned off. Where it is off, the SSE2 code runs in its place.
bool Avx2Enabled();

// True when the processor (and the operating system) support AVX-512 F and BW. Checked once.
bool ProcessorSupportsAvx512();

// True when the fast paths may run their AVX-512 code: the processor supports it and neither
// it nor AVX2 has been turned off. Where it is off, the AVX2 (or SSE2) code runs in its place.
bool Avx512Enabled();

// True unless the AVX-512 code has been turned off (ScopedAvx512, ScopedAvx2), whatever the
// processor supports.
bool Avx512Allowed();

// Turns the AVX2 code off (or back on, where the processor supports it) for the lifetime of
// the object, so that tests can prove the SSE2 code on any processor. Turning AVX2 off turns
// AVX-512 off too.
class ScopedAvx2 {
 public:
  explicit ScopedAvx2(bool enabled);
  ~ScopedAvx2();
  ScopedAvx2(const ScopedAvx2&) = delete;
  ScopedAvx2& operator=(const ScopedAvx2&) = delete;

 private:
  bool previous;
};

// Turns the AVX-512 code off (or back on) for the lifetime of the object, so that tests can
// prove the AVX2 code on a processor that has AVX-512.
class ScopedAvx512 {
 public:
  explicit ScopedAvx512(bool enabled);
  ~ScopedAvx512();
  ScopedAvx512(const ScopedAvx512&) = delete;
  ScopedAvx512& operator=(const ScopedAvx512&) = delete;

 private:
  bool previous;
};

#endif  // UIANIM_RASTER_CPUFEATURES_H
