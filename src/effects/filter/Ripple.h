// A two-map integer water surface and the drawing of a picture seen through it.
//
// Entries are addressed like pixels: index = row x width + column. The map that the next step
// draws through and then rewrites (D) is heightsA when toggle is 0, heightsB when it is 1; the
// other map (S) holds the newer surface. The arithmetic on heights wraps modulo 2^32, which
// only matters for surfaces far outside what a drop produces.
#ifndef UIANIM_EFFECTS_FILTER_RIPPLE_H
#define UIANIM_EFFECTS_FILTER_RIPPLE_H

#include <cstdint>
#include <vector>

struct RippleState {
  int32_t width = 0;
  int32_t height = 0;
  int32_t toggle = 0;  // 0 or 1
  int32_t dampingShift = 6;
  std::vector<int32_t> heightsA;
  std::vector<int32_t> heightsB;
};

// Sizes both maps to width x height zero entries (none for a negative size), toggle 0, damping
// shift 6. Returns 1; throws std::bad_alloc when the maps cannot be allocated.
int CreateRipple(RippleState& state, int32_t width, int32_t height);

// Adds a paraboloid bump of height 800 and radius `radius` centred on (x, y) to D: every entry
// at offsets -radius <= i, j < radius with i^2 + j^2 < radius^2 grows by
// trunc((1 - d / radius^2) x 800). The outermost ring of the map is never touched. Returns 1.
int AddDrop(int32_t radius, RippleState& state, int32_t x, int32_t y);

// One time step: each interior entry of the map that toggle selects becomes
// v - (v >> shift) with v = (sum of its eight neighbours in the other map >> 2) - itself.
// Border entries keep their values. Returns 1.
int PropagateRipple(int32_t shift, RippleState& state, int32_t toggle);

// Draws the width x height source into the target through D: each pixel of rows 0 to
// height - 2 takes the source pixel displaced by the surface's slope (dx, dy) / 8, darkened or
// lightened by dx; a displaced index outside (0, width x height) leaves the target pixel as it
// was, and so does the last row. Returns 1.
int RenderRipple(const RippleState& state, const uint32_t* source, uint32_t* target);

// One simulation step: render, propagate, flip toggle.
void StepRipple(RippleState& state, const uint32_t* source, uint32_t* target);

// The rows [firstRow, endRow) and columns [firstColumn, endColumn) outside which both maps hold
// 0: the surface of one drop, which spreads by an entry a step. Empty when first >= end.
struct RippleBox {
  int32_t firstRow, endRow, firstColumn, endColumn;
};

// The box of the drop that AddDrop(radius, state, x, y) adds to a flat surface.
RippleBox DropBox(const RippleState& state, int32_t radius, int32_t x, int32_t y);

// The alpha factor of StepRippleInBox that keeps every alpha.
constexpr int32_t kRippleAlphaKept = 0x10000;

// StepRipple for a surface that is 0 outside box in both maps, the box then grown to hold it
// again: the pixels that see only zeros take their source pixel unshaded, as RenderRipple draws
// them, and the entries more than one away from the box stay 0, so neither is computed. Then
// every pixel of the target has its alpha scaled by the 16.16 factor alphaFactor, as
// ScaleAlphaPixels does, each run right after it is drawn, while it is still in the cache.
void StepRippleInBox(RippleState& state, RippleBox& box, const uint32_t* source, uint32_t* target,
                     int32_t alphaFactor = kRippleAlphaKept);
// The propagation of that step alone, with the flip of toggle.
void PropagateRippleInBox(RippleState& state, RippleBox& box);
// What RenderRipple draws through a flat surface: every pixel of rows 0 to height - 2 but the
// first takes its source pixel.
void RenderFlatRipple(const RippleState& state, const uint32_t* source, uint32_t* target);

// How many rows at each end of the drawn rows (0 to height - 2) hold every pixel that
// RenderRipple through D leaves unchanged, for a surface that is 0 outside box: the largest row
// and column steps of its slopes bound how far a displaced index reaches.
int32_t RippleEdgeRows(const RippleState& state, const RippleBox& box);

// RenderRipple's pixels [first, end) alone (0 <= first <= end <= count - width), and
// PropagateRipple's entries of rows [firstRow, endRow) and columns [firstColumn, endColumn)
// alone (within the interior).
void RenderRippleRun(const RippleState& state, const uint32_t* source, uint32_t* target,
                     int64_t first, int64_t end);
void PropagateRippleBox(int32_t shift, RippleState& state, int32_t toggle, const RippleBox& box);

// The plain and the fast implementations, for tests; the functions above pick one by
// FastPathsEnabled().
void PropagateRipplePlain(int32_t shift, RippleState& state, int32_t toggle);
void PropagateRippleFast(int32_t shift, RippleState& state, int32_t toggle);
void RenderRipplePlain(const RippleState& state, const uint32_t* source, uint32_t* target);
void RenderRippleFast(const RippleState& state, const uint32_t* source, uint32_t* target);
void PropagateRippleBoxPlain(int32_t shift, RippleState& state, int32_t toggle,
                             const RippleBox& box);
void PropagateRippleBoxFast(int32_t shift, RippleState& state, int32_t toggle,
                            const RippleBox& box);
void RenderRippleRunPlain(const RippleState& state, const uint32_t* source, uint32_t* target,
                          int64_t first, int64_t end);
void RenderRippleRunFast(const RippleState& state, const uint32_t* source, uint32_t* target,
                         int64_t first, int64_t end);

#endif  // UIANIM_EFFECTS_FILTER_RIPPLE_H
