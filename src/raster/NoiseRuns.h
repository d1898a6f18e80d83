// The noise and random-value kernels behind PixelRunKernels, one set per instruction set.
// Internal to the raster code: callers reach them through FastRunKernels.
#ifndef UIANIM_RASTER_NOISERUNS_H
#define UIANIM_RASTER_NOISERUNS_H

#include <cstddef>
#include <cstdint>

#include "raster/CpuFeatures.h"
#include "raster/PixelRuns.h"

namespace noise_runs {

void AddGreyNoiseScalar(uint32_t* target, const uint32_t* source, const int32_t* values,
                        size_t count, const GreyNoisePlan& plan);
void DrawRandomsScalar(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
void AddDrawnGreyNoiseScalar(uint32_t* target, const uint32_t* source, size_t count,
                             const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);

#if defined(UIANIM_RASTER_SSE2)
void AddGreyNoiseSse2(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                      const GreyNoisePlan& plan);
void DrawRandomsSse2(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
void AddDrawnGreyNoiseSse2(uint32_t* target, const uint32_t* source, size_t count,
                           const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);
#endif

#if defined(UIANIM_RASTER_AVX2)
void AddGreyNoiseAvx2(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                      const GreyNoisePlan& plan);
void DrawRandomsAvx2(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
void AddDrawnGreyNoiseAvx2(uint32_t* target, const uint32_t* source, size_t count,
                           const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);
#endif

// The AVX-512 kernels (AVX2 code at that width in the test build UIANIM_WIDE_LANES_ON_AVX2),
// for a set that runs where CpuHasAvx512() of simd/Levels.h is true.
#if defined(UIANIM_RASTER_AVX512)
void AddGreyNoiseAvx512(uint32_t* target, const uint32_t* source, const int32_t* values,
                        size_t count, const GreyNoisePlan& plan);
void DrawRandomsAvx512(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
void AddDrawnGreyNoiseAvx512(uint32_t* target, const uint32_t* source, size_t count,
                             const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);
#endif

}  // namespace noise_runs

#endif  // UIANIM_RASTER_NOISERUNS_H
