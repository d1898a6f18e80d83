#include "projection/Warp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "projection/WarpRows.h"
#include "projection/WarpSpans.h"
#include "raster/FastPath.h"

namespace {

// Below this a cross product, a denominator or a source extent counts as zero.
constexpr double kTolerance = 0.001;

bool StrictlyOpposite(int sideA, int sideB) {
  return sideA * sideB < 0;
}

PointF EndOf(Segment s) {
  return {s.origin.x + s.delta.x, s.origin.y + s.delta.y};
}

Segment Edge(PointF from, PointF to) {
  return {from, {to.x - from.x, to.y - from.y}};
}

// The scan box of a warp: the quad's rounded bounds clipped to the destination, inclusive.
struct ScanBox {
  int64_t x0, y0, x1, y1;
  // Whether the quad leaves enough of its bounds empty that finding the copyable columns of
  // each row costs less than computing the pixels outside them.
  bool sparse;

  bool Empty() const { return x0 > x1 || y0 > y1; }
};

// Below this many empty pixels per row of the bounds, on average, a row is computed whole.
constexpr double kSparsePixelsPerRow = 64;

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

ScanBox ScanBoxOf(const QuadF& quad, RectI dstRect) {
  const RectI box = RoundRect(QuadBounds(quad));
  return {std::max<int64_t>(box.left, dstRect.left), std::max<int64_t>(box.top, dstRect.top),
          std::min<int64_t>(box.right, static_cast<int64_t>(dstRect.right) - 1),
          std::min<int64_t>(box.bottom, static_cast<int64_t>(dstRect.bottom) - 1),
          IsSparse(quad, box)};
}

// The reference: the fill, then every pixel of the scan box with the plain row.
void WarpPlain(const WarpJob& job, const ScanBox& box, size_t dstCount, uint32_t fillValue,
               int fill) {
  if (fill) std::fill_n(job.dst, dstCount, fillValue);
  if (box.Empty()) return;
  for (int64_t y = box.y0; y <= box.y1; ++y) {
    WarpRowPlain(job, static_cast<int32_t>(y), static_cast<int32_t>(box.x0),
                 static_cast<int32_t>(box.x1));
  }
}

// Beyond this many pixels an offset is not compared as an address (it cannot be one of a
// real buffer); the warp then assumes the buffers may overlap.
constexpr int64_t kLargestOffset = int64_t{1} << 40;

// Whether the source pixels that may be copied could share memory with the destination. The
// plain path fills before it draws, so a shared pixel would be read after the fill; fusing the
// fill with the drawing is only the same then when nothing is shared.
bool MayShareMemory(const WarpJob& job, size_t dstCount) {
  if (job.maxX < job.minX || job.maxY < job.minY) return false;
  const int64_t rowStep = job.srcRowPixels;
  const int64_t corners[4] = {job.minY * rowStep + job.minX, job.minY * rowStep + job.maxX,
                              job.maxY * rowStep + job.minX, job.maxY * rowStep + job.maxX};
  const int64_t low = *std::min_element(corners, corners + 4);
  const int64_t high = *std::max_element(corners, corners + 4);
  if (low < -kLargestOffset || high > kLargestOffset ||
      dstCount > static_cast<uint64_t>(kLargestOffset)) {
    return true;
  }
  const int64_t source = static_cast<int64_t>(reinterpret_cast<uintptr_t>(job.src));
  const int64_t target = static_cast<int64_t>(reinterpret_cast<uintptr_t>(job.dst));
  const int64_t sourceEnd = source + (high + 1) * 4;
  const int64_t targetEnd = target + static_cast<int64_t>(dstCount) * 4;
  return source + low * 4 < targetEnd && target < sourceEnd;
}

// Columns first to last (inclusive) of a destination row whose first pixel, at column left,
// is row; nothing when first > last.
void FillColumns(uint32_t* row, int64_t left, int64_t first, int64_t last, uint32_t fillValue) {
  if (first <= last) std::fill(row + (first - left), row + (last - left + 1), fillValue);
}

// The fast paths: per row only the columns that may copy a pixel are computed, with the
// fastest row function, and the fill (when it can be fused) is written only where nothing is
// copied. Pixels outside those columns are left exactly as the plain path leaves them.
void WarpFast(WarpJob job, const ScanBox& box, RectI dstRect, size_t dstCount, uint32_t fillValue,
              int fill) {
  job.fillsGaps = fill && !MayShareMemory(job, dstCount);
  job.fillValue = fillValue;
  if (fill && !job.fillsGaps) std::fill_n(job.dst, dstCount, fillValue);
  if (box.Empty()) {
    if (job.fillsGaps) std::fill_n(job.dst, dstCount, fillValue);
    return;
  }
  WarpRowFunction warpRow = VectorWarpRow();
  if (!warpRow) warpRow = WarpRowScalar;
  // The box lies inside the destination, so its bounds are int32 values.
  const int32_t x0 = static_cast<int32_t>(box.x0), x1 = static_cast<int32_t>(box.x1);
  const int32_t y0 = static_cast<int32_t>(box.y0), y1 = static_cast<int32_t>(box.y1);
  const CopyableColumns copyable(job, x0, x1, y0, y1);
  ColumnRuns wholeRow;
  wholeRow.count = 1;
  wholeRow.first[0] = x0;
  wholeRow.last[0] = x1;
  const int64_t dstW = static_cast<int64_t>(dstRect.right) - dstRect.left;
  const int64_t left = dstRect.left, right = static_cast<int64_t>(dstRect.right) - 1;
  // Without the fused fill only the scan box's rows are visited.
  const int64_t firstRow = job.fillsGaps ? dstRect.top : y0;
  const int64_t lastRow = job.fillsGaps ? static_cast<int64_t>(dstRect.bottom) - 1 : y1;
  for (int64_t y = firstRow; y <= lastRow; ++y) {
    uint32_t* row = job.dst + (y - dstRect.top) * dstW;
    int64_t unwritten = left;
    if (y >= y0 && y <= y1) {
      const ColumnRuns runs = box.sparse ? copyable.Runs(static_cast<int32_t>(y)) : wholeRow;
      for (int i = 0; i < runs.count; ++i) {
        if (job.fillsGaps) FillColumns(row, left, unwritten, runs.first[i] - int64_t{1}, fillValue);
        warpRow(job, static_cast<int32_t>(y), runs.first[i], runs.last[i]);
        unwritten = runs.last[i] + int64_t{1};
      }
    }
    if (job.fillsGaps) FillColumns(row, left, unwritten, right, fillValue);
  }
}

// The part of a warp that follows the quad test: fill, then the scan of the bounding box.
// job holds the source and its bounds; the rest is filled in here.
int WarpAccepted(const QuadF& quad, const Homography& h, WarpJob job, RectI dstRect, uint32_t* dst,
                 uint32_t fillValue, int fill) {
  const int64_t dstW = static_cast<int64_t>(dstRect.right) - dstRect.left;
  const int64_t dstH = static_cast<int64_t>(dstRect.bottom) - dstRect.top;
  const size_t dstCount =
      dstW > 0 && dstH > 0 ? static_cast<size_t>(dstW) * static_cast<size_t>(dstH) : 0;
  const ScanBox box = ScanBoxOf(quad, dstRect);
  job.inverse = h.inverse;
  job.dst = dst;
  job.dstRowPixels = static_cast<ptrdiff_t>(dstW);
  job.dstLeft = dstRect.left;
  job.dstTop = dstRect.top;
  if (FastPathsEnabled()) {
    WarpFast(job, box, dstRect, dstCount, fillValue, fill);
  } else {
    WarpPlain(job, box, dstCount, fillValue, fill);
  }
  return 1;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

RectF ToRectF(RectI r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

}  // namespace

int SideOfLine(Segment s, PointF p) {
  const float k = (p.y - s.origin.y) * s.delta.x - (p.x - s.origin.x) * s.delta.y;
  if (std::fabs(k) < kTolerance) return 0;
  return k < 0 ? -1 : 1;
}

bool SameSideOrOn(Segment s, PointF a, PointF b) {
  return !StrictlyOpposite(SideOfLine(s, a), SideOfLine(s, b));
}

bool SegmentsCross(Segment s1, Segment s2) {
  const bool point1 = s1.delta.x == 0 && s1.delta.y == 0;
  const bool point2 = s2.delta.x == 0 && s2.delta.y == 0;
  if (point1 && point2) return false;
  return StrictlyOpposite(SideOfLine(s1, s2.origin), SideOfLine(s1, EndOf(s2))) &&
         StrictlyOpposite(SideOfLine(s2, s1.origin), SideOfLine(s2, EndOf(s1)));
}

bool IsDrawableQuad(const QuadF& q) {
  const Segment e0 = Edge(q.p0, q.p1), e1 = Edge(q.p1, q.p2);
  const Segment e2 = Edge(q.p2, q.p3), e3 = Edge(q.p3, q.p0);
  if (SegmentsCross(e0, e2) || SegmentsCross(e1, e3)) return false;
  if (StrictlyOpposite(SideOfLine(e0, q.p3), SideOfLine(e0, q.p2))) return false;
  return SameSideOrOn(e2, q.p1, q.p0);
}

bool SetRectToQuad(Homography& h, const QuadF& q, RectF r) {
  if (!IsDrawableQuad(q)) return false;
  const double x0 = q.p0.x, y0 = q.p0.y, x1 = q.p1.x, y1 = q.p1.y;
  const double x2 = q.p2.x, y2 = q.p2.y, x3 = q.p3.x, y3 = q.p3.y;

  // u and v: the homogeneous weights of p1 and p2 when p0 has weight 1.
  const float den = static_cast<float>((y3 - y1) * (x1 - x2) - (x3 - x1) * (y1 - y2));
  float u = 0, v = 0;
  if (std::fabs(den) >= kTolerance) {
    u = static_cast<float>(((y3 - y0) * (x0 - x2) - (x3 - x0) * (y0 - y2)) / den);
    v = static_cast<float>(((x0 - x1) * (y3 - y1) - (y0 - y1) * (x3 - x1)) / den);
  }

  float a = 0, b = 0, c, d = 0, e = 0, f, g = 0, hh = 0, i;
  const float dx = r.right - r.left;
  if (std::fabs(dx) >= kTolerance) {
    a = static_cast<float>((u * x1 - x0) / dx);
    d = static_cast<float>((u * y1 - y0) / dx);
    g = static_cast<float>((u - 1.0) / dx);
  }
  const float dy = r.bottom - r.top;
  if (std::fabs(dy) >= kTolerance) {
    b = static_cast<float>((v * x2 - u * x1) / dy);
    e = static_cast<float>((v * y2 - u * y1) / dy);
    hh = static_cast<float>((static_cast<double>(v) - u) / dy);
  }
  const double L = r.left, T = r.top;
  c = static_cast<float>(x0 - (a * L + b * T));
  f = static_cast<float>(y0 - (d * L + e * T));
  i = static_cast<float>(1.0 - (g * L + hh * T));

  const float forward[9] = {a, b, c, d, e, f, g, hh, i};
  std::copy(forward, forward + 9, h.forward);
  ComputeInverse(h);
  return true;
}

void ComputeInverse(Homography& h) {
  const double a = h.forward[0], b = h.forward[1], c = h.forward[2];
  const double d = h.forward[3], e = h.forward[4], f = h.forward[5];
  const double g = h.forward[6], hh = h.forward[7], i = h.forward[8];
  const auto entry = [](double value) { return static_cast<float>(value); };
  // (x, y, 0, 1) x inverse = A (x, y, 1): row 0 holds A's first column, row 1 its second,
  // row 3 its third; the adjugate is not divided by the determinant, which cancels per pixel.
  Matrix4 inverse;
  inverse.m[0] = entry(e * i - f * hh);  // A00
  inverse.m[1] = entry(f * g - d * i);   // A10
  inverse.m[2] = entry(d * hh - e * g);  // A20
  inverse.m[4] = entry(c * hh - b * i);  // A01
  inverse.m[5] = entry(a * i - c * g);   // A11
  inverse.m[6] = entry(b * g - a * hh);  // A21
  inverse.m[12] = entry(b * f - c * e);  // A02
  inverse.m[13] = entry(c * d - a * f);  // A12
  inverse.m[14] = entry(a * e - b * d);  // A22
  h.inverse = inverse;
}

int WarpToQuad(QuadF quad, RectI srcRect, const uint32_t* src, RectI dstRect, uint32_t* dst,
               uint32_t fillValue, int fill) {
  Homography h;
  if (!SetRectToQuad(h, quad, ToRectF(srcRect))) return 0;
  // The whole picture: srcW x srcH pixels from (0, 0).
  const int64_t srcW = static_cast<int64_t>(srcRect.right) - srcRect.left + 1;
  const int64_t srcH = static_cast<int64_t>(srcRect.bottom) - srcRect.top + 1;
  WarpJob job{};
  job.src = src;
  job.srcRowPixels = static_cast<ptrdiff_t>(std::max<int64_t>(srcW, 0));
  job.minX = 0;
  job.maxX = ClampToInt32(srcW - 1);
  job.minY = 0;
  job.maxY = ClampToInt32(srcH - 1);
  return WarpAccepted(quad, h, job, dstRect, dst, fillValue, fill);
}

int WarpRegionToQuad(QuadF quad, const uint32_t* src, int32_t srcRowPixels, RectI srcRect,
                     RectI dstRect, uint32_t* dst, uint32_t fillValue, int fill) {
  Homography h;
  if (!SetRectToQuad(h, quad, ToRectF(srcRect))) return 0;
  WarpJob job{};
  job.src = src;
  job.srcRowPixels = srcRowPixels;
  job.minX = srcRect.left;
  job.maxX = srcRect.right;
  job.minY = srcRect.top;
  job.maxY = srcRect.bottom;
  return WarpAccepted(quad, h, job, dstRect, dst, fillValue, fill);
}
