// The vector rows of the warp against the plain one: same result, same bytes, guard bands
// included, over quads of every kind and every run length up to 67 pixels.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "projection/QuadBuilders.h"
#include "projection/Warp.h"
#include "projection/WarpRows.h"
#include "raster/FastPath.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct NamedRow {
  const char* name;
  WarpRowFunction row;
};

// The row functions of the fast paths: the scalar one (the fast paths' spans, fill and order
// of visiting with the plain arithmetic) and each vector one this processor runs.
std::vector<NamedRow> VectorRows() {
  std::vector<NamedRow> rows = {{"scalar", WarpRowsScalar}};
  if (WarpRowSse2()) rows.push_back({"SSE2", WarpRowSse2()});
  if (WarpRowAvx2()) rows.push_back({"AVX2", WarpRowAvx2()});
  return rows;
}

class PinnedWarpRow {
 public:
  explicit PinnedWarpRow(WarpRowFunction row) { SetVectorWarpRowForTesting(row); }
  ~PinnedWarpRow() { SetVectorWarpRowForTesting(nullptr); }
};

// Deterministic corners, fractional parts included.
class Corners {
 public:
  float Next(float low, float high) {
    state = state * 1664525u + 1013904223u;
    const float unit = static_cast<float>(state >> 8) / 16777216.0f;
    return low + (high - low) * unit;
  }

 private:
  uint32_t state = 2024;
};

QuadF Shifted(QuadF q, float dx, float dy) {
  PointF* points[] = {&q.p0, &q.p1, &q.p2, &q.p3};
  for (PointF* p : points) {
    p->x += dx;
    p->y += dy;
  }
  return q;
}

QuadF Turned(RectF r, bool aboutY, int32_t n) {
  Camera camera;
  camera.ResetTransform();
  if (aboutY) {
    SetRotationY(camera.transform, FrameAngle(n, 12));
  } else {
    SetRotationX(camera.transform, FrameAngle(n, 12));
  }
  QuadF q;
  ProjectRect(r, RectCenter(r), camera, q);
  return q;
}

// Quads of every kind for a W x H target.
std::vector<QuadF> QuadsFor(int32_t w, int32_t h, Corners& random) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const RectF picture{0, 0, W - 1, H - 1};
  const QuadF full = QuadFromRect(picture);
  std::vector<QuadF> quads = {
      full,
      {{W - 1, 0}, {0, 0}, {0, H - 1}, {W - 1, H - 1}},            // mirrored columns
      {{0, H - 1}, {W - 1, H - 1}, {W - 1, 0}, {0, 0}},            // mirrored rows
      {{W * 0.1f, 0}, {W * 0.9f, 0}, {W, H - 1}, {0, H - 1}},      // trapezoid
      {{0, H * 0.2f}, {W - 1, 0}, {W - 1, H - 1}, {0, H * 0.8f}},  // trapezoid on its side
      Shifted(full, W * 0.5f, 0),
      Shifted(full, -W * 0.5f, 0),  // clipped right, left
      Shifted(full, 0, H * 0.5f),
      Shifted(full, 0, -H * 0.5f),                   // clipped bottom, top
      Shifted(full, -W * 0.3f, H * 0.7f),            // clipped on a corner
      QuadFromRect({-W, -H, 2 * W, 2 * H}),          // three times the size
      QuadFromRect({W * 0.5f, 0, W * 0.5f, H - 1}),  // collapsed to a line
      {{W * 0.5f, H * 0.5f}, {W * 0.5f, H * 0.5f}, {W * 0.5f, H * 0.5f}, {W * 0.5f, H * 0.5f}},
      QuadFromRect({1e6f, 1e6f, 1e6f + W, 1e6f + H}),  // far outside
      QuadFromRect({-1e9f, -1e9f, 1e9f, 1e9f}),        // far beyond every edge
      QuadFromRect({W * 0.5f, H * 0.5f, W * 0.5f + 0.3f, H * 0.5f + 0.3f}),  // tiny
      {{-2147483648.0f, -2147483648.0f},
       {-2147483648.0f, -2147483648.0f},
       {-2147483648.0f, -2147483648.0f},
       {-2147483648.0f, -2147483648.0f}},              // an invalid corner
      {{0, 0}, {W, 0}, {W * 0.2f, H * 0.2f}, {0, H}},  // a dart (concave)
  };
  for (int32_t n = 1; n < 12; n += 2) {
    quads.push_back(Turned(picture, true, n));
    quads.push_back(Turned(picture, false, -n));
  }
  for (int i = 0; i < 12; ++i) {
    QuadF q;
    PointF* points[] = {&q.p0, &q.p1, &q.p2, &q.p3};
    for (PointF* p : points) *p = {random.Next(-W, 2 * W), random.Next(-H, 2 * H)};
    quads.push_back(q);
  }
  return quads;
}

// One warp, as a buffer with its guard bands: either entry point.
struct WarpCase {
  QuadF quad;
  bool region;
  int32_t srcW, srcH;  // the source picture
  RectI srcRect;
  int32_t dstW, dstH;
  int fill;
};

struct WarpOutcome {
  int result;
  Picture pixels;
  bool guardsIntact;
};

WarpOutcome Run(const WarpCase& c, const Picture& source) {
  GuardedBuffer target(static_cast<size_t>(c.dstW) * c.dstH);
  const Picture old = CodedPicture(c.dstW, c.dstH, 7);
  std::copy(old.begin(), old.end(), target.data());
  const RectI dstRect{0, 0, c.dstW, c.dstH};
  const int result = c.region ? WarpRegionToQuad(c.quad, source.data(), c.srcW, c.srcRect, dstRect,
                                                 target.data(), 0x5A5A5A5Au, c.fill)
                              : WarpToQuad(c.quad, c.srcRect, source.data(), dstRect, target.data(),
                                           0x5A5A5A5Au, c.fill);
  return {result, target.Contents(), target.GuardsIntact()};
}

std::string Describe(const WarpCase& c) {
  char text[320];
  std::snprintf(text, sizeof text,
                "%s %dx%d source rect (%d,%d,%d,%d) into %dx%d, fill %d, quad (%.9g,%.9g) "
                "(%.9g,%.9g) (%.9g,%.9g) (%.9g,%.9g)",
                c.region ? "WarpRegionToQuad" : "WarpToQuad", c.srcW, c.srcH, c.srcRect.left,
                c.srcRect.top, c.srcRect.right, c.srcRect.bottom, c.dstW, c.dstH, c.fill,
                c.quad.p0.x, c.quad.p0.y, c.quad.p1.x, c.quad.p1.y, c.quad.p2.x, c.quad.p2.y,
                c.quad.p3.x, c.quad.p3.y);
  return text;
}

// Compares one case on every vector row with the plain row; false after the first failure.
bool SameOnEveryPath(const WarpCase& c, const Picture& source, const std::vector<NamedRow>& rows) {
  WarpOutcome plain;
  {
    ScopedFastPaths off(false);
    plain = Run(c, source);
  }
  EXPECT_TRUE(plain.guardsIntact) << Describe(c);
  for (const NamedRow& named : rows) {
    ScopedFastPaths on(true);
    PinnedWarpRow pin(named.row);
    const WarpOutcome fast = Run(c, source);
    EXPECT_EQ(fast.result, plain.result) << named.name << ": " << Describe(c);
    EXPECT_TRUE(fast.guardsIntact) << named.name << ": " << Describe(c);
    for (size_t i = 0; i < plain.pixels.size(); ++i) {
      if (fast.pixels[i] != plain.pixels[i]) {
        ADD_FAILURE() << named.name << ": " << Describe(c) << "\ntarget (" << i % c.dstW << ","
                      << i / c.dstW << ") holds " << DescribePixel(fast.pixels[i])
                      << ", the plain path " << DescribePixel(plain.pixels[i]);
        return false;
      }
    }
    if (fast.result != plain.result || !fast.guardsIntact) return false;
  }
  return plain.guardsIntact;
}

TEST(WarpFastPath, VectorRowsGiveThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  if (rows.empty()) GTEST_SKIP() << "no vector row in this build";
  Corners random;
  const Picture small = VariedPicture(13, 9);
  const Picture large = CodedPicture(90, 40);
  for (int32_t dstW = 0; dstW <= 67; ++dstW) {
    for (const int32_t dstH : {0, 1, 2, 5}) {
      const Picture own = CodedPicture(dstW, dstH);
      for (const QuadF& quad : QuadsFor(dstW, dstH, random)) {
        const WarpCase cases[] = {
            {quad, false, dstW, dstH, {0, 0, dstW - 1, dstH - 1}, dstW, dstH, 1},
            {quad, false, dstW, dstH, {0, 0, dstW - 1, dstH - 1}, dstW, dstH, 0},
            {quad, false, 13, 9, {0, 0, 12, 8}, dstW, dstH, 0},
            {quad, true, 90, 40, {20, 7, 20 + dstW, 7 + dstH}, dstW, dstH, 1},
            {quad, true, 90, 40, {3, 30, 70, 39}, dstW, dstH, 0},
        };
        for (const WarpCase& c : cases) {
          const Picture& source = c.region ? large : (c.srcW == 13 ? small : own);
          if (!SameOnEveryPath(c, source, rows)) return;
        }
      }
    }
  }
}

TEST(WarpFastPath, PictureSizedWarpsGiveThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  if (rows.empty()) GTEST_SKIP() << "no vector row in this build";
  const int32_t w = 333, h = 211;
  const Picture source = VariedPicture(w, h);
  Corners random;
  for (const QuadF& quad : QuadsFor(w, h, random)) {
    for (const int fill : {0, 1}) {
      const WarpCase c{quad, false, w, h, {0, 0, w - 1, h - 1}, w, h, fill};
      if (!SameOnEveryPath(c, source, rows)) return;
    }
  }
}

}  // namespace
