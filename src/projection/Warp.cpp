#include "projection/Warp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "projection/WarpFast.h"
#include "projection/WarpRows.h"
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

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, INT32_MIN), INT32_MAX));
}

RectF ToRectF(RectI r) {
  return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
          static_cast<float>(r.bottom)};
}

// The reference: the fill, then every pixel of the scan box with the plain row.
void WarpPlain(const WarpJob& job, const ScanBox& box, RectI dstRect, uint32_t fillValue,
               int fill) {
  if (fill) {
    const WindowSize window = WindowSizeOf(dstRect);
    for (int64_t row = 0; row < window.rows; ++row) {
      std::fill_n(job.dst + row * job.dstRowPixels, window.columns, fillValue);
    }
  }
  if (box.Empty()) return;
  for (int64_t y = box.y0; y <= box.y1; ++y) {
    WarpRowPlain(job, static_cast<int32_t>(y), static_cast<int32_t>(box.x0),
                 static_cast<int32_t>(box.x1));
  }
}

size_t PixelCountOf(RectI r) {
  const int64_t w = static_cast<int64_t>(r.right) - r.left;
  const int64_t h = static_cast<int64_t>(r.bottom) - r.top;
  return w > 0 && h > 0 ? static_cast<size_t>(w) * static_cast<size_t>(h) : 0;
}

// The row length of a destination that holds exactly dstRect.
ptrdiff_t RowPixelsOf(RectI dstRect) {
  return static_cast<ptrdiff_t>(static_cast<int64_t>(dstRect.right) - dstRect.left);
}

// job with the destination's part filled in.
WarpJob WithDestination(WarpJob job, const Homography& h, RectI dstRect, uint32_t* dst,
                        ptrdiff_t dstRowPixels) {
  job.inverse = h.inverse;
  job.dst = dst;
  job.dstRowPixels = dstRowPixels;
  job.dstLeft = dstRect.left;
  job.dstTop = dstRect.top;
  return job;
}

// The part of a warp that follows the quad test: fill, then the scan of the bounding box.
// job holds the source and its bounds; the rest is filled in here.
int WarpAccepted(const QuadF& quad, const Homography& h, const WarpJob& source, RectI dstRect,
                 uint32_t* dst, ptrdiff_t dstRowPixels, uint32_t fillValue, int fill) {
  const WarpJob job = WithDestination(source, h, dstRect, dst, dstRowPixels);
  const ScanBox box = ScanBoxOf(quad, dstRect);
  if (FastPathsEnabled()) {
    WarpTableStorage tables;
    WarpTableRoom room = tables.Room();
    FastWarp(job, box, dstRect, fillValue, fill != 0, &room).DrawAll();
  } else {
    WarpPlain(job, box, dstRect, fillValue, fill);
  }
  return 1;
}

// The source part of a job for the rectangle srcRect of a picture with rows of srcRowPixels.
WarpJob RegionJob(const uint32_t* src, int32_t srcRowPixels, RectI srcRect) {
  WarpJob job{};
  job.src = src;
  job.srcRowPixels = srcRowPixels;
  job.minX = srcRect.left;
  job.maxX = srcRect.right;
  job.minY = srcRect.top;
  job.maxY = srcRect.bottom;
  return job;
}

// Warps are gathered up to this many at a time, on the stack.
constexpr size_t kWarpsPerGroup = 64;

// Accepted warps drawn in order, each pixel receiving them one after another. Warps are
// gathered, as many as the table room holds, and drawn together band by band (every warp's
// rows of a band after the previous warp's): strips of a few columns do not each walk every row
// of the target on their own, and the pixels of a band that one warp fills and a later one
// draws over are still in the cache when they are drawn over. Where a source may share memory
// with the destination the gathered warps are drawn warp after warp, as the plain path draws
// them.
class WarpSequence {
 public:
  explicit WarpSequence(RectI destination) : dstRect(destination), room(nullptr, 0, nullptr, 0) {
    room = tables.Room();
  }
  WarpSequence(const WarpSequence&) = delete;
  WarpSequence& operator=(const WarpSequence&) = delete;

  void Add(const WarpJob& job, const ScanBox& box, uint32_t fillValue, bool fill) {
    const int64_t columns = box.Empty() ? 0 : box.x1 - box.x0 + 1;
    // A warp whose tables the room cannot hold beside those gathered first draws them, so that
    // it has the whole room.
    const size_t entries = static_cast<size_t>(std::min<int64_t>(
                               columns, static_cast<int64_t>(WarpTableRoom::kColumns))) +
                           WarpTableRoom::kPadding;
    if (gathered == kWarpsPerGroup || !room.Holds(2 * entries, 3 * entries)) DrawGathered();
    warps[gathered++] = FastWarp(job, box, dstRect, fillValue, fill, &room);
  }

  void DrawGathered() {
    const bool sharesMemory =
        std::any_of(warps, warps + gathered, [](const FastWarp& w) { return w.SharesMemory(); });
    if (sharesMemory) {
      for (size_t i = 0; i < gathered; ++i) warps[i].DrawAll();
    } else if (gathered > 0) {
      for (int64_t top = dstRect.top; top < dstRect.bottom; top += kWarpBandRows) {
        const int64_t bottom =
            std::min<int64_t>(top + kWarpBandRows, static_cast<int64_t>(dstRect.bottom)) - 1;
        for (size_t i = 0; i < gathered; ++i) warps[i].DrawRows(top, bottom);
      }
    }
    gathered = 0;
    room = tables.Room();
  }

 private:
  RectI dstRect;
  WarpTableStorage tables;
  WarpTableRoom room;
  FastWarp warps[kWarpsPerGroup];
  size_t gathered = 0;
};

// The fast WarpRegionsToQuads. The first accepted warp carries the fill.
int WarpRegionsFast(const RegionWarp* warps, size_t count, const uint32_t* src,
                    int32_t srcRowPixels, RectI dstRect, uint32_t* dst, uint32_t fillValue,
                    bool fill) {
  int accepted = 0;
  WarpSequence sequence(dstRect);
  for (size_t i = 0; i < count; ++i) {
    Homography h;
    if (!SetRectToQuad(h, warps[i].quad, ToRectF(warps[i].srcRect))) continue;
    const WarpJob job = WithDestination(RegionJob(src, srcRowPixels, warps[i].srcRect), h, dstRect,
                                        dst, RowPixelsOf(dstRect));
    sequence.Add(job, ScanBoxOf(warps[i].quad, dstRect), fillValue, fill);
    fill = false;
    ++accepted;
  }
  sequence.DrawGathered();
  if (fill) FillPixels(dst, PixelCountOf(dstRect), fillValue);
  return accepted;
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
  return WarpToQuadWindow(quad, srcRect, src, dstRect, dst, RowPixelsOf(dstRect), fillValue, fill);
}

int WarpToQuadWindow(QuadF quad, RectI srcRect, const uint32_t* src, RectI dstRect, uint32_t* dst,
                     ptrdiff_t dstRowPixels, uint32_t fillValue, int fill) {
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
  return WarpAccepted(quad, h, job, dstRect, dst, dstRowPixels, fillValue, fill);
}

int WarpRegionToQuad(QuadF quad, const uint32_t* src, int32_t srcRowPixels, RectI srcRect,
                     RectI dstRect, uint32_t* dst, uint32_t fillValue, int fill) {
  return WarpRegionToQuadWindow(quad, src, srcRowPixels, srcRect, dstRect, dst,
                                RowPixelsOf(dstRect), fillValue, fill);
}

int WarpRegionToQuadWindow(QuadF quad, const uint32_t* src, int32_t srcRowPixels, RectI srcRect,
                           RectI dstRect, uint32_t* dst, ptrdiff_t dstRowPixels, uint32_t fillValue,
                           int fill) {
  Homography h;
  if (!SetRectToQuad(h, quad, ToRectF(srcRect))) return 0;
  return WarpAccepted(quad, h, RegionJob(src, srcRowPixels, srcRect), dstRect, dst, dstRowPixels,
                      fillValue, fill);
}

int WarpRegionsToQuads(const RegionWarp* warps, size_t count, const uint32_t* src,
                       int32_t srcRowPixels, RectI dstRect, uint32_t* dst, uint32_t fillValue,
                       int fill) {
  if (FastPathsEnabled()) {
    return WarpRegionsFast(warps, count, src, srcRowPixels, dstRect, dst, fillValue, fill != 0);
  }
  if (fill) std::fill_n(dst, PixelCountOf(dstRect), fillValue);
  int accepted = 0;
  for (size_t i = 0; i < count; ++i) {
    accepted += WarpRegionToQuad(warps[i].quad, src, srcRowPixels, warps[i].srcRect, dstRect, dst,
                                 fillValue, 0);
  }
  return accepted;
}
