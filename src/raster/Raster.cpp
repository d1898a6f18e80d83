/*
 * Clears, copies and alpha-scales blocks of 32-bit pixels, mostly by one of two routes: the
 * kernels of FastRunKernels when FastPathsEnabled says so, else plain loops, memset and memcpy.
 * The rectangle functions return early on an empty rectangle, then PixelAt turns column and row
 * into an address for each run of pixels. Alpha scaling rests on one 16.16 factor: ScaleAlphaRect
 * converts it once, and ScaleAlphaPixels applies it, also for the plain routes of
 * CopyScaleAlphaPixels and ScaleAlphaColumns.
 */
#include "raster/Raster.h"

#include <cstring>

#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/PixelRuns.h"

namespace {

// The stride counts bytes, so the row offset is added to a byte pointer and only the column in
// whole pixels: stride 4096, column 5, row 3 gives 3 x 4096 + 5 x 4 = 12308 bytes. The row is
// widened before the product, which could overflow 32 bits in a large buffer where pointers are
// 64-bit.
uint32_t* PixelAt(uint32_t* buffer, int32_t stride, int32_t column, int32_t row) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(buffer) +
                                     static_cast<ptrdiff_t>(row) * stride) +
         column;
}

// Const is cast away only to share the address arithmetic; nothing is written, and the result is
// const again.
const uint32_t* PixelAt(const uint32_t* buffer, int32_t stride, int32_t column, int32_t row) {
  return PixelAt(const_cast<uint32_t*>(buffer), stride, column, row);
}

// Below this many pixels a row is cleared by a plain loop: the call of the fill kernel would
// cost more than the stores (the one-column rectangles of the blinds).
constexpr size_t kShortRow = 16;

void ClearRowFast(uint32_t* row, size_t count, decltype(PixelRunKernels::fill) fill) {
  if (count < kShortRow) {
    for (size_t i = 0; i < count; ++i) row[i] = 0;
  } else {
    fill(row, count, 0);
  }
}

}  // namespace

void ClearRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
               int32_t bottom) {
  if (right <= left || bottom <= top) return;
  if (FastPathsEnabled()) {
    const size_t count = static_cast<size_t>(right - left);
    // Holds when the rectangle spans the full stride, as right = 1920 with stride 7680; with
    // padding after the rows, a single fill would overwrite it. The product is taken in 64 bits so
    // that a large right cannot overflow.
    if (left == 0 && static_cast<int64_t>(right) * 4 == stride) {
      // Whole rows lie one after another: one fill of the block.
      FastRunKernels().fill(PixelAt(buffer, stride, 0, top),
                            count * static_cast<size_t>(bottom - top), 0);
      return;
    }
    // The kernel chosen once for the rows: the choice costs as much as a short row.
    const auto fill = FastRunKernels().fill;
    for (int32_t row = top; row < bottom; ++row) {
      ClearRowFast(PixelAt(buffer, stride, left, row), count, fill);
    }
    return;
  }
  const size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int32_t row = top; row < bottom; ++row) {
    std::memset(PixelAt(buffer, stride, left, row), 0, bytes);
  }
}

void CopyRect(uint32_t* destination, int32_t destinationStride, int32_t left, int32_t top,
              int32_t right, int32_t bottom, const uint32_t* source, int32_t sourceStride,
              int32_t sourceLeft, int32_t sourceTop) {
  if (right <= left || bottom <= top) return;
  if (FastPathsEnabled()) {
    // The copy kernel of a row: memcpy where it is fast, a vector loop where the placement of
    // the rows would slow memcpy down (shifted slides place them so).
    const auto copy = FastRunKernels().copy;
    const size_t count = static_cast<size_t>(right - left);
    for (int32_t row = 0; row < bottom - top; ++row) {
      copy(PixelAt(destination, destinationStride, left, top + row),
           PixelAt(source, sourceStride, sourceLeft, sourceTop + row), count);
    }
    return;
  }
  const size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int32_t row = 0; row < bottom - top; ++row) {
    std::memcpy(PixelAt(destination, destinationStride, left, top + row),
                PixelAt(source, sourceStride, sourceLeft, sourceTop + row), bytes);
  }
}

// A factor of 1.0 gives 65536, which leaves alpha unchanged, and 0.5 gives 32768, which halves it.
int32_t AlphaFactorFixed(double factor) {
  return TruncToInt(factor * 65536.0);
}

void ScaleAlphaPixels(uint32_t* pixels, size_t count, int32_t k) {
  if (FastPathsEnabled()) {
    FastRunKernels().scaleAlpha(pixels, count, k);
    return;
  }
  const uint32_t factor = static_cast<uint32_t>(k);
  for (size_t i = 0; i < count; ++i) {
    // With k = 32768, alpha 200 becomes 6553600 >> 16 = 100. Results above 255 wrap instead of
    // saturating: k = 98304 (1.5) takes 200 to 300, kept as 44.
    const uint32_t alpha = ((AlphaOf(pixels[i]) * factor) >> 16) & 0xFF;
    pixels[i] = (pixels[i] & 0x00FFFFFFu) | (alpha << 24);
  }
}

void ScaleAlphaRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, float factor) {
  if (right <= left || bottom <= top) return;
  const int32_t k = AlphaFactorFixed(factor);
  for (int32_t row = top; row < bottom; ++row) {
    ScaleAlphaPixels(PixelAt(buffer, stride, left, row), static_cast<size_t>(right - left), k);
  }
}

void CopyScaleAlphaPixels(uint32_t* target, const uint32_t* source, size_t count, int32_t k) {
  if (FastPathsEnabled()) {
    FastRunKernels().copyScaleAlpha(target, source, count, k);
    return;
  }
  // The guard keeps memcpy from being called with null pointers for an empty run, which is
  // undefined even at size 0. The copy must come first, as the scaling then works in place on
  // target.
  if (count) std::memcpy(target, source, count * 4);
  ScaleAlphaPixels(target, count, k);
}

void ScaleAlphaColumns(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const int32_t* factors) {
  if (right <= left || bottom <= top) return;
  const size_t count = static_cast<size_t>(right - left);
  if (FastPathsEnabled()) {
    const auto scaleEach = FastRunKernels().scaleAlphaEach;
    for (int32_t row = top; row < bottom; ++row) {
      scaleEach(PixelAt(buffer, stride, left, row), factors, count);
    }
    return;
  }
  // Factors are indexed from the rectangle's left edge, not the buffer's: factors[0] belongs to
  // column left. Each pixel is scaled exactly once, so going by columns here gives the same result
  // as going by rows.
  for (size_t column = 0; column < count; ++column) {
    const int32_t at = left + static_cast<int32_t>(column);
    for (int32_t row = top; row < bottom; ++row) {
      ScaleAlphaPixels(PixelAt(buffer, stride, at, row), 1, factors[column]);
    }
  }
}

// A zero or negative side counts as an empty picture, before the cast to size_t could make it
// huge. Both sides are widened before the product: 50000 x 50000 = 2500000000 would overflow
// int32_t.
size_t PixelCount(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

void ClearPicture(uint32_t* pixels, int32_t width, int32_t height) {
  const size_t count = PixelCount(width, height);
  if (!count) return;
  if (FastPathsEnabled()) {
    FastRunKernels().fill(pixels, count, 0);
  } else {
    std::memset(pixels, 0, count * 4);
  }
}

void CopyPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height) {
  const size_t count = PixelCount(width, height);
  if (count) std::memcpy(target, source, count * 4);
}
