// Rectangle primitives on 32-bit pixel buffers.
//
// A buffer is addressed by the address of pixel (column 0, row 0) and a stride in bytes
// between rows. Rectangles are half-open: columns [left, right), rows [top, bottom); an empty
// rectangle (right <= left or bottom <= top) changes nothing. The primitives check nothing
// else: the caller keeps every rectangle inside its buffer.
#ifndef UIANIM_RASTER_RASTER_H
#define UIANIM_RASTER_RASTER_H

#include <cstddef>
#include <cstdint>

inline uint32_t AlphaOf(uint32_t pixel) {
  return pixel >> 24;
}

// Sets every pixel of the rectangle to 0 (all four bytes).
void ClearRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
               int32_t bottom);

// Copies the block of (right - left) x (bottom - top) pixels whose first pixel is at
// (sourceLeft, sourceTop) of source to (left, top) of destination. The buffers differ.
void CopyRect(uint32_t* destination, int32_t destinationStride, int32_t left, int32_t top,
              int32_t right, int32_t bottom, const uint32_t* source, int32_t sourceStride,
              int32_t sourceLeft, int32_t sourceTop);

// Multiplies the alpha of every pixel of the rectangle by factor in 16.16 fixed point:
// k = trunc(factor x 65536) in double precision, alpha = (alpha x k) >> 16 as unsigned 32-bit,
// low 8 bits kept. Colour bytes are not touched.
void ScaleAlphaRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, float factor);

// The 16.16 factor of ScaleAlphaRect: trunc(factor x 65536).
int32_t AlphaFactorFixed(double factor);

// alpha = (alpha x k) >> 16 for count pixels in a row; colour bytes kept.
void ScaleAlphaPixels(uint32_t* pixels, size_t count, int32_t k);

// A copy and ScaleAlphaPixels in one: target[i] = source[i] with its alpha scaled by k. The
// runs do not overlap.
void CopyScaleAlphaPixels(uint32_t* target, const uint32_t* source, size_t count, int32_t k);

// Scales the alpha of each column of the rectangle by its own 16.16 factor: column left + i by
// factors[i] (factors holds right - left entries), as ScaleAlphaPixels. The same bytes as one
// ScaleAlphaRect per column, each with the factor that gives factors[i].
void ScaleAlphaColumns(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, const int32_t* factors);

// Whole-picture operations on width x height pixels with no gap between rows.
size_t PixelCount(int32_t width, int32_t height);
void ClearPicture(uint32_t* pixels, int32_t width, int32_t height);
void CopyPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height);

#endif  // UIANIM_RASTER_RASTER_H
