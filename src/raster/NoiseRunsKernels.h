// The vector kernels of the noise runs (NoiseRuns.cpp), written once in NoiseRunsKernels.cpp
// and compiled once per vector level. Each does the whole vectors of a run and leaves the last
// few pixels or values to the plain forms; none reads or writes past count. The kernels call
// nothing: they return to the plain forms, which are SSE code, and the AVX2 and AVX-512 builds
// clear the upper halves of the vector registers on the way out (the compiler's vzeroupper at
// each exit of code built for those levels), so that the SSE code does not wait on them.
#ifndef UIANIM_RASTER_NOISERUNSKERNELS_H
#define UIANIM_RASTER_NOISERUNSKERNELS_H

#include <cstddef>
#include <cstdint>

#include "raster/PixelRuns.h"
#include "raster/RandomLeaps.h"
#include "simd/Levels.h"

// The constant of the noise formula, as GreyNoise writes it.
constexpr double kGreyNoiseSpread = 0.000061037019;

struct NoiseRunKernels {
  int32_t lanes;  // values a vector
  // addGreyNoise of PixelRunKernels for [0, done), done returned: all but the last count % 4.
  size_t (*addGreyNoise)(uint32_t* target, const uint32_t* source, const int32_t* values,
                         size_t count, const GreyNoisePlan& plan);
  // drawRandoms of PixelRunKernels for [0, done), done returned (all but the last count % 4),
  // state left as done steps leave it.
  size_t (*drawRandoms)(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
  // addDrawnGreyNoise of PixelRunKernels for [0, done), done returned (all but the last
  // count % 4), state left as done steps leave it.
  size_t (*addDrawnGreyNoise)(uint32_t* target, const uint32_t* source, size_t count,
                              const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);
  // Bit j set where the values from + j (j below lanes) have noise of another low byte in the
  // single form of plan (its exceptions left out) than in GreyNoise's double form.
  unsigned (*differingValues)(int32_t from, const GreyNoisePlan& plan);
};

UIANIM_DECLARE_LEVEL_KERNELS(NoiseRunKernels, kNoiseRunKernels);

#endif  // UIANIM_RASTER_NOISERUNSKERNELS_H
