// The x86 intrinsics, and NEON's on 64-bit Arm, for the few lane operations and fast paths that
// name an instruction.
// GCC 12's AVX-512 headers fill unused lanes from a deliberately uninitialised value and then
// warn about it, at their own lines, wherever those intrinsics are inlined; the warnings are off
// for the headers' lines only.
#ifndef UIANIM_SIMD_INTRINSICS_H
#define UIANIM_SIMD_INTRINSICS_H

#if defined(__SSE2__)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

#endif  // UIANIM_SIMD_INTRINSICS_H
