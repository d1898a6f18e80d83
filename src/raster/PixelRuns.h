// Inner loops of the raster fast paths: operations on one run of contiguous pixels.
//
// Every kernel gives the same bytes as the plain loop it replaces (the loops of Raster.cpp,
// the noise loop of the noise effect, the library's draws of random values); only the speed
// differs. The vector kernels read and
// write nothing outside [0, count) of their runs, whatever the count and the alignment. The
// kernel set suits the processor (AVX-512, else AVX2, where not turned off, else SSE2, else
// scalar); tests pin each available set in turn.
#ifndef UIANIM_RASTER_PIXELRUNS_H
#define UIANIM_RASTER_PIXELRUNS_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "raster/RandomLeaps.h"

// The noise of one random value (0 to 32767) at an amplitude: trunc((value x 0.000061037019 -
// 1) x amplitude), every step in double precision, INT32_MIN where the result does not fit.
int32_t GreyNoise(int32_t value, int32_t amplitude);

// The noise of one frame, made ready for the vector kernels. Only the low byte of the noise
// counts, and for most amplitudes the single-precision form trunc(value x scale - offset) has
// the same low byte as GreyNoise for all but a few of the 32768 values; those few are listed
// with their bytes. When more differ than the list holds, the kernels use the double form.
struct GreyNoisePlan {
  static constexpr int32_t kMostExceptions = 8;
  int32_t amplitude = 0;
  bool singleForm = false;  // the single-precision form, patched by the exceptions, is exact
  float scale = 0, offset = 0;
  int32_t exceptionCount = 0;
  int32_t exceptionValues[kMostExceptions] = {};
  int32_t exceptionBytes[kMostExceptions] = {};
};

// The plan of one amplitude, from a comparison of the two forms over every value 0 to 32767:
// a small part of the work of a frame at the usual picture sizes.
GreyNoisePlan PlanGreyNoise(int32_t amplitude);

struct PixelRunKernels {
  const char* name;
  // target[i] = source[i]; the runs do not overlap.
  void (*copy)(uint32_t* target, const uint32_t* source, size_t count);
  // target[i] = value. The vector kernels store whole aligned vectors after the first few
  // pixels: unaligned stores that straddle lines and pages cost several times as much where
  // memory comes in small pages (the Windows heap), as does the Windows run-time's memset.
  void (*fill)(uint32_t* target, size_t count, uint32_t value);
  // The alpha of each pixel becomes bits 16 to 23 of alpha x k (k taken as unsigned 32-bit,
  // the product modulo 2^32), as ScaleAlphaPixels; colour bytes are kept.
  void (*scaleAlpha)(uint32_t* pixels, size_t count, int32_t k);
  // target[i] = source[i] with its alpha scaled by k as above: a copy and a scale in one pass.
  void (*copyScaleAlpha)(uint32_t* target, const uint32_t* source, size_t count, int32_t k);
  // The alpha of pixels[i] scaled by factors[i]: one factor per pixel of the run.
  void (*scaleAlphaEach)(uint32_t* pixels, const int32_t* factors, size_t count);
  // target[i] = source[i] with the low byte of GreyNoise(values[i], plan.amplitude) added to
  // each colour byte modulo 256; alpha is kept. The values lie in 0 to 32767.
  void (*addGreyNoise)(uint32_t* target, const uint32_t* source, const int32_t* values,
                       size_t count, const GreyNoisePlan& plan);
  // values[i] = the next count values of the generator at state whose step leaps describes;
  // state is left as count steps leave it.
  void (*drawRandoms)(int32_t* values, size_t count, uint32_t& state, const RandomLeaps& leaps);
  // addGreyNoise with values drawn from the generator as drawRandoms draws them, one for each
  // pixel in order, without storing them.
  void (*addDrawnGreyNoise)(uint32_t* target, const uint32_t* source, size_t count,
                            const GreyNoisePlan& plan, uint32_t& state, const RandomLeaps& leaps);
};

// The kernels the fast paths use: the pinned set, else the best set for this processor.
const PixelRunKernels& FastRunKernels();

// Every set this build can run on this processor, scalar first.
std::vector<const PixelRunKernels*> AvailableRunKernels();

// Makes FastRunKernels return kernels (nullptr: the best set again). For tests.
void PinRunKernelsForTesting(const PixelRunKernels* kernels);

#endif  // UIANIM_RASTER_PIXELRUNS_H
