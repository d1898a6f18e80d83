// The fast paths of the warp against the plain one: same result, same bytes, guard bands
// included, with every row function, over quads of every kind (turned about either axis,
// scaled, mirrored, general), every run length up to 67 pixels, pictures past the bands and
// column chunks of the fast paths, several warps drawn together, a source inside the
// destination, negative source strides and boxes wider than the per-column tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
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
  if (WarpRowAvx512()) rows.push_back({"AVX-512", WarpRowAvx512()});
  if (WarpRowNeon()) rows.push_back({"NEON", WarpRowNeon()});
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
  // Past the bands of 32 rows and the chunks of 128 columns, in both shapes.
  for (const auto& [w, h] : {std::pair{333, 211}, std::pair{211, 333}, std::pair{257, 70}}) {
    const Picture source = VariedPicture(w, h);
    Corners random;
    for (const QuadF& quad : QuadsFor(w, h, random)) {
      for (const int fill : {0, 1}) {
        const WarpCase c{quad, false, w, h, {0, 0, w - 1, h - 1}, w, h, fill};
        if (!SameOnEveryPath(c, source, rows)) return;
      }
    }
  }
}

// Wider than the per-column tables reach: such boxes are drawn as general warps.
TEST(WarpFastPath, BoxesWiderThanTheTablesGiveThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  const int32_t w = 4200, h = 3;
  const Picture source = VariedPicture(w, h);
  Corners random;
  for (const QuadF& quad : QuadsFor(w, h, random)) {
    const WarpCase c{quad, false, w, h, {0, 0, w - 1, h - 1}, w, h, 1};
    if (!SameOnEveryPath(c, source, rows)) return;
  }
}

// A window of a larger destination (rows further apart than the window is wide) receives the
// bytes that a buffer of the window alone receives, on the plain and the fast paths, and the
// pixels beside it keep theirs.
TEST(WarpFastPath, WindowsOfWiderRowsGiveTheBytesOfTheirOwnBuffer) {
  const std::vector<NamedRow> rows = VectorRows();
  Corners random;
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{150, 70}, std::pair{1, 9}}) {
    const Picture source = VariedPicture(w, h);
    const int32_t rowPixels = w + 11;
    // The window is the destination rectangle's part from (left, top), drawn at a row offset.
    const RectI window{4, 3, w - 2, h};
    const int32_t ww = std::max(window.right - window.left, 0);
    const int32_t wh = std::max(window.bottom - window.top, 0);
    const RectI whole{0, 0, w - 1, h - 1};
    const RectI part{w / 4, h / 5, w - 1, h - 1};
    for (const QuadF& quad : QuadsFor(w, h, random)) {
      for (const bool region : {false, true}) {
        for (const int fill : {0, 1}) {
          Picture own;
          int ownResult;
          {
            ScopedFastPaths off(false);
            GuardedBuffer target(static_cast<size_t>(ww) * wh, 3);
            ownResult =
                region
                    ? WarpRegionToQuad(quad, source.data(), w, part, window, target.data(), 9, fill)
                    : WarpToQuad(quad, whole, source.data(), window, target.data(), 9, fill);
            own = target.Contents();
          }
          for (const bool fast : {false, true}) {
            for (const NamedRow& named : rows) {
              if (!fast && named.row != rows.front().row) continue;
              ScopedFastPaths paths(fast);
              PinnedWarpRow pin(named.row);
              GuardedBuffer target(static_cast<size_t>(rowPixels) * (wh + 2), 3);
              uint32_t* first = target.data() + rowPixels + 5;
              const int result = region ? WarpRegionToQuadWindow(quad, source.data(), w, part,
                                                                 window, first, rowPixels, 9, fill)
                                        : WarpToQuadWindow(quad, whole, source.data(), window,
                                                           first, rowPixels, 9, fill);
              const std::string what =
                  std::string(fast ? named.name : "plain") + ", " + std::to_string(w) + "x" +
                  std::to_string(h) + (region ? ", region" : "") + ", fill " + std::to_string(fill);
              EXPECT_EQ(result, ownResult) << what;
              EXPECT_TRUE(target.GuardsIntact()) << what;
              Picture want(target.Contents().size(), 3);
              for (int32_t y = 0; y < wh; ++y) {
                for (int32_t x = 0; x < ww; ++x) {
                  want[static_cast<size_t>(y + 1) * rowPixels + 5 + x] =
                      own[static_cast<size_t>(y) * ww + x];
                }
              }
              ASSERT_EQ(target.Contents(), want) << what;
            }
          }
        }
      }
    }
  }
}

// A source whose rows run backwards in memory: the fast paths cannot form its offsets in 32
// bits and address each pixel on its own.
TEST(WarpFastPath, NegativeSourceStridesGiveThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  const int32_t w = 45, h = 37;
  const Picture source = VariedPicture(w, h);
  const uint32_t* lastRow = source.data() + static_cast<size_t>(h - 1) * w;
  Corners random;
  for (const QuadF& quad : QuadsFor(w, h, random)) {
    for (const int fill : {0, 1}) {
      Picture plain, fast;
      int plainResult, fastResult;
      {
        ScopedFastPaths off(false);
        GuardedBuffer target(static_cast<size_t>(w) * h, 3);
        plainResult = WarpRegionToQuad(quad, lastRow, -w, {0, 0, w - 1, h - 1}, {0, 0, w, h},
                                       target.data(), 9, fill);
        plain = target.Contents();
      }
      for (const NamedRow& named : rows) {
        ScopedFastPaths on(true);
        PinnedWarpRow pin(named.row);
        GuardedBuffer target(static_cast<size_t>(w) * h, 3);
        fastResult = WarpRegionToQuad(quad, lastRow, -w, {0, 0, w - 1, h - 1}, {0, 0, w, h},
                                      target.data(), 9, fill);
        EXPECT_TRUE(target.GuardsIntact()) << named.name;
        EXPECT_EQ(fastResult, plainResult) << named.name;
        fast = target.Contents();
        ASSERT_EQ(fast, plain) << named.name << ", fill " << fill;
      }
    }
  }
}

// The source is part of the destination buffer: the plain path fills before it draws, so the
// fast paths must not fuse the fill with the drawing there.
TEST(WarpFastPath, ASourceInsideTheDestinationGivesThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  const int32_t w = 150, h = 60;
  Corners random;
  for (const QuadF& quad : QuadsFor(w, h, random)) {
    for (const int fill : {0, 1}) {
      const auto draw = [&](Picture& buffer) {
        // The source: the lower half of the buffer, drawn into the whole of it, alone and as
        // one of several warps drawn together.
        const RegionWarp warps[] = {{quad, {0, h / 2, w - 1, h - 1}},
                                    {Shifted(quad, 7, -5), {10, 0, w / 2, h / 3}},
                                    {quad, {w / 3, h / 4, w - 1, h - 1}}};
        const int single = WarpRegionToQuad(quad, buffer.data(), w, {0, h / 2, w - 1, h - 1},
                                            {0, 0, w, h}, buffer.data(), 0x11223344u, fill);
        return single + WarpRegionsToQuads(warps, 3, buffer.data(), w, {0, 0, w, h}, buffer.data(),
                                           0x55667788u, fill);
      };
      Picture plain = VariedPicture(w, h);
      int plainResult;
      {
        ScopedFastPaths off(false);
        plainResult = draw(plain);
      }
      for (const NamedRow& named : rows) {
        ScopedFastPaths on(true);
        PinnedWarpRow pin(named.row);
        Picture fast = VariedPicture(w, h);
        EXPECT_EQ(draw(fast), plainResult) << named.name;
        ASSERT_EQ(fast, plain) << named.name << ", fill " << fill;
      }
    }
  }
}

// Several region warps drawn together, as the fold draws its panels: the bytes of the fill and
// then each warp in order. Panels of a turned fan, overlapping and refused ones among them, and
// more warps than the fast paths prepare at a time.
std::vector<RegionWarp> Panels(int32_t w, int32_t h, int32_t size, bool alongColumns, int32_t t,
                               Corners& random) {
  std::vector<RegionWarp> warps;
  const int32_t lines = alongColumns ? w : h;
  for (int32_t first = 0; first < lines; first += size) {
    const int32_t last = std::min(first + size, lines - 1);
    const RectI source = alongColumns ? RectI{first, 0, last, h - 1} : RectI{0, first, w - 1, last};
    const RectF rect{static_cast<float>(source.left), static_cast<float>(source.top),
                     static_cast<float>(source.right), static_cast<float>(source.bottom)};
    Camera camera;
    camera.ResetTransform();
    const float angle = FrameAngle(warps.size() % 2 ? t : -t, 24);
    if (alongColumns) {
      SetRotationY(camera.transform, angle);
    } else {
      SetRotationX(camera.transform, angle);
    }
    QuadF quad;
    ProjectRect(rect, RectCenter(rect), camera, quad);
    warps.push_back({Shifted(quad, random.Next(-3, 3), random.Next(-3, 3)), source});
  }
  // A bow-tie, which is refused, and a general quad over everything.
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  warps.insert(warps.begin() + static_cast<ptrdiff_t>(warps.size() / 2),
               RegionWarp{{{W - 1, 0}, {0, 0}, {W - 1, H - 1}, {0, H - 1}}, {0, 0, w - 1, h - 1}});
  warps.push_back(
      {{{W * 0.1f, H * 0.3f}, {W * 0.8f, 0}, {W, H * 0.9f}, {0, H}}, {0, 0, w / 2, h / 2}});
  return warps;
}

TEST(WarpFastPath, WarpsDrawnTogetherGiveThePlainBytes) {
  const std::vector<NamedRow> rows = VectorRows();
  Corners random;
  for (const auto& picture : {std::pair{150, 70}, std::pair{70, 150}, std::pair{1, 40},
                              std::pair{40, 1}, std::pair{0, 0}, std::pair{700, 45}}) {
    // Named copies, not a structured binding: the lambda below captures them (C++17).
    const int32_t w = picture.first;
    const int32_t h = picture.second;
    const Picture source = VariedPicture(w, h);
    for (const bool alongColumns : {true, false}) {
      for (const int32_t size : {1, 2, 7, 20}) {
        for (const int32_t t : {0, 1, 6, 11, 12}) {
          const std::vector<RegionWarp> warps = Panels(w, h, size, alongColumns, t, random);
          for (const int fill : {0, 1}) {
            const auto draw = [&](GuardedBuffer& target) {
              return WarpRegionsToQuads(warps.data(), warps.size(), source.data(), w, {0, 0, w, h},
                                        target.data(), 0x77u, fill);
            };
            GuardedBuffer plain(static_cast<size_t>(w) * h, 5);
            int plainResult;
            {
              ScopedFastPaths off(false);
              plainResult = draw(plain);
            }
            for (const NamedRow& named : rows) {
              ScopedFastPaths on(true);
              PinnedWarpRow pin(named.row);
              GuardedBuffer fast(static_cast<size_t>(w) * h, 5);
              EXPECT_EQ(draw(fast), plainResult) << named.name;
              EXPECT_TRUE(fast.GuardsIntact()) << named.name;
              ASSERT_EQ(fast.Contents(), plain.Contents())
                  << named.name << ": " << w << "x" << h << ", panels of " << size << ", t " << t
                  << (alongColumns ? ", columns" : ", rows") << ", fill " << fill;
            }
          }
        }
      }
    }
  }
}

// The plain composition itself: the fill happens even when every warp is refused, and a
// refused warp draws nothing.
TEST(WarpRegionsToQuads, FillsThenDrawsEachAcceptedWarpInOrder) {
  for (const bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    const Picture source = CodedPicture(4, 4);
    const QuadF bowTie{{3, 0}, {0, 0}, {3, 3}, {0, 3}};
    const QuadF whole = QuadFromRect({0, 0, 3, 3});
    const RegionWarp refused[] = {{bowTie, {0, 0, 3, 3}}};
    Picture target(16, 9);
    EXPECT_EQ(WarpRegionsToQuads(refused, 1, source.data(), 4, {0, 0, 4, 4}, target.data(), 2, 1),
              0);
    EXPECT_EQ(target, Picture(16, 2));
    // The second warp lands on top of the first: the picture, then its top-left quarter.
    const RegionWarp two[] = {{whole, {0, 0, 3, 3}}, {QuadFromRect({0, 0, 1, 1}), {0, 0, 1, 1}}};
    EXPECT_EQ(WarpRegionsToQuads(two, 2, source.data(), 4, {0, 0, 4, 4}, target.data(), 2, 0), 2);
    EXPECT_EQ(target, source);
  }
}

}  // namespace
