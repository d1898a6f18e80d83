/*
 * Checks the warp of a picture onto a quad from the bottom up: the line and crossing predicates,
 * the test for drawable quads, the matrices, then whole warps. In the warps a coded picture, whose
 * pixels tell their source position, goes into a guarded buffer preset to one value, with another
 * value as fill. Each target pixel thus shows whether it was copied, and from where, filled or
 * left alone, and the guards show writes outside the buffer. A result of 0 stands for a refused
 * quad; a warp that merely has nothing to copy still returns 1.
 */
#include "projection/Warp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Fill and old content differ, so that a filled pixel can be told from one never written.
constexpr uint32_t kFill = 0x12345678u;
constexpr uint32_t kOld = 0xA5A5A5A5u;

// A W x H coded picture warped into a W x H target fenced by guard bands.
struct WarpFixture {
  int32_t width, height;
  Picture source;
  GuardedBuffer target;

  WarpFixture(int32_t w, int32_t h)
      : width(w), height(h), source(CodedPicture(w, h)), target(static_cast<size_t>(w) * h, kOld) {}

  int Warp(const QuadF& quad, int fill) {
    // The two rectangles count differently: the source's right and bottom are the last pixels
    // inside, the target's lie one past them. For 40 x 30 they are (0, 0, 39, 29) and (0, 0, 40,
    // 30).
    return WarpToQuad(quad, {0, 0, width - 1, height - 1}, source.data(), {0, 0, width, height},
                      target.data(), kFill, fill);
  }
  uint32_t At(int32_t x, int32_t y) const {
    return target.data()[static_cast<size_t>(y) * width + x];
  }
};

// The tolerance applies to the cross product k, not to the distance, so it depends on the
// segment's length: with length 10 a point 0.00005 away gives 0.0005 and counts as on the line.
TEST(WarpQuadTest, SideOfLineHasAnAbsoluteTolerance) {
  const Segment s{{0, 0}, {10, 0}};
  EXPECT_EQ(SideOfLine(s, {5, 1}), 1);
  EXPECT_EQ(SideOfLine(s, {5, -1}), -1);
  EXPECT_EQ(SideOfLine(s, {5, 0.00005f}), 0);  // k = 0.0005
  EXPECT_EQ(SideOfLine(s, {5, 0.0002f}), 1);   // k = 0.002
}

TEST(WarpQuadTest, SegmentsCrossOnlyWhenBothStraddle) {
  const Segment horizontal{{0, 0}, {10, 0}};
  // A segment is a start and a direction: this one runs from (5, -5) to (5, 5).
  EXPECT_TRUE(SegmentsCross(horizontal, {{5, -5}, {0, 10}}));
  EXPECT_FALSE(SegmentsCross(horizontal, {{5, 0}, {0, 10}}));    // touching
  EXPECT_FALSE(SegmentsCross(horizontal, {{15, -5}, {0, 10}}));  // beyond the end
  EXPECT_FALSE(SegmentsCross(horizontal, {{2, 0}, {3, 0}}));     // collinear
  // Segments without length have no sides to straddle, so they cross nothing.
  EXPECT_FALSE(SegmentsCross({{1, 1}, {0, 0}}, {{1, 1}, {0, 0}}));
  // The second point lies on the line itself, which counts as the same side.
  EXPECT_TRUE(SameSideOrOn(horizontal, {1, 1}, {2, 0}));
  EXPECT_FALSE(SameSideOrOn(horizontal, {1, 1}, {2, -1}));
}

// Only crossing edges make a quad undrawable. Collapsed quads pass here, and the warp copies
// nothing for them. In the folded case the edge from p2 to p3 cuts p0p1 near x = 6.4.
TEST(WarpQuadTest, DrawableQuads) {
  const struct {
    const char* what;
    QuadF quad;
    bool drawable;
  } cases[] = {
      {"convex", {{0, 0}, {9, 0}, {9, 9}, {0, 9}}, true},
      {"mirrored", {{9, 0}, {0, 0}, {0, 9}, {9, 9}}, true},
      {"bow-tie", {{9, 0}, {0, 0}, {9, 9}, {0, 9}}, false},
      {"other bow-tie", {{0, 0}, {9, 9}, {9, 0}, {0, 9}}, false},
      {"folded: p2 and p3 straddle p0p1", {{0, 0}, {9, 0}, {9, 9}, {5, -5}}, false},
      {"collapsed onto a line", {{0, 0}, {9, 0}, {9, 0}, {0, 0}}, true},
      {"one point", {{3, 3}, {3, 3}, {3, 3}, {3, 3}}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsDrawableQuad(c.quad), c.drawable);
  }
}

TEST(WarpQuadTest, InverseIsTheAdjugateInRowVectorLayout) {
  Homography h;
  const float forward[9] = {2, 4, 5, 0, 3, 7, 1, 0, 1};
  std::copy(forward, forward + 9, h.forward);
  ComputeInverse(h);
  // The adjugate is not divided by the determinant, 19 here, since a common factor cancels in the
  // perspective division. It stands transposed for row vectors, with a zero third row for z: the
  // first row 3, 7, -3 holds the cofactors of 2, 4, 5.
  const float expected[16] = {3, 7, -3, 0, -4, -3, 4, 0, 0, 0, 0, 0, 13, -14, 6, 0};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(h.inverse.m[i], expected[i]) << "m" << i;
}

TEST(WarpQuadTest, RectToTrapezoidHasUnitUAndVOfFourFifths) {
  Homography h;
  ASSERT_TRUE(SetRectToQuad(h, {{10, 0}, {90, 0}, {100, 99}, {0, 99}}, {0, 0, 99, 99}));
  // g = (u - 1) / 99 and h = (v - u) / 99.
  EXPECT_EQ(h.forward[6], 0.0f);
  // The top edge is 80 long and the bottom one 100, so v = 0.8 and h is about -0.00202. The
  // comparison is exact, so the expected value must also round v to float before the division in
  // double.
  EXPECT_EQ(h.forward[7], static_cast<float>((static_cast<double>(0.8f) - 1.0) / 99.0));
  EXPECT_EQ(h.forward[2], 10.0f);  // (0, 0) goes to (10, 0)
  EXPECT_EQ(h.forward[8], 1.0f);
}

TEST(WarpQuadTest, RectToQuadRefusesABowTieAndKeepsTheMatrix) {
  Homography h;
  // A marker that shows whether the refused call wrote to the matrix.
  h.forward[0] = 42;
  EXPECT_FALSE(SetRectToQuad(h, {{9, 0}, {0, 0}, {9, 9}, {0, 9}}, {0, 0, 9, 9}));
  EXPECT_EQ(h.forward[0], 42.0f);
}

TEST(WarpQuadTest, PictureRectCopiesThePicture) {
  for (const int fill : {0, 1}) {
    WarpFixture f(37, 23);
    // Corners name the outermost pixels, so a picture 37 wide ends at 36. The quad covers the
    // whole target, and both fill settings must give the same result.
    EXPECT_EQ(f.Warp(QuadFromRect({0, 0, 36, 22}), fill), 1);
    EXPECT_EQ(f.target.Contents(), f.source);
    EXPECT_TRUE(f.target.GuardsIntact());
  }
}

TEST(WarpQuadTest, ExchangedColumnsMirrorThePicture) {
  WarpFixture f(40, 30);
  ASSERT_EQ(f.Warp({{39, 0}, {0, 0}, {0, 29}, {39, 29}}, 1), 1);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      ASSERT_EQ(f.At(x, y), CodedPixel(39 - x, y))
          << "target (" << x << "," << y << ") holds " << DescribePixel(f.At(x, y));
    }
  }
}

TEST(WarpQuadTest, BowTieIsRefusedAndTheTargetKeptEvenWithFill) {
  WarpFixture f(40, 30);
  // The refusal has to come before the fill, or the old content would be lost.
  EXPECT_EQ(f.Warp({{39, 0}, {0, 0}, {39, 29}, {0, 29}}, 1), 0);
  EXPECT_EQ(f.target.Contents(), Picture(40 * 30, kOld));
}

TEST(WarpQuadTest, QuadOutsideTheTargetOnlyFills) {
  WarpFixture f(20, 10);
  const QuadF outside{{30, 2}, {50, 2}, {50, 8}, {30, 8}};
  // The call without fill must come first: both use one target, and the fill would hide whether
  // the old content had been kept.
  EXPECT_EQ(f.Warp(outside, 0), 1);
  EXPECT_EQ(f.target.Contents(), Picture(200, kOld));
  EXPECT_EQ(f.Warp(outside, 1), 1);
  EXPECT_EQ(f.target.Contents(), Picture(200, kFill));
  EXPECT_TRUE(f.target.GuardsIntact());
}

TEST(WarpQuadTest, QuadHalfOutsideIsClipped) {
  // Twice the picture's size, shifted up and left: every target pixel shows the source.
  WarpFixture f(30, 20);
  // The source position is ((x + 29) / 2, (y + 19) / 2), so the visible part starts in the middle
  // of the picture.
  ASSERT_EQ(f.Warp({{-29, -19}, {29, -19}, {29, 19}, {-29, 19}}, 0), 1);
  EXPECT_TRUE(f.target.GuardsIntact());
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 30; ++x) ASSERT_NE(f.At(x, y), kOld) << x << "," << y;
  }
  // Target (29, 19) is the source's last pixel; (0, 0) maps to (14.5, 9.5), halves to even.
  EXPECT_EQ(f.At(29, 19), CodedPixel(29, 19)) << DescribePixel(f.At(29, 19));
  EXPECT_EQ(f.At(0, 0), CodedPixel(14, 10)) << DescribePixel(f.At(0, 0));
}

TEST(WarpQuadTest, ShrunkQuadLeavesTheRestFilled) {
  WarpFixture f(40, 40);
  ASSERT_EQ(f.Warp(QuadFromRect({10, 10, 29, 29}), 1), 1);
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const bool inside = x >= 10 && x <= 29 && y >= 10 && y <= 29;
      if (!inside) {
        ASSERT_EQ(f.At(x, y), kFill) << x << "," << y;
      }
    }
  }
  // The 40 source pixels shrink onto 20, with source x = (x - 10) * 39 / 19. At the corners this
  // is exact, 10 giving 0 and 29 giving 39, so no rounding enters these checks.
  EXPECT_EQ(f.At(10, 10), CodedPixel(0, 0));
  EXPECT_EQ(f.At(29, 29), CodedPixel(39, 39));
  EXPECT_EQ(f.At(29, 10), CodedPixel(39, 0));
  EXPECT_EQ(f.At(10, 29), CodedPixel(0, 39));
}

TEST(WarpQuadTest, PerspectiveNotBilinear) {
  WarpFixture f(100, 100);
  ASSERT_EQ(f.Warp({{10, 0}, {90, 0}, {100, 99}, {0, 99}}, 1), 1);
  // The source row is y / (0.8 + 0.2 y / 99): 25 gives 29.4, so row 29, where a bilinear mapping
  // would stay at 25. Row 49 gives 54.5 and is taken from 55.
  EXPECT_EQ(f.At(30, 25), CodedPixel(26, 29)) << DescribePixel(f.At(30, 25));
  EXPECT_EQ(f.At(30, 49), CodedPixel(27, 55)) << DescribePixel(f.At(30, 49));
}

TEST(WarpQuadTest, CollapsedQuadFillsAndCopiesNothing) {
  WarpFixture f(20, 10);
  // The quad still touches column 0, but its mapping cannot be inverted, so that column is filled
  // like the rest.
  EXPECT_EQ(f.Warp({{0, 0}, {0, 0}, {0, 9}, {0, 9}}, 1), 1);
  EXPECT_EQ(f.target.Contents(), Picture(200, kFill));
  // A source one pixel wide has a degenerate mapping as well.
  const Picture column = CodedPicture(1, 10);
  GuardedBuffer target(200, kOld);
  EXPECT_EQ(WarpToQuad(QuadFromRect({0, 0, 19, 9}), {0, 0, 0, 9}, column.data(), {0, 0, 20, 10},
                       target.data(), 0, 0),
            1);
  EXPECT_EQ(target.Contents(), Picture(200, kOld));
}

TEST(WarpQuadTest, EmptyTargetAndSourceWriteNothing) {
  GuardedBuffer target(0);
  const Picture source = CodedPicture(4, 4);
  EXPECT_EQ(WarpToQuad(QuadFromRect({0, 0, 3, 3}), {0, 0, 3, 3}, source.data(), {0, 0, 0, 0},
                       target.data(), kFill, 1),
            1);
  EXPECT_TRUE(target.GuardsIntact());
  GuardedBuffer wide(16, kOld);
  // With right and bottom at -1 the source is empty, so its null pointer must not be read; without
  // fill the target stays as it was.
  EXPECT_EQ(WarpToQuad(QuadFromRect({0, 0, 3, 3}), {0, 0, -1, -1}, nullptr, {0, 0, 4, 4},
                       wide.data(), kFill, 0),
            1);
  EXPECT_EQ(wide.Contents(), Picture(16, kOld));
}

TEST(WarpQuadTest, RegionWarpCopiesTheRegion) {
  const Picture source = CodedPicture(100, 100);
  GuardedBuffer target(50 * 50, kOld);
  // The row length of 100 belongs to the whole picture, and the source pointer is the picture's
  // start, not the region's. The region's limits are inclusive: 50 to 99 is 50 pixels.
  ASSERT_EQ(WarpRegionToQuad(QuadFromRect({0, 0, 49, 49}), source.data(), 100, {50, 50, 99, 99},
                             {0, 0, 50, 50}, target.data(), kFill, 1),
            1);
  EXPECT_TRUE(target.GuardsIntact());
  for (int32_t y = 0; y < 50; ++y) {
    for (int32_t x = 0; x < 50; ++x) {
      const uint32_t pixel = target.data()[y * 50 + x];
      ASSERT_EQ(pixel, CodedPixel(50 + x, 50 + y))
          << "target (" << x << "," << y << ") holds " << DescribePixel(pixel);
    }
  }
}

TEST(WarpQuadTest, DestinationRectangleOffsetAddressesItsOwnBuffer) {
  // The destination buffer holds only the rectangle (10, 20) to (30, 30).
  WarpFixture f(20, 10);
  GuardedBuffer target(20 * 10, kOld);
  // Quad and rectangle share one coordinate system, while the buffer starts at the rectangle's
  // corner: pixel (10, 20) is element 0.
  ASSERT_EQ(WarpToQuad(QuadFromRect({10, 20, 29, 29}), {0, 0, 19, 9}, f.source.data(),
                       {10, 20, 30, 30}, target.data(), kFill, 1),
            1);
  EXPECT_EQ(target.Contents(), f.source);
  EXPECT_TRUE(target.GuardsIntact());
}

}  // namespace
