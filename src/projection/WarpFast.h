// The fast paths of the quad warp, after the quad test. Internal to the projection pipeline.
//
// They give the bytes of the plain path (fill, then every pixel of the scan box in row order)
// while computing less and writing each destination pixel once:
//   - per row only the columns that may copy a pixel are computed (WarpSpans.h);
//   - the fill is written only where nothing is copied, in the same pass, unless the source may
//     share memory with the destination (the plain path would then read filled pixels);
//   - rows are visited in bands, and where a target row reads a slanted line of the source a
//     band is visited in chunks of columns, so that what neighbouring rows read stays cached.
// Every pixel is computed on its own from its own column and row, so the order of visiting
// changes nothing but the speed.
#ifndef UIANIM_PROJECTION_WARPFAST_H
#define UIANIM_PROJECTION_WARPFAST_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "projection/Geometry.h"
#include "projection/WarpRows.h"
#include "projection/WarpSpans.h"
#include "raster/PixelRuns.h"

// Sets count pixels from first to value, with the raster's fill kernel (aligned vector stores).
inline void FillPixels(uint32_t* first, size_t count, uint32_t value) {
  FastRunKernels().fill(first, count, value);
}

// The columns and rows of a destination rectangle, 0 and 0 when it is empty.
struct WindowSize {
  int64_t columns, rows;
};

inline WindowSize WindowSizeOf(RectI r) {
  const int64_t columns = static_cast<int64_t>(r.right) - r.left;
  const int64_t rows = static_cast<int64_t>(r.bottom) - r.top;
  if (columns <= 0 || rows <= 0) return {0, 0};
  return {columns, rows};
}

// Sets every pixel of the destination rectangle dstRect, whose rows lie rowPixels apart from
// dst on, to value; one fill where the rows follow one another.
void FillWindow(uint32_t* dst, RectI dstRect, ptrdiff_t rowPixels, uint32_t value);

// The scan box of a warp: the quad's rounded bounds clipped to the destination, inclusive.
struct ScanBox {
  int64_t x0, y0, x1, y1;
  // Whether the quad leaves enough of its bounds empty that finding the copyable columns of
  // each row costs less than computing the pixels outside them.
  bool sparse;

  bool Empty() const { return x0 > x1 || y0 > y1; }
};

ScanBox ScanBoxOf(const QuadF& quad, RectI dstRect);

// Destination rows are drawn in bands of this many.
constexpr int kWarpBandRows = 32;

// Room for the per-column tables of the separable kinds (WarpKind), which warps take in turn.
// A warp that finds too little room is drawn as a general one.
class WarpTableRoom {
 public:
  // Columns one warp of a single call can have tables for: the widest pictures beyond this are
  // drawn as general warps.
  static constexpr size_t kColumns = 4096;
  // Entries past the last column that vector lanes past a span's end may read.
  static constexpr size_t kPadding = 8;

  WarpTableRoom(float* floats, size_t floatCount, int32_t* ints, size_t intCount)
      : floats(floats), floatsLeft(floatCount), ints(ints), intsLeft(intCount) {}

  // count entries, or null (taking nothing) when there is not room for them.
  float* TakeFloats(size_t count);
  int32_t* TakeInts(size_t count);
  // Whether floatCount floats and intCount ints would fit.
  bool Holds(size_t floatCount, size_t intCount) const {
    return floatCount <= floatsLeft && intCount <= intsLeft;
  }

 private:
  float* floats;
  size_t floatsLeft;
  int32_t* ints;
  size_t intsLeft;
};

// The table room of one call, on the stack: two float tables and three int tables of
// WarpTableRoom::kColumns columns, what the widest kind takes.
struct WarpTableStorage {
  static constexpr size_t kEntries = WarpTableRoom::kColumns + WarpTableRoom::kPadding;
  alignas(32) float floats[2 * kEntries];
  alignas(32) int32_t ints[3 * kEntries];

  WarpTableRoom Room() { return WarpTableRoom(floats, 2 * kEntries, ints, 3 * kEntries); }
};

// One accepted warp, drawn band by band.
class FastWarp {
 public:
  FastWarp() = default;
  // job holds the inverse, the source with its bounds and the destination (its first pixel,
  // row length and rectangle's left and top); dstRect and box as the plain path uses them.
  // With fill set and the fill not fusable, the whole destination is filled here.
  // room, when not null, gives the tables of a separable kind.
  FastWarp(const WarpJob& job, const ScanBox& box, RectI dstRect, uint32_t fillValue, bool fill,
           WarpTableRoom* room);

  // Draws destination rows first to last (inclusive): the rows of the scan box among them,
  // and with a fused fill every one of them whole.
  void DrawRows(int64_t first, int64_t last) const;
  // Every row of the destination.
  void DrawAll() const;
  // Whether the source may share memory with the destination: the plain path's order of
  // visiting, warp after warp and row after row, then decides what is read.
  bool SharesMemory() const { return sharesMemory; }

 private:
  // One band of at most kWarpBandRows rows from top, all inside the destination.
  void DrawBand(int64_t top, int rows) const;
  // The spans of a band, left to right and row by row, each inside the scan box: whole, or
  // chunk by chunk where the band is drawn in chunks.
  void DrawSpans(const RowSpan* spans, size_t spanCount) const;
  // The columns of destination row y that are computed: none outside the scan box.
  ColumnRuns RunsOf(int64_t y) const;
  // Picks the job's kind and fills its tables, where the inverse and the room allow.
  void ChooseKind(WarpTableRoom& room);
  bool FillColumnTables(WarpTableRoom& room);
  bool FillRowTables(WarpTableRoom& room);
  bool FillAxesTables(WarpTableRoom& room);

  WarpJob job{};
  ScanBox box{};
  RectI dstRect{};
  CopyableColumns copyable;
  WarpRowFunction warpRow = nullptr;
  bool chunked = false;  // a band is drawn in chunks of columns
  bool sharesMemory = false;
};

#endif  // UIANIM_PROJECTION_WARPFAST_H
