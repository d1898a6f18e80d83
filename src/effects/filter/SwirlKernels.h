// The vector kernels of the fast whirlpool (SwirlFast.cpp), written once in SwirlKernels.cpp
// and compiled once per vector level.
#ifndef UIANIM_EFFECTS_FILTER_SWIRLKERNELS_H
#define UIANIM_EFFECTS_FILTER_SWIRLKERNELS_H

#include <cstddef>
#include <cstdint>

#include "effects/filter/SwirlEstimate.h"
#include "simd/Levels.h"

// What the fast path keeps fixed over one picture and strength.
struct SwirlFastFrame {
  SwirlFrame frame;
  float reach;          // of the mapping's Mf
  float estimateReach;  // of the estimate's M, within 5 x 2^-24 of M_E: beyond it, Mf > reach
  bool decide;          // the estimate and the series decide; else every pixel takes the exact
  bool clear;           // pixels without a source are written 0
};

constexpr size_t kSwirlMostLanes = 16;

// Up to kSwirlChunkBlocks blocks of lanes of a row are estimated at a time; their copies are
// made one chunk later: their sources are prefetched when their indices are known, and arrive
// while the next chunk is estimated.
constexpr size_t kSwirlChunkBlocks = 32;
constexpr size_t kSwirlChunkPixels = kSwirlChunkBlocks * kSwirlMostLanes;

struct SwirlCopies {
  uint32_t* line = nullptr;
  size_t blocks = 0;
  uint32_t index[kSwirlChunkPixels];    // the source of each lane written, 0 in the others
  uint16_t lanes[kSwirlChunkBlocks];    // per block, the lanes written
  uint16_t pending[kSwirlChunkBlocks];  // per block, the lanes the estimate left undecided
  // The estimate's scratch: per block, nonzero when some lane may lie within the reach; per
  // lane, M, theta and the series' sine and cosine.
  uint8_t live[kSwirlChunkBlocks];
  float radius[kSwirlChunkPixels], angle[kSwirlChunkPixels], sine[kSwirlChunkPixels],
      cosine[kSwirlChunkPixels];
};

struct SwirlKernels {
  size_t lanes;  // pixels a block
  // The estimate of copies.blocks blocks of lanes of a row, as EstimateSwirlSource forms it
  // lane by lane, into the copies; the lanes it leaves undecided are marked pending.
  void (*estimate)(const SwirlFastFrame& fast, const SwirlRowEstimate& row, const float* x,
                   const float* angle, const uint32_t* source, SwirlCopies& copies);
  // The copies' lanes written take source[index]; with clear the others become 0.
  void (*copy)(const SwirlCopies& copies, const uint32_t* source, bool clear);
  // angle[j] = SwirlAngle(x[j], y) for j below count (SwirlAngle.h).
  void (*angles)(const float* x, float y, size_t count, float* angle);
};

UIANIM_DECLARE_LEVEL_KERNELS(SwirlKernels, kSwirlKernels);

#endif  // UIANIM_EFFECTS_FILTER_SWIRLKERNELS_H
