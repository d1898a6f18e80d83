// Which columns of a row of the warp's scan box can copy a source pixel at all. Internal to the
// projection pipeline.
//
// Along a row the inverse map is a projective function of the column, so the columns whose
// rounded source point can lie inside the source bounds form at most two runs (one on each side
// of the column where the divisor changes sign). The runs are found in double precision from
// the exact values of the float sums, widened by a bound on every float rounding of the
// per-pixel arithmetic, so that a column outside them provably copies nothing: the fast paths
// leave it as the plain path does (untouched, or holding the fill) without computing it.
#ifndef UIANIM_PROJECTION_WARPSPANS_H
#define UIANIM_PROJECTION_WARPSPANS_H

#include <cstdint>

#include "projection/WarpRows.h"

// At most two runs of columns, inclusive, left to right, not touching each other.
struct ColumnRuns {
  int count = 0;
  int32_t first[2] = {};
  int32_t last[2] = {};
};

// Finds the runs row by row over one scan box of one warp.
class CopyableColumns {
 public:
  CopyableColumns() = default;
  // The scan box's columns x0 to x1 (inclusive, x0 <= x1) and rows y0 to y1 of job.
  CopyableColumns(const WarpJob& job, int32_t x0, int32_t x1, int32_t y0, int32_t y1);

  // The columns of row y (y0 <= y <= y1) that may copy a pixel; every other column of x0 to x1
  // provably copies nothing. The whole range whenever the bound cannot be proven (values near
  // the float range, coordinates beyond 2^24, a lower source bound that equals the
  // conversion's invalid value). job is the job the finder was made for.
  ColumnRuns Runs(const WarpJob& job, int32_t y) const;

 private:
  int32_t x0 = 0, x1 = -1;
  bool proven = false;           // false: every row gets the whole range
  bool signs[2] = {true, true};  // whether a divisor Z' > 0, Z' < 0 can occur in the box
  double reach = 0;              // the largest |x| of the box
};

#endif  // UIANIM_PROJECTION_WARPSPANS_H
