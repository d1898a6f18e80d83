// The vector kernels of the pixel runs (PixelRuns.cpp): copies, fills and alpha scaling,
// written once in PixelRunsKernels.cpp and compiled once per vector level. Each reads and
// writes nothing outside [0, count) of its runs, whatever the alignment; the last pixels of
// the runs that the alpha kernels take in blocks of four go to the plain forms of
// PixelRuns.cpp.
#ifndef UIANIM_RASTER_PIXELRUNSKERNELS_H
#define UIANIM_RASTER_PIXELRUNSKERNELS_H

#include <cstddef>
#include <cstdint>

#include "simd/Levels.h"

struct PixelRunsKernels {
  // The whole of PixelRunKernels::copy and ::fill (raster/PixelRuns.h), short and misaligned
  // runs too: the sets of PixelRuns.cpp point straight to them, as callers call them a row at
  // a time.
  void (*copy)(uint32_t* target, const uint32_t* source, size_t count);
  void (*fill)(uint32_t* target, size_t count, uint32_t value);
  // target[i] = source[i] with its alpha set to bits 16 to 23 of alpha x k (k taken as
  // unsigned 32-bit), colour bytes kept; count a multiple of 4. The runs are one (a scale in
  // place) or do not overlap.
  void (*copyScaleAlpha)(uint32_t* target, const uint32_t* source, size_t count, int32_t k);
  // The alpha of pixels[i] scaled as above, by factors[i] in place of k; count a multiple of 4.
  void (*scaleAlphaEach)(uint32_t* pixels, const int32_t* factors, size_t count);
};

UIANIM_DECLARE_LEVEL_KERNELS(PixelRunsKernels, kPixelRunsKernels);

#endif  // UIANIM_RASTER_PIXELRUNSKERNELS_H
