#include "projection/WarpFast.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/Convert.h"

namespace {

// Below this many empty pixels per row of the bounds, on average, a row is computed whole.
constexpr double kSparsePixelsPerRow = 64;

// Columns of a chunk, where a band is drawn in chunks.
constexpr int64_t kChunkColumns = 128;

double QuadArea(const QuadF& q) {
  const PointF p[4] = {q.p0, q.p1, q.p2, q.p3};
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const PointF a = p[i], b = p[(i + 1) % 4];
    twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::fabs(twice) * 0.5;
}

// A guess, not a bound: it only decides whether the copyable columns are looked for.
bool IsSparse(const QuadF& quad, RectI bounds) {
  const double columns = static_cast<double>(bounds.right) - bounds.left + 1;
  const double rows = static_cast<double>(bounds.bottom) - bounds.top + 1;
  const double empty = columns * rows - QuadArea(quad);
  return !(empty <= kSparsePixelsPerRow * rows);
}

// Whether the source row of the pixels changes along a target row: unless the inverse's Y'
// and Z' ignore the column, a target row reads a slanted line of the source, a few pixels
// from each of many source rows.
bool SlantedSourceRows(const WarpJob& job) {
  return job.inverse.m[1] != 0 || job.inverse.m[2] != 0;
}

// Beyond this many pixels an offset is not compared as an address (it cannot be one of a
// real buffer); the warp then assumes the buffers may overlap.
constexpr int64_t kLargestOffset = int64_t{1} << 40;

// Whether the source pixels that may be copied could share memory with the destination, whose
// pixels span dstCount pixels from its first. The plain path fills before it draws, so a
// shared pixel would be read after the fill; fusing the fill with the drawing is only the same
// when nothing is shared.
bool MayShareMemory(const WarpJob& job, size_t dstCount) {
  if (job.maxX < job.minX || job.maxY < job.minY) return false;
  const int64_t rowStep = job.srcRowPixels;
  const int64_t corners[4] = {job.minY * rowStep + job.minX, job.minY * rowStep + job.maxX,
                              job.maxY * rowStep + job.minX, job.maxY * rowStep + job.maxX};
  const int64_t low = *std::min_element(corners, corners + 4);
  const int64_t high = *std::max_element(corners, corners + 4);
  if (low < -kLargestOffset || high > kLargestOffset ||
      static_cast<uint64_t>(dstCount) > static_cast<uint64_t>(kLargestOffset)) {
    return true;
  }
  const int64_t source = static_cast<int64_t>(reinterpret_cast<uintptr_t>(job.src));
  const int64_t target = static_cast<int64_t>(reinterpret_cast<uintptr_t>(job.dst));
  const int64_t sourceEnd = source + (high + 1) * 4;
  const int64_t targetEnd = target + static_cast<int64_t>(dstCount) * 4;
  return source + low * 4 < targetEnd && target < sourceEnd;
}

// The pixels from the destination's first to its last, the gaps between its rows included.
size_t SpannedPixelsOf(RectI r, ptrdiff_t rowPixels) {
  const WindowSize window = WindowSizeOf(r);
  if (window.rows == 0) return 0;
  return static_cast<size_t>((window.rows - 1) * rowPixels + window.columns);
}

// Columns first to last (inclusive) of a destination row whose first pixel, at column left,
// is row; nothing when first > last.
void FillColumns(uint32_t* row, int64_t left, int64_t first, int64_t last, uint32_t fillValue) {
  if (first <= last)
    FillPixels(row + (first - left), static_cast<size_t>(last - first + 1), fillValue);
}

}  // namespace

void FillWindow(uint32_t* dst, RectI dstRect, ptrdiff_t rowPixels, uint32_t value) {
  const WindowSize window = WindowSizeOf(dstRect);
  if (window.rows == 0) return;
  if (rowPixels == window.columns) {
    FillPixels(dst, static_cast<size_t>(window.columns * window.rows), value);
    return;
  }
  for (int64_t row = 0; row < window.rows; ++row) {
    FillPixels(dst + row * rowPixels, static_cast<size_t>(window.columns), value);
  }
}

ScanBox ScanBoxOf(const QuadF& quad, RectI dstRect) {
  const RectI box = RoundRect(QuadBounds(quad));
  return {std::max<int64_t>(box.left, dstRect.left), std::max<int64_t>(box.top, dstRect.top),
          std::min<int64_t>(box.right, static_cast<int64_t>(dstRect.right) - 1),
          std::min<int64_t>(box.bottom, static_cast<int64_t>(dstRect.bottom) - 1),
          IsSparse(quad, box)};
}

float* WarpTableRoom::TakeFloats(size_t count) {
  if (count > floatsLeft) return nullptr;
  float* taken = floats;
  floats += count;
  floatsLeft -= count;
  return taken;
}

int32_t* WarpTableRoom::TakeInts(size_t count) {
  if (count > intsLeft) return nullptr;
  int32_t* taken = ints;
  ints += count;
  intsLeft -= count;
  return taken;
}

FastWarp::FastWarp(const WarpJob& warpJob, const ScanBox& scanBox, RectI destination,
                   uint32_t fillValue, bool fill, WarpTableRoom* room)
    : job(warpJob), box(scanBox), dstRect(destination) {
  sharesMemory = MayShareMemory(job, SpannedPixelsOf(dstRect, job.dstRowPixels));
  job.sharesMemory = sharesMemory;
  job.fillsGaps = fill && !sharesMemory;
  job.fillValue = fillValue;
  if (fill && !job.fillsGaps) FillWindow(job.dst, dstRect, job.dstRowPixels, fillValue);
  warpRow = VectorWarpRow();
  if (!warpRow) warpRow = WarpRowsScalar;
  if (box.Empty()) return;
  // The box lies inside the destination, so its bounds are int32 values.
  copyable = CopyableColumns(job, static_cast<int32_t>(box.x0), static_cast<int32_t>(box.x1),
                             static_cast<int32_t>(box.y0), static_cast<int32_t>(box.y1));
  // A source that may share memory with the target must be read in the plain path's order.
  chunked = !sharesMemory && SlantedSourceRows(job) && box.x1 - box.x0 >= kChunkColumns;
  job.kind = WarpKind::kGeneral;
  if (room) ChooseKind(*room);
}

void FastWarp::ChooseKind(WarpTableRoom& room) {
  // The kinds take every copied pixel's offset in 32 bits, and tables of the box's width. They
  // copy whole runs of a row at once, which a source sharing memory with the target rules out.
  if (sharesMemory) return;
  if (job.maxX < job.minX || job.maxY < job.minY || !FirstSourcePixel(job)) return;
  if (static_cast<uint64_t>(box.x1 - box.x0) >= WarpTableRoom::kColumns) return;
  const float* m = job.inverse.m;
  // kColumns forms offsets from 16-bit halves and marks columns by the invalid row.
  const bool smallSource = static_cast<int64_t>(job.maxX) - job.minX < 32768 &&
                           static_cast<int64_t>(job.maxY) - job.minY < 32768 &&
                           job.srcRowPixels < 32768 && job.minY != kInvalidInt;
  const bool columnsOnly = m[4] == 0 && m[6] == 0;  // X' and Z' ignore the row
  const bool rowsOnly = m[1] == 0 && m[2] == 0;     // Y' and Z' ignore the column
  job.tableLeft = static_cast<int32_t>(box.x0);
  if (columnsOnly && rowsOnly) {
    if (FillAxesTables(room)) job.kind = WarpKind::kAxes;
  } else if (columnsOnly && smallSource) {
    if (FillColumnTables(room)) job.kind = WarpKind::kColumns;
  } else if (rowsOnly) {
    if (FillRowTables(room)) job.kind = WarpKind::kRows;
  }
}

namespace {

// The terms of column x that do not involve the row, formed as WarpSource forms them.
struct ColumnTerms {
  float xSum, ySum, zSum;
};

ColumnTerms ColumnTermsOf(const float* m, int64_t x) {
  const float fx = static_cast<float>(x);
  return {fx * m[0] + m[12], fx * m[1] + m[13], fx * m[2] + m[14]};
}

// The source column of target column x on row y, as WarpSource forms it, relative to the
// bounds' left edge; -1 outside the bounds.
int32_t ColumnOffsetOf(const WarpJob& job, const ColumnTerms& terms, int32_t y) {
  const float* m = job.inverse.m;
  const float fy = static_cast<float>(y);
  const float px = terms.xSum + fy * m[4];
  const float pz = terms.zSum + fy * m[6];
  const int32_t ix = RoundedQuotient(px, pz);
  if (ix < job.minX || ix > job.maxX) return -1;
  return static_cast<int32_t>(static_cast<int64_t>(ix) - job.minX);
}

// How many rows ahead a kColumns warp asks for the source lines that it will read: as many as
// are drawn, a row of a chunk (or of a narrower box) after another, in about the time that a
// line takes to come from memory, about kPrefetchPixels pixels; held to a few rows, which the
// cache keeps beside a band's.
constexpr double kPrefetchPixels = 512;
constexpr double kLeastPrefetchRows = 2, kMostPrefetchRows = 8;

double PrefetchRowsOf(int64_t boxColumns) {
  const double rowColumns = static_cast<double>(std::min(boxColumns, kChunkColumns));
  return std::clamp(kPrefetchPixels / rowColumns, kLeastPrefetchRows, kMostPrefetchRows);
}

// How far the source of a column with divisor z moves over rowsAhead rows, in whole source
// rows times the row length (iy changes by m5 / z a row), within the bounds' height.
int32_t AheadOffsetOf(const WarpJob& job, float z, double rowsAhead) {
  const double rows = rowsAhead * job.inverse.m[5] / z;
  const double height = static_cast<double>(job.maxY) - job.minY;
  const double kept = std::isfinite(rows) ? std::max(-height, std::min(height, rows)) : 0;
  return RoundHalfEven(kept) * static_cast<int32_t>(job.srcRowPixels);
}

}  // namespace

// With m4 = m6 = 0, fl(y m4) and fl(y m6) are zeros, and adding a zero leaves a sum unchanged
// unless the sum is itself a zero; a zero X' gives a quotient of zero or not a number, and a
// zero Z' a quotient that is infinite or not a number, whatever the signs of the zeros. So the
// source column and the divisor of a column are those of the box's first row on every row.
bool FastWarp::FillColumnTables(WarpTableRoom& room) {
  const size_t entries = static_cast<size_t>(box.x1 - box.x0 + 1) + WarpTableRoom::kPadding;
  if (!room.Holds(2 * entries, 2 * entries)) return false;
  int32_t* packed = room.TakeInts(entries);
  int32_t* ahead = room.TakeInts(entries);
  float* divisors = room.TakeFloats(entries);
  float* ySums = room.TakeFloats(entries);
  const float* m = job.inverse.m;
  const double rowsAhead = PrefetchRowsOf(box.x1 - box.x0 + 1);
  for (size_t i = 0; i < entries; ++i) {
    const int64_t x = box.x0 + static_cast<int64_t>(i);
    const ColumnTerms terms = ColumnTermsOf(m, x);
    const int32_t column =
        x > box.x1 ? -1 : ColumnOffsetOf(job, terms, static_cast<int32_t>(box.y0));
    packed[i] = column < 0 ? 0 : column * 65536;
    ahead[i] = AheadOffsetOf(job, terms.zSum, rowsAhead);
    divisors[i] = column < 0 ? std::numeric_limits<float>::quiet_NaN() : terms.zSum;
    ySums[i] = terms.ySum;
  }
  job.packedColumns = packed;
  job.aheadOffsets = ahead;
  job.lastOffset = static_cast<int32_t>(
      (static_cast<int64_t>(job.maxY) - job.minY) * job.srcRowPixels + (job.maxX - job.minX));
  job.divisors = divisors;
  job.ySums = ySums;
  return true;
}

// With m1 = m2 = 0 the same holds for the row: RowTermsOf gives the source row and divisor.
bool FastWarp::FillRowTables(WarpTableRoom& room) {
  const size_t entries = static_cast<size_t>(box.x1 - box.x0 + 1) + WarpTableRoom::kPadding;
  float* xSums = room.TakeFloats(entries);
  if (!xSums) return false;
  const float* m = job.inverse.m;
  for (size_t i = 0; i < entries; ++i) {
    const int64_t x = box.x0 + static_cast<int64_t>(i);
    xSums[i] = x > box.x1 ? 0 : ColumnTermsOf(m, x).xSum;
  }
  job.xSums = xSums;
  return true;
}

namespace {

// The windows of count column offsets (-1 for a column that copies nothing): where the
// kWindowLanes columns from an entry all copy and their offsets lie within kWindowPixels of a
// row that ends at lastColumn, the first of those pixels goes into bases and each column's
// place among them into places, four bits a column (column j of the group in bits 4 j to
// 4 j + 3); elsewhere the base is -1.
void FillColumnWindows(const int32_t* columns, size_t count, int64_t lastColumn, int32_t* bases,
                       int32_t* places) {
  for (size_t i = 0; i < count; ++i) {
    bases[i] = -1;
    places[i] = 0;
    if (i + kWindowLanes > count) continue;
    const int32_t* group = columns + i;
    const int32_t low = *std::min_element(group, group + kWindowLanes);
    const int32_t high = *std::max_element(group, group + kWindowLanes);
    if (low < 0 || high - low >= kWindowPixels ||
        static_cast<int64_t>(low) + kWindowPixels - 1 > lastColumn) {
      continue;
    }
    uint32_t packed = 0;
    for (size_t j = 0; j < kWindowLanes; ++j) {
      packed |= static_cast<uint32_t>(group[j] - low) << (4 * j);
    }
    bases[i] = low;
    places[i] = static_cast<int32_t>(packed);
  }
}

}  // namespace

bool FastWarp::FillAxesTables(WarpTableRoom& room) {
  const size_t entries = static_cast<size_t>(box.x1 - box.x0 + 1) + WarpTableRoom::kPadding;
  if (!room.Holds(0, 3 * entries)) return false;
  int32_t* offsets = room.TakeInts(entries);
  int32_t* windowBases = room.TakeInts(entries);
  int32_t* windowPlaces = room.TakeInts(entries);
  const float* m = job.inverse.m;
  // Whether the copying columns form one run whose offsets grow by one a column.
  int64_t runFirst = -1, runLast = -1;
  bool unit = true;
  for (size_t i = 0; i < entries; ++i) {
    const int64_t x = box.x0 + static_cast<int64_t>(i);
    if (x > box.x1) {
      offsets[i] = -1;
      continue;
    }
    offsets[i] = ColumnOffsetOf(job, ColumnTermsOf(m, x), static_cast<int32_t>(box.y0));
    if (offsets[i] < 0) continue;
    if (runFirst < 0) {
      runFirst = x;
    } else if (runLast != x - 1 || offsets[i] != offsets[i - 1] + 1) {
      unit = false;
    }
    runLast = x;
  }
  job.columnOffsets = offsets;
  FillColumnWindows(offsets, entries, static_cast<int64_t>(job.maxX) - job.minX, windowBases,
                    windowPlaces);
  job.windowBases = windowBases;
  job.windowPlaces = windowPlaces;
  job.unitColumns = unit && runFirst >= 0;
  job.unitFirst = static_cast<int32_t>(runFirst);
  job.unitLast = static_cast<int32_t>(runLast);
  return true;
}

void FastWarp::DrawAll() const {
  DrawRows(dstRect.top, static_cast<int64_t>(dstRect.bottom) - 1);
}

void FastWarp::DrawRows(int64_t first, int64_t last) const {
  if (!job.fillsGaps) {
    // Without the fused fill only the scan box's rows are visited.
    if (box.Empty()) return;
    first = std::max(first, box.y0);
    last = std::min(last, box.y1);
  }
  for (int64_t top = first; top <= last; top += kWarpBandRows) {
    DrawBand(top, static_cast<int>(std::min<int64_t>(kWarpBandRows, last - top + 1)));
  }
}

ColumnRuns FastWarp::RunsOf(int64_t y) const {
  ColumnRuns runs;
  if (box.Empty() || y < box.y0 || y > box.y1) return runs;
  if (box.sparse) return copyable.Runs(job, static_cast<int32_t>(y));
  runs.count = 1;
  runs.first[0] = static_cast<int32_t>(box.x0);
  runs.last[0] = static_cast<int32_t>(box.x1);
  return runs;
}

void FastWarp::DrawBand(int64_t top, int rows) const {
  // Each row: its copyable runs, the fill around them, and (unless chunked) the runs.
  RowSpan spans[kWarpBandRows * 2];
  size_t spanCount = 0;
  if (!job.fillsGaps && !box.sparse) {
    // DrawRows kept the band inside the box's rows, and each of them is the box's columns:
    // for the narrow strips of a fold, the bookkeeping per row weighs on short spans.
    const RowSpan whole{static_cast<int32_t>(top), static_cast<int32_t>(box.x0),
                        static_cast<int32_t>(box.x1)};
    for (int i = 0; i < rows; ++i, ++spanCount) {
      spans[spanCount] = whole;
      spans[spanCount].y += i;
    }
    DrawSpans(spans, spanCount);
    return;
  }
  const int64_t left = dstRect.left, right = static_cast<int64_t>(dstRect.right) - 1;
  for (int i = 0; i < rows; ++i) {
    const int64_t y = top + i;
    const ColumnRuns runs = RunsOf(y);
    uint32_t* row = job.dst + (y - dstRect.top) * job.dstRowPixels;
    int64_t unwritten = left;
    for (int r = 0; r < runs.count; ++r) {
      if (job.fillsGaps)
        FillColumns(row, left, unwritten, runs.first[r] - int64_t{1}, job.fillValue);
      spans[spanCount++] = {static_cast<int32_t>(y), runs.first[r], runs.last[r]};
      unwritten = runs.last[r] + int64_t{1};
    }
    if (job.fillsGaps) FillColumns(row, left, unwritten, right, job.fillValue);
  }
  DrawSpans(spans, spanCount);
}

void FastWarp::DrawSpans(const RowSpan* spans, size_t spanCount) const {
  if (!chunked) {
    if (spanCount) warpRow(job, spans, spanCount);
    return;
  }
  RowSpan chunkSpans[kWarpBandRows * 2];
  for (int64_t chunk = box.x0; chunk <= box.x1; chunk += kChunkColumns) {
    const int64_t chunkLast = std::min<int64_t>(box.x1, chunk + kChunkColumns - 1);
    size_t chunkCount = 0;
    for (size_t i = 0; i < spanCount; ++i) {
      const int64_t first = std::max<int64_t>(chunk, spans[i].first);
      const int64_t last = std::min<int64_t>(chunkLast, spans[i].last);
      if (first <= last) {
        chunkSpans[chunkCount++] = {spans[i].y, static_cast<int32_t>(first),
                                    static_cast<int32_t>(last)};
      }
    }
    if (chunkCount) warpRow(job, chunkSpans, chunkCount);
  }
}
