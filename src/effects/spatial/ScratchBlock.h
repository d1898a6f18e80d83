// A block of pixels drawn away from the target and then placed on the target's origin. The
// swing and the funnel warp part of the picture into such a block so that the drawn region,
// wherever the warp put it, lands with its first column on column 0 of the target.
#ifndef UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
#define UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H

#include <cstdint>
#include <memory>

class ScratchBlock {
 public:
  // What the pixels hold when the block is made: 0, or nothing defined yet (for a block that
  // is written whole before it is read, such as the destination of a warp with fill).
  enum class Start { kZero, kUnset };

  // width x height pixels (empty when either is 0 or less). Throws std::bad_alloc when they
  // cannot be allocated.
  ScratchBlock(int64_t width, int64_t height, Start start = Start::kZero);

  uint32_t* data() { return pixels.get(); }
  int32_t width() const { return blockWidth; }
  int32_t height() const { return blockHeight; }

  // Sets every pixel of the block to 0.
  void Clear();

  // Copies the block to column 0, row 0 of a target of targetWidth x targetHeight pixels
  // (rows without gaps), clipped to the target: nothing outside it is ever written.
  void CopyToOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight) const;

  // Sets to 0 every pixel of such a target that CopyToOrigin does not write: the columns from
  // width() on and the rows from height() on. Clearing these and copying the block leaves the
  // bytes of clearing the whole target and then copying.
  void ClearAroundOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight) const;

 private:
  int32_t blockWidth = 0;
  int32_t blockHeight = 0;
  std::unique_ptr<uint32_t[]> pixels;
};

#endif  // UIANIM_EFFECTS_SPATIAL_SCRATCHBLOCK_H
