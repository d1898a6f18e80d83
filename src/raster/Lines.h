// Line primitives: ranges of whole rows or whole columns of a picture.
//
// A picture here is width x height pixels with no gap between rows (stride width x 4 bytes).
// A line is one of its rows (width pixels) or one of its columns (height pixels); lines are
// numbered from 0 in memory order and ranges are half-open, [first, last). Unlike the
// rectangle primitives these clip: lines outside the picture, and for a shifted copy lines
// whose source lies outside it, are skipped, so callers may pass ranges computed at the
// picture's edges without checking them.
#ifndef UIANIM_RASTER_LINES_H
#define UIANIM_RASTER_LINES_H

#include <cstddef>
#include <cstdint>

enum class LineAxis { kRows, kColumns };

// The number of lines of the picture along axis (height for rows, width for columns); 0 for
// a negative size.
int32_t LineCount(LineAxis axis, int32_t width, int32_t height);

// The stride of a picture in bytes. A picture of at most 2^29 pixels whose width x 4 does not
// fit in 32 bits has a single row, whose stride is never used; it is capped there.
int32_t PictureStride(int32_t width);

// Sets every pixel of lines [first, last) to 0.
void ClearLines(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, int32_t first,
                int32_t last);

// Copies lines [first, last) of source into the same lines of target.
void CopyLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
               LineAxis axis, int32_t first, int32_t last);

// Copies the source lines from sourceFirst on into target lines [first, last): target line
// first + i receives source line sourceFirst + i.
void CopyLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
               LineAxis axis, int32_t first, int32_t last, int32_t sourceFirst);

// Multiplies the alpha of every pixel of lines [first, last) by factor, as ScaleAlphaRect.
void ScaleAlphaLines(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, int32_t first,
                     int32_t last, float factor);

// A comb of lines: first, first + spacing, first + 2 x spacing ..., count of them; the lines
// that fall outside the picture are skipped. A spacing below 1 counts as 1.
struct LineComb {
  int32_t first, spacing, count;
};

// The bytes of one ClearLines or CopyLines call per line of the comb, in a single pass over
// the rows of the picture.
void ClearLineComb(uint32_t* pixels, int32_t width, int32_t height, LineAxis axis, LineComb comb);
void CopyLineComb(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  LineAxis axis, LineComb comb);

// One shifted copy of lines, as the second CopyLines takes it.
struct LineCopy {
  int32_t first, last, sourceFirst;
};

// Copies on an empty picture: the bytes of clearing the whole picture and then calling
// CopyLines for each of the count copies in order, but lines that a copy lands on are not
// cleared first.
void PaintLines(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                LineAxis axis, const LineCopy* copies, size_t count);

#endif  // UIANIM_RASTER_LINES_H
