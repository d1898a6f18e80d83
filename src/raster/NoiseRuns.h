// The noise and random-value kernels behind PixelRunKernels, one set per instruction set.
// Internal to the raster code: callers reach them through FastRunKernels.
#ifndef UIANIM_RASTER_NOISERUNS_H
#define UIANIM_RASTER_NOISERUNS_H

#include <cstddef>
#include <cstdint>

#include "raster/CpuFeatures.h"
#include "raster/NoiseRunsKernels.h"
#include "raster/PixelRuns.h"
#include "simd/Levels.h"

namespace noise_runs {

void AddGreyNoiseScalar(uint32_t* target, const uint32_t* source, const int32_t* values,
                        size_t count, const GreyNoisePlan& plan);
void DrawRandomsScalar(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
void AddDrawnGreyNoiseScalar(uint32_t* target, const uint32_t* source, size_t count,
                             const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);

#if defined(UIANIM_VECTOR_KERNELS)

// A level's kernels for the whole vectors of a run, the plain forms for its last pixels.

template <const NoiseRunKernels& kLevel>
void AddGreyNoiseWith(uint32_t* target, const uint32_t* source, const int32_t* values, size_t count,
                      const GreyNoisePlan& plan) {
  const size_t done = kLevel.addGreyNoise(target, source, values, count, plan);
  AddGreyNoiseScalar(target + done, source + done, values + done, count - done, plan);
}

template <const NoiseRunKernels& kLevel>
void DrawRandomsWith(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps) {
  const size_t done = kLevel.drawRandoms(values, count, state, leaps);
  DrawRandomsScalar(values + done, count - done, state, leaps);
}

template <const NoiseRunKernels& kLevel>
void AddDrawnGreyNoiseWith(uint32_t* target, const uint32_t* source, size_t count,
                           const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps) {
  const size_t done = kLevel.addDrawnGreyNoise(target, source, count, plan, state, leaps);
  AddDrawnGreyNoiseScalar(target + done, source + done, count - done, plan, state, leaps);
}

#endif

}  // namespace noise_runs

#endif  // UIANIM_RASTER_NOISERUNS_H
