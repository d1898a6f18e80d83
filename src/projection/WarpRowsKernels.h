// The vector row functions of the quad warp (WarpRows.cpp), written once in WarpRowsKernels.cpp
// and compiled once per vector level.
#ifndef UIANIM_PROJECTION_WARPROWSKERNELS_H
#define UIANIM_PROJECTION_WARPROWSKERNELS_H

#include "projection/WarpRows.h"
#include "simd/Levels.h"

struct WarpRowKernels {
  // Draws the spans as WarpRowFunction promises (the bytes of WarpRowPlain, with the job's fill
  // of gaps), the arithmetic of WarpSource done in the lanes of the level's vectors.
  WarpRowFunction rows;
};

UIANIM_DECLARE_LEVEL_KERNELS(WarpRowKernels, kWarpRowKernels);

#endif  // UIANIM_PROJECTION_WARPROWSKERNELS_H
