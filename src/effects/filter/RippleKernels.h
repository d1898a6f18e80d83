// The vector kernels of the fast water surface (RippleFast.cpp), written once in
// RippleKernels.cpp and compiled once per vector level.
#ifndef UIANIM_EFFECTS_FILTER_RIPPLEKERNELS_H
#define UIANIM_EFFECTS_FILTER_RIPPLEKERNELS_H

#include <cstddef>
#include <cstdint>

#include "simd/Levels.h"

struct RippleKernels {
  ptrdiff_t lanes;  // entries or pixels a block
  // drawn[i] = PropagatedHeight(Sum8(newer, i, width), drawn[i], shift) (shift clamped) for
  // i from first on in whole blocks below end; returns where it stopped.
  ptrdiff_t (*propagate)(const int32_t* newer, int32_t* drawn, ptrdiff_t width, ptrdiff_t first,
                         ptrdiff_t end, int32_t shift);
  // RenderRipplePixel for the block of pixels from i on (count <= 2^30 - 1, limit as
  // RenderRippleFast computes it); false, drawing nothing, when a step is beyond limit.
  bool (*renderBlock)(const int32_t* heights, int32_t i, int32_t width, int32_t count,
                      int32_t limit, const uint32_t* source, uint32_t* target);
};

UIANIM_DECLARE_LEVEL_KERNELS(RippleKernels, kRippleKernels);

#endif  // UIANIM_EFFECTS_FILTER_RIPPLEKERNELS_H
