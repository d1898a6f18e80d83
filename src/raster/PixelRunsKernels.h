// The vector kernels of the pixel runs (PixelRuns.cpp): copies, fills and alpha scaling,
// written once in PixelRunsKernels.cpp and compiled once per vector level. Each reads and
// writes nothing outside [0, count) of its runs, whatever the count and the alignment; the
// kernels that stop short leave the last pixels to the plain forms of PixelRuns.cpp.
#ifndef UIANIM_RASTER_PIXELRUNSKERNELS_H
#define UIANIM_RASTER_PIXELRUNSKERNELS_H

#include <cstddef>
#include <cstdint>

#include "simd/Levels.h"

struct PixelRunsKernels {
  // target[i] = source[i] for the whole run where count >= 4 (returning count), else for none
  // (returning 0); the runs do not overlap.
  size_t (*copy)(uint32_t* target, const uint32_t* source, size_t count);
  // target[i] = value for the whole run, target aligned to whole pixels: the pixels before the
  // first aligned vector one by one, then aligned vectors, then the rest.
  void (*fill)(uint32_t* target, size_t count, uint32_t value);
  // The alpha of each pixel becomes bits 16 to 23 of alpha x k (k taken as unsigned 32-bit),
  // colour bytes kept, from pixel 0 to the returned index (fewer than four pixels before count).
  size_t (*scaleAlpha)(uint32_t* pixels, size_t count, int32_t k);
  // target[i] = source[i] with its alpha scaled by k as above, to the returned index.
  size_t (*copyScaleAlpha)(uint32_t* target, const uint32_t* source, size_t count, int32_t k);
  // The alpha of pixels[i] scaled by factors[i] as above, to the returned index.
  size_t (*scaleAlphaEach)(uint32_t* pixels, const int32_t* factors, size_t count);
};

UIANIM_DECLARE_LEVEL_KERNELS(PixelRunsKernels, kPixelRunsKernels);

#endif  // UIANIM_RASTER_PIXELRUNSKERNELS_H
