// A block of pixels drawn away from the target and then placed on the target's origin. The
// swing and the funnel warp part of the picture into such a block so that the drawn region,
// wherever the warp put it, lands with its first column on column 0 of the target.
#ifndef UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
#define UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "projection/Geometry.h"
#include "raster/Raster.h"

class ScratchBlock {
 public:
  // width x height pixels, all 0 (empty when either is 0 or less). Throws std::bad_alloc when
  // they cannot be allocated.
  ScratchBlock(int64_t width, int64_t height);

  uint32_t* data() { return pixels.get(); }
  int32_t width() const { return blockWidth; }
  int32_t height() const { return blockHeight; }

  // Copies the block to column 0, row 0 of a target of targetWidth x targetHeight pixels
  // (rows without gaps), clipped to the target: nothing outside it is ever written.
  void CopyToOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight) const;

 private:
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  std::unique_ptr<uint32_t[]> pixels;
};

// Sets to 0 every pixel of such a target outside columns 0 to columns - 1 of rows 0 to
// rows - 1 (both at most the target's).
void ClearAroundOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight, int32_t columns,
                       int32_t rows);

// The bytes of clearing a target of targetWidth x targetHeight pixels, warping with fill into a
// zeroed ScratchBlock that holds the destination rectangle block, and copying the block onto
// the target's origin; but the part of the block that lands on the target is drawn there in
// place, with no block and nothing written twice. warp(window, dst, dstRowPixels) draws as
// WarpToQuadWindow with fill into window, a part of block, and returns its result.
template <class Warp>
void DrawBlockOnOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight, RectI block,
                       Warp warp) {
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const int64_t blockWidth = static_cast<int64_t>(block.right) - block.left;
  const int64_t blockHeight = static_cast<int64_t>(block.bottom) - block.top;
  const bool empty = blockWidth <= 0 || blockHeight <= 0;
  const int32_t columns =
      empty ? 0 : static_cast<int32_t>(std::min<int64_t>(blockWidth, targetWidth));
  const int32_t rows =
      empty ? 0 : static_cast<int32_t>(std::min<int64_t>(blockHeight, targetHeight));
  ClearAroundOrigin(target, targetWidth, targetHeight, columns, rows);
  if (empty) return;
  const RectI window{block.left, block.top, block.left + columns, block.top + rows};
  // A refused quad leaves the zeros the block was made with.
  if (!warp(window, target, static_cast<ptrdiff_t>(targetWidth))) {
    ClearRect(target, targetWidth * 4, 0, 0, columns, rows);
  }
}

#endif  // UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
