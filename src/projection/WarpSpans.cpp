#include "projection/WarpSpans.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "raster/Convert.h"

namespace {

// The float arithmetic of one pixel, (X', Y', Z') = (fl(fl(fl(x m0) + m12) + fl(y m4)), ...)
// and sx = fl(X' / Z'), differs from the same sums taken exactly by at most three roundings
// of 2^-24 relative each (then a fourth for the quotient). The bounds below use 4 x 2^-24,
// which also covers the double precision rounding of the bound computation itself.
constexpr double kRelativeError = 4.0 / 16777216.0;
// Covers the absolute error of roundings in the subnormal range (2^-149 at most each).
constexpr double kAbsoluteError = 1e-30;
// Sums beyond this might overflow the float range, where no rounding bound holds.
constexpr double kLargestModelled = 1e36;
// Columns and rows up to this convert to float exactly.
constexpr double kExactCoordinate = 16777216.0;
// Slack in columns around every computed boundary: the double arithmetic that finds a
// boundary is off by far less than this.
constexpr double kColumnSlack = 1.0;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One of the three sums of a row as a linear function of the column, slope x + offset,
// with a bound on how far the float sum can be from it anywhere in the row.
struct LinearSum {
  double slope, offset, error;
};

// The sum fl(fl(fl(x m0) + m3) + yTerm) over columns with |x| <= reach, where yTerm is the
// row's float product fl(y m1) as the pixels use it.
LinearSum SumOfRow(float columnEntry, float constantEntry, float yTerm, double reach) {
  const double slope = columnEntry;
  const double offset = static_cast<double>(constantEntry) + static_cast<double>(yTerm);
  const double magnitude = std::fabs(slope) * reach +
                           std::fabs(static_cast<double>(constantEntry)) +
                           std::fabs(static_cast<double>(yTerm));
  return {slope, offset, kRelativeError * magnitude + kAbsoluteError};
}

bool Modelled(const LinearSum& sum) {
  return std::isfinite(sum.slope) && std::isfinite(sum.offset) && sum.error < kLargestModelled;
}

// The columns, as a closed interval of reals, where slope x + offset >= 0 can hold.
struct Interval {
  double low = -kInfinity, high = kInfinity;

  void KeepNonNegative(double slope, double offset) {
    if (slope > 0) {
      low = std::max(low, -offset / slope);
    } else if (slope < 0) {
      high = std::min(high, -offset / slope);
    } else if (offset < 0) {
      low = kInfinity;
      high = -kInfinity;
    }
  }
};

// Keeps the columns where sign x (numerator - bound x divisor) >= 0 can hold for the float
// values: the float values differ from the linear sums by at most their error bounds.
void KeepQuotientSide(Interval& interval, double sign, const LinearSum& numerator,
                      const LinearSum& divisor, double bound) {
  const double slope = sign * (numerator.slope - bound * divisor.slope);
  const double offset = sign * (numerator.offset - bound * divisor.offset) + numerator.error +
                        std::fabs(bound) * divisor.error;
  interval.KeepNonNegative(slope, offset);
}

// The reals q with fl(q) rounding (halves to even) to an integer of [minimum, maximum] lie
// in [low, high]: half a unit beyond each bound, widened by more than the float quotient's
// own rounding.
struct QuotientRange {
  double low, high;
};

QuotientRange RangeOf(int32_t minimum, int32_t maximum) {
  const double low = minimum - 0.5, high = maximum + 0.5;
  return {low - (kRelativeError * (std::fabs(low) + 1) + kAbsoluteError),
          high + (kRelativeError * (std::fabs(high) + 1) + kAbsoluteError)};
}

// The columns where a pixel whose divisor has the given sign can copy a source pixel: for
// Z' > 0 the quotient X' / Z' >= low means X' - low Z' >= 0, and so on; for Z' < 0 every
// inequality turns round.
Interval ColumnsForDivisorSign(double sign, const LinearSum (&sums)[3],
                               const QuotientRange& columns, const QuotientRange& rows) {
  Interval interval;
  interval.KeepNonNegative(sign * sums[2].slope, sign * sums[2].offset + sums[2].error);
  const LinearSum negated[2] = {{-sums[0].slope, -sums[0].offset, sums[0].error},
                                {-sums[1].slope, -sums[1].offset, sums[1].error}};
  KeepQuotientSide(interval, sign, sums[0], sums[2], columns.low);
  KeepQuotientSide(interval, sign, negated[0], sums[2], -columns.high);
  KeepQuotientSide(interval, sign, sums[1], sums[2], rows.low);
  KeepQuotientSide(interval, sign, negated[1], sums[2], -rows.high);
  return interval;
}

// Whole columns of x0 to x1 inside the interval widened by the slack; false when none.
bool WholeColumns(const Interval& interval, int32_t x0, int32_t x1, int32_t& first, int32_t& last) {
  const double low = std::max(interval.low - kColumnSlack, static_cast<double>(x0));
  const double high = std::min(interval.high + kColumnSlack, static_cast<double>(x1));
  if (!(low <= high)) return false;
  first = TruncToInt(std::ceil(low));
  last = TruncToInt(std::floor(high));
  return first <= last;
}

ColumnRuns WholeRange(int32_t x0, int32_t x1) {
  ColumnRuns runs;
  runs.count = 1;
  runs.first[0] = x0;
  runs.last[0] = x1;
  return runs;
}

bool ExactCoordinate(int64_t value) {
  return std::fabs(static_cast<double>(value)) <= kExactCoordinate;
}

}  // namespace

CopyableColumns::CopyableColumns(const WarpJob& job, int32_t x0, int32_t x1, int32_t y0, int32_t y1)
    : x0(x0), x1(x1) {
  // The invalid conversion result must lie outside the source bounds for the proof to hold.
  if (job.minX == kInvalidInt || job.minY == kInvalidInt) return;
  if (!ExactCoordinate(x0) || !ExactCoordinate(x1) || !ExactCoordinate(y0) ||
      !ExactCoordinate(y1)) {
    return;
  }
  reach = std::max(std::fabs(static_cast<double>(x0)), std::fabs(static_cast<double>(x1)));
  // Z' is linear in x and monotone in y (fl(y m6) is), so its extremes over the box lie on
  // the corners: most quads have one sign throughout, and then half the bounds need no solving.
  const float* m = job.inverse.m;
  double lowest = kInfinity, highest = -kInfinity, error = 0;
  for (const int32_t y : {y0, y1}) {
    const LinearSum z = SumOfRow(m[2], m[14], static_cast<float>(y) * m[6], reach);
    if (!Modelled(z)) return;
    error = std::max(error, z.error);
    for (const int32_t x : {x0, x1}) {
      const double value = z.slope * x + z.offset;
      lowest = std::min(lowest, value);
      highest = std::max(highest, value);
    }
  }
  signs[0] = highest > -error;
  signs[1] = lowest < error;
  proven = true;
}

ColumnRuns CopyableColumns::Runs(const WarpJob& job, int32_t y) const {
  if (!proven) return WholeRange(x0, x1);
  ColumnRuns runs;
  if (job.maxX < job.minX || job.maxY < job.minY) return runs;

  const float* m = job.inverse.m;
  const float fy = static_cast<float>(y);
  const LinearSum sums[3] = {SumOfRow(m[0], m[12], fy * m[4], reach),
                             SumOfRow(m[1], m[13], fy * m[5], reach),
                             SumOfRow(m[2], m[14], fy * m[6], reach)};
  for (const LinearSum& sum : sums) {
    if (!Modelled(sum)) return WholeRange(x0, x1);
  }
  const QuotientRange columns = RangeOf(job.minX, job.maxX);
  const QuotientRange rows = RangeOf(job.minY, job.maxY);

  for (int side = 0; side < 2; ++side) {
    int32_t first, last;
    const double sign = side == 0 ? 1.0 : -1.0;
    if (!signs[side] ||
        !WholeColumns(ColumnsForDivisorSign(sign, sums, columns, rows), x0, x1, first, last)) {
      continue;
    }
    runs.first[runs.count] = first;
    runs.last[runs.count] = last;
    ++runs.count;
  }
  if (runs.count == 2) {
    // Left to right, merged where they meet or overlap.
    if (runs.first[1] < runs.first[0]) {
      std::swap(runs.first[0], runs.first[1]);
      std::swap(runs.last[0], runs.last[1]);
    }
    if (static_cast<int64_t>(runs.last[0]) + 1 >= runs.first[1]) {
      runs.last[0] = std::max(runs.last[0], runs.last[1]);
      runs.count = 1;
    }
  }
  return runs;
}
