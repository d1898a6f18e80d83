// Copying a picture moved by whole pixels, for the slides.
//
// Both buffers hold width x height pixels with no gap between rows. The moved picture covers
// target (column, row) with source (column - shiftColumns, row - shiftRows); a positive shift
// moves it toward the last column or row. Shifts of any size are allowed: whatever would come
// from outside the source is not drawn, so a shift of the whole extent or more draws nothing.
#ifndef UIANIM_RASTER_DISPLACE_H
#define UIANIM_RASTER_DISPLACE_H

#include <cstdint>

// A half-open block of target pixels, columns [left, right) of rows [top, bottom).
struct PixelWindow {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Copies the part of the moved picture that falls inside window, which lies inside the
// picture. Target pixels outside the window, or inside it but left uncovered, are untouched.
void CopyDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   PixelWindow window, int64_t shiftColumns, int64_t shiftRows);

// The same over the whole picture.
void CopyDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                   int64_t shiftColumns, int64_t shiftRows);

// The moved picture on an empty window: the bytes of ClearRect of the window followed by
// CopyDisplaced, but every pixel is written once. The part of the window that the moved
// picture does not cover is cleared, the rest copied.
void PaintDisplaced(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                    PixelWindow window, int64_t shiftColumns, int64_t shiftRows);

#endif  // UIANIM_RASTER_DISPLACE_H
