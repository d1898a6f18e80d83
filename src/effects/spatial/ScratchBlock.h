// A block of pixels drawn away from the target and then placed on the target's origin. The
// swing and the funnel warp part of the picture into such a block so that the drawn region,
// wherever the warp put it, lands with its first column on column 0 of the target.
#ifndef UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
#define UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H

#include <cstdint>
#include <vector>

class ScratchBlock {
 public:
  // width x height pixels, all 0 (empty when either is 0 or less). Throws std::bad_alloc
  // when they cannot be allocated.
  ScratchBlock(int64_t width, int64_t height);

  uint32_t* data() { return pixels.data(); }
  int32_t width() const { return blockWidth; }
  int32_t height() const { return blockHeight; }

  // Copies the block to column 0, row 0 of a target of targetWidth x targetHeight pixels
  // (rows without gaps), clipped to the target: nothing outside it is ever written.
  void CopyToOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight) const;

 private:
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  std::vector<uint32_t> pixels;
};

#endif  // UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
