// The copyable columns of a warp's rows against the plain per-pixel arithmetic: no column
// outside the runs copies a pixel, on quads of every kind (turned, scaled by fractions,
// mirrored, clipped, near the horizon, far beyond the float range), and the runs lie inside
// the scan box in order.
#include "projection/WarpSpans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "projection/QuadBuilders.h"
#include "projection/Warp.h"
#include "projection/WarpRows.h"

namespace {

// A linear congruential generator with a fixed seed: every run tests the same quads, so a failing
// case comes back on the next run.
class Numbers {
 public:
  // The shift leaves the upper 24 bits of the state, which a float holds exactly, and dividing by
  // 2^24 gives a fraction from 0 to just below 1. The unsigned state wraps modulo 2^32.
  float Next(float low, float high) {
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * (static_cast<float>(state >> 8) / 16777216.0f);
  }

 private:
  uint32_t state = 77;
};

QuadF Turned(RectF r, bool aboutY, float angle, PointF pivot) {
  Camera camera;
  camera.ResetTransform();
  if (aboutY) {
    SetRotationY(camera.transform, angle);
  } else {
    SetRotationX(camera.transform, angle);
  }
  QuadF q;
  ProjectRect(r, pivot, camera, q);
  return q;
}

struct SpanCase {
  QuadF quad;
  RectI source;  // right and bottom inside
  int32_t width, height;
};

// Nine significant digits are enough to read a float back exactly, so a printed quad can be pasted
// into a test and reproduces the failure to the bit.
std::string Describe(const SpanCase& c) {
  char text[256];
  std::snprintf(text, sizeof text,
                "source (%d,%d,%d,%d), target %dx%d, quad (%.9g,%.9g) (%.9g,%.9g) (%.9g,%.9g) "
                "(%.9g,%.9g)",
                c.source.left, c.source.top, c.source.right, c.source.bottom, c.width, c.height,
                c.quad.p0.x, c.quad.p0.y, c.quad.p1.x, c.quad.p1.y, c.quad.p2.x, c.quad.p2.y,
                c.quad.p3.x, c.quad.p3.y);
  return text;
}

// Quads whose edges land on every kind of fraction of a pixel, for a target of w x h.
std::vector<SpanCase> Cases(int32_t w, int32_t h, Numbers& numbers) {
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  // Right and bottom are the last column and row inside, hence w - 1 and h - 1; RunsHoldEveryCopy
  // hands them on unchanged as maxX and maxY.
  const RectI whole{0, 0, w - 1, h - 1};
  const RectF picture{0, 0, W - 1, H - 1};
  std::vector<SpanCase> cases;
  const auto add = [&](QuadF q, RectI source) { cases.push_back({q, source, w, h}); };
  for (int i = 0; i < 40; ++i) {
    // Scaled and moved by fractions: the edges fall between, on and near half pixels.
    const float left = numbers.Next(-W, W), top = numbers.Next(-H, H);
    const RectF r{left, top, left + numbers.Next(0, 2 * W), top + numbers.Next(0, 2 * H)};
    add(QuadFromRect(r), whole);
    // The same rectangle with left and right exchanged, so that source columns run against target
    // columns.
    add({{r.right, r.top}, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}}, whole);
    // Rounding down and adding 0.5 puts the edges on half pixels, the ties where a rounding
    // difference between the runs and the per-pixel arithmetic would show.
    add(QuadFromRect({std::floor(r.left) + 0.5f, std::floor(r.top) + 0.5f,
                      std::floor(r.right) + 0.5f, std::floor(r.bottom) + 0.5f}),
        whole);
  }
  // Odd steps pass over 0 and the edge-on positions at -12 and 12, but come within one step of
  // them on both sides.
  for (int n = -23; n <= 23; n += 2) {
    const float angle = FrameAngle(n, 24);
    add(Turned(picture, true, angle, RectCenter(picture)), whole);
    add(Turned(picture, false, angle, RectCenter(picture)), whole);
    // The pivot lies on the right edge at half height, so the quad swings about that edge instead
    // of its middle.
    add(Turned(picture, true, angle, {W - 1, (H - 1) * 0.5f}), whole);
    // A strip of the picture: the quad keeps fractional edges while the source is cut to whole
    // columns. For w = 23 the quad starts at 6.9 and the source at column 6.
    add(Turned({W * 0.3f, 0, W * 0.6f, H - 1}, true, angle, {W * 0.45f, H * 0.5f}),
        {w * 3 / 10, 0, w * 6 / 10, h - 1});
  }
  for (int i = 0; i < 60; ++i) {
    QuadF q;
    PointF* points[] = {&q.p0, &q.p1, &q.p2, &q.p3};
    // The four corners are drawn independently, up to one or two target sizes outside, so crossed
    // quads occur too; those that SetRectToQuad refuses pass without a scan.
    for (PointF* p : points) *p = {numbers.Next(-2 * W, 3 * W), numbers.Next(-2 * H, 3 * H)};
    add(q, whole);
    // An inner part of the picture as source, so that the limits differ from the picture's own:
    // for 64 x 40 it is columns 16 to 32 and rows 13 to 20.
    add(q, {w / 4, h / 3, w / 2, h / 2});
  }
  // Near the horizon, collapsed, tiny, huge and not numbers.
  add({{0, 0}, {W, 0}, {W * 0.52f, H * 0.01f}, {W * 0.48f, H * 0.01f}}, whole);
  // The first two corners coincide, which leaves a triangle.
  add({{W * 0.5f, 0}, {W * 0.5f, 0}, {W, H}, {0, H}}, whole);
  add(QuadFromRect({W * 0.5f, H * 0.5f, W * 0.5f + 0.2f, H * 0.5f + 0.2f}), whole);
  add(QuadFromRect({-1e30f, -1e30f, 1e30f, 1e30f}), whole);
  // Each edge is a finite float, but their distance of 6e38 is not: a width computed in float
  // becomes infinite.
  add(QuadFromRect({-3e38f, 0, 3e38f, H}), whole);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  add({{nan, 0}, {W, 0}, {W, H}, {0, H}}, whole);
  add(QuadFromRect(picture), {5, 5, 4, 4});  // an empty source
  return cases;
}

// Checks every row of the scan box; false after the first failure.
bool RunsHoldEveryCopy(const SpanCase& c, const uint32_t* source) {
  Homography h;
  if (!SetRectToQuad(h, c.quad,
                     {static_cast<float>(c.source.left), static_cast<float>(c.source.top),
                      static_cast<float>(c.source.right), static_cast<float>(c.source.bottom)})) {
    // Without a mapping there is nothing to scan, so a refused quad counts as passed.
    return true;
  }
  WarpJob job{};
  job.inverse = h.inverse;
  job.src = source;
  job.srcRowPixels = c.width;
  job.minX = c.source.left;
  job.maxX = c.source.right;
  job.minY = c.source.top;
  job.maxY = c.source.bottom;
  const RectI bounds = RoundRect(QuadBounds(c.quad));
  // The quad's rounded box is cut to the target. Once the box is known not to be empty, its limits
  // lie within the target and the later casts to int32_t lose nothing.
  const int64_t x0 = std::max<int64_t>(bounds.left, 0), y0 = std::max<int64_t>(bounds.top, 0);
  const int64_t x1 = std::min<int64_t>(bounds.right, c.width - 1);
  const int64_t y1 = std::min<int64_t>(bounds.bottom, c.height - 1);
  // The quad misses the target. This must come before the row loop, whose inRun size needs x0 <=
  // x1.
  if (x0 > x1 || y0 > y1) return true;
  const CopyableColumns copyable(job, static_cast<int32_t>(x0), static_cast<int32_t>(x1),
                                 static_cast<int32_t>(y0), static_cast<int32_t>(y1));
  for (int64_t y = y0; y <= y1; ++y) {
    const ColumnRuns runs = copyable.Runs(job, static_cast<int32_t>(y));
    int64_t next = x0;  // the first column a run may start at
    std::vector<bool> inRun(static_cast<size_t>(x1 - x0 + 1), false);
    for (int r = 0; r < runs.count; ++r) {
      if (runs.first[r] < next || runs.first[r] > runs.last[r] || runs.last[r] > x1) {
        ADD_FAILURE() << Describe(c) << "\nrow " << y << ": run " << runs.first[r] << ".."
                      << runs.last[r] << " out of order or outside " << x0 << ".." << x1;
        return false;
      }
      for (int64_t x = runs.first[r]; x <= runs.last[r]; ++x) inRun[x - x0] = true;
      // Runs must leave a gap of at least one column: after a run ending at 4 the next may start
      // at 6, while one starting at 5 should have been part of the first. The 64-bit 2 keeps the
      // sum from overflowing.
      next = runs.last[r] + int64_t{2};
    }
    for (int64_t x = x0; x <= x1; ++x) {
      if (inRun[x - x0]) continue;
      if (WarpSource(job, static_cast<int32_t>(x), static_cast<int32_t>(y)) != nullptr) {
        ADD_FAILURE() << Describe(c) << "\nrow " << y << ", column " << x
                      << " copies a pixel but lies outside every run";
        return false;
      }
    }
  }
  return true;
}

TEST(CopyableColumns, NoColumnOutsideTheRunsCopiesAPixel) {
  // One generator serves all sizes, so each size gets quads of its own; reordering the sizes
  // changes the cases.
  Numbers numbers;
  for (const auto& [w, h] : {std::pair{23, 17}, std::pair{64, 40}, std::pair{131, 7},
                             std::pair{7, 131}, std::pair{300, 200}}) {
    const std::vector<uint32_t> source(static_cast<size_t>(w) * h, 1);
    for (const SpanCase& c : Cases(w, h, numbers)) {
      // The failure is already recorded; stopping here keeps the report to a single case.
      if (!RunsHoldEveryCopy(c, source.data())) return;
    }
  }
}

// Where the mapping is the identity, each row must come back as one unbroken run, which the
// one-sided check above would not demand.
TEST(CopyableColumns, RunsCoverTheRowsOfAPictureAtItsOwnSize) {
  const int32_t w = 50, h = 20;
  const std::vector<uint32_t> source(static_cast<size_t>(w) * h, 1);
  Homography h2;
  ASSERT_TRUE(
      SetRectToQuad(h2, QuadFromRect({0, 0, w - 1.0f, h - 1.0f}), {0, 0, w - 1.0f, h - 1.0f}));
  WarpJob job{};
  job.inverse = h2.inverse;
  job.src = source.data();
  job.srcRowPixels = w;
  // minX and minY keep the zeros of the value-initialised job.
  job.maxX = w - 1;
  job.maxY = h - 1;
  const CopyableColumns copyable(job, 0, w - 1, 0, h - 1);
  for (int32_t y = 0; y < h; ++y) {
    const ColumnRuns runs = copyable.Runs(job, y);
    // An assertion, because the entries read below mean something only if there is a run.
    ASSERT_EQ(runs.count, 1);
    EXPECT_EQ(runs.first[0], 0);
    EXPECT_EQ(runs.last[0], w - 1);
  }
}

}  // namespace
