// The vector kernel of the fast zoom blur (ZoomBlurFast.cpp), written once in
// ZoomBlurKernels.cpp and compiled once per vector level.
#ifndef UIANIM_EFFECTS_FILTER_ZOOMBLURKERNELS_H
#define UIANIM_EFFECTS_FILTER_ZOOMBLURKERNELS_H

#include <cstddef>
#include <cstdint>

#include "simd/Levels.h"

// Where the samples of every column lie, in blocks of `lanes` columns (the kernel's vector).
struct ZoomColumnTables {
  size_t samples;  // n
  // [x]: the samples of column x before the first outside (0 for padding), and
  // float(1 / inside[x]) (1 for padding).
  const int32_t* inside;
  const float* reciprocal;
  // Per block, the fewest and the most samples of its columns (padding left out).
  const int32_t* fewest;
  const int32_t* most;
  // Per block and sample (index block x n + k): `base`, the column of the block's first lane
  // that takes sample k, and each lane's distance from it (0 for lanes that do not take it),
  // with bit 31 set when the distance is `lanes` or more (where the kernel marksFar); `narrow`
  // when all distances are
  // below 2 x lanes.
  const int32_t* base;
  const int32_t* offset;  // [(block x n + k) x lanes + lane]
  const uint8_t* narrow;
  // Per block, the largest base, and whether all its samples are narrow.
  const int32_t* maxBase;
  const uint8_t* allNarrow;
};

// What one row of the target needs.
struct ZoomRow {
  const int32_t* rowOffsets;  // of the samples of this row: source row x width
  int32_t rowInside;          // samples of this row before the first outside
  float rowReciprocal;        // float(1 / rowInside)
  int32_t maxRowOffset;       // the largest of rowOffsets
  const uint32_t* source;
  size_t pixelCount;
  int32_t width;
  uint32_t* line;  // the target row
  // What the target row holds before: the row itself, or for a frame (which first makes the
  // target a copy of the source) the source row.
  const uint32_t* previous;
};

struct ZoomKernels {
  size_t lanes;   // columns per block of the tables
  bool marksFar;  // the tables' offsets carry bit 31
  // The target row's pixels from the samples' sums.
  void (*row)(const ZoomColumnTables& columns, const ZoomRow& row);
};

UIANIM_DECLARE_LEVEL_KERNELS(ZoomKernels, kZoomKernels);

#endif  // UIANIM_EFFECTS_FILTER_ZOOMBLURKERNELS_H
