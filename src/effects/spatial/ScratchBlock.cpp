/*
 * Allocates a zeroed pixel block, copies its top-left part onto a target's origin, and clears the
 * target pixels that such a copy leaves untouched.
 */
#include "effects/spatial/ScratchBlock.h"

#include <algorithm>
#include <limits>
#include <new>

#include "raster/Raster.h"

ScratchBlock::ScratchBlock(int64_t width, int64_t height) {
  // Both sizes stay 0 and pixels stays null, so CopyToOrigin returns before using the pointer.
  if (width <= 0 || height <= 0) return;
  // Rows are addressed with 32-bit byte strides. A block beyond that, or beyond what the
  // address space can hold, fails like any other allocation.
  constexpr int64_t kMaxSide = std::numeric_limits<int32_t>::max() / 4;
  constexpr uint64_t kMaxCount = std::numeric_limits<size_t>::max() / sizeof(uint32_t);
  // The product may wrap for huge sides, but the side checks below reject those: two sides of at
  // most 536870911 multiply to less than 2^58.
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (width > kMaxSide || height > kMaxSide || count > kMaxCount) throw std::bad_alloc();
  const size_t pixelCount = static_cast<size_t>(count);
  pixels.reset(new uint32_t[pixelCount]());
  blockWidth = static_cast<int32_t>(width);
  blockHeight = static_cast<int32_t>(height);
}

void ScratchBlock::CopyToOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight) const {
  const int32_t columns = std::min(blockWidth, targetWidth);
  const int32_t rows = std::min(blockHeight, targetHeight);
  if (columns <= 0 || rows <= 0) return;
  CopyRect(target, targetWidth * 4, 0, 0, columns, rows, pixels.get(), blockWidth * 4, 0, 0);
}

void ClearAroundOrigin(uint32_t* target, int32_t targetWidth, int32_t targetHeight, int32_t columns,
                       int32_t rows) {
  if (targetWidth <= 0 || targetHeight <= 0) return;
  const int32_t stride = targetWidth * 4;
  // A 4 x 3 block on a 10 x 8 target clears columns 4 to 9 of rows 0 to 2 here, then rows 3 to 7
  // in full.
  ClearRect(target, stride, columns, 0, targetWidth, rows);
  ClearRect(target, stride, 0, rows, targetWidth, targetHeight);
}
