#include "effects/filter/Ripple.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/filter/RippleArithmetic.h"
#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

RippleState Created(int32_t width, int32_t height) {
  RippleState state;
  CreateRipple(state, width, height);
  return state;
}

int32_t At(const std::vector<int32_t>& heights, int32_t width, int32_t column, int32_t row) {
  return heights[static_cast<size_t>(row) * width + column];
}

// Heights spread over the whole 32-bit range, for checking that both paths wrap alike.
void FillWild(std::vector<int32_t>& heights, uint32_t seed) {
  for (int32_t& h : heights) {
    seed = seed * 1664525u + 1013904223u;
    h = WrapToInt32(seed);
  }
}

}  // namespace

TEST(Ripple, CreateSizesBothMapsFlat) {
  const RippleState state = Created(7, 5);
  EXPECT_EQ(state.width, 7);
  EXPECT_EQ(state.height, 5);
  EXPECT_EQ(state.toggle, 0);
  EXPECT_EQ(state.dampingShift, 6);
  EXPECT_EQ(state.heightsA, std::vector<int32_t>(35, 0));
  EXPECT_EQ(state.heightsB, std::vector<int32_t>(35, 0));
  EXPECT_TRUE(Created(0, 5).heightsA.empty());
}

TEST(Ripple, DropIsAParaboloidThatSparesTheOuterRing) {
  RippleState state = Created(20, 20);
  AddDrop(4, state, 10, 10);
  const std::vector<int32_t>& d = state.heightsA;
  EXPECT_EQ(At(d, 20, 10, 10), 800);
  EXPECT_EQ(At(d, 20, 11, 10), 750);  // (1 - 1/16) x 800
  EXPECT_EQ(At(d, 20, 8, 7), 150);    // d = 4 + 9: (1 - 13/16) x 800
  EXPECT_EQ(At(d, 20, 14, 10), 0);    // distance 4 is outside
  EXPECT_EQ(At(d, 20, 6, 10), 0);     // offset -4: d = 16, not below 16
  EXPECT_TRUE(
      std::all_of(state.heightsB.begin(), state.heightsB.end(), [](int32_t h) { return h == 0; }));

  RippleState corner = Created(6, 6);
  AddDrop(5, corner, 0, 0);
  for (int32_t i = 0; i < 6; ++i) {
    EXPECT_EQ(At(corner.heightsA, 6, i, 0), 0);
    EXPECT_EQ(At(corner.heightsA, 6, 0, i), 0);
  }
  EXPECT_EQ(At(corner.heightsA, 6, 1, 1), 736);  // (1 - 2/25) x 800
  AddDrop(0, corner, 3, 3);
  AddDrop(-2, corner, 3, 3);
}

// The drop, entry by entry from its definition, against AddDrop on surfaces of other heights:
// centred, clipped on every side, off the map, and bigger than the map.
TEST(Ripple, DropAddsItsDefinitionToEveryEntryItCovers) {
  const struct {
    int32_t width, height, radius, x, y;
  } drops[] = {{40, 30, 15, 20, 15}, {31, 17, 8, 15, 8}, {50, 20, 12, 3, 17}, {25, 25, 6, 24, 0},
               {20, 12, 30, 10, 6},  {16, 16, 4, -9, 5}, {9, 7, 1, 4, 3},     {64, 64, 32, 32, 32}};
  for (const auto& drop : drops) {
    SCOPED_TRACE(testing::Message() << drop.width << " x " << drop.height << ", radius "
                                    << drop.radius << " at " << drop.x << ", " << drop.y);
    RippleState state = Created(drop.width, drop.height);
    FillWild(state.heightsA, 7);
    std::vector<int32_t> expected = state.heightsA;
    const int64_t r = drop.radius;
    for (int64_t i = -r; i < r; ++i) {
      for (int64_t j = -r; j < r; ++j) {
        const int64_t row = drop.y + i, column = drop.x + j, d = i * i + j * j;
        if (row < 1 || row > drop.height - 2 || column < 1 || column > drop.width - 2) continue;
        if (d >= r * r) continue;
        int32_t& entry = expected[static_cast<size_t>(row * drop.width + column)];
        entry = WrapToInt32(static_cast<uint32_t>(entry) +
                            static_cast<uint32_t>(TruncToInt(
                                (1 - static_cast<double>(d) / static_cast<double>(r * r)) * 800)));
      }
    }
    AddDrop(drop.radius, state, drop.x, drop.y);
    EXPECT_EQ(state.heightsA, expected);
  }
}

TEST(Ripple, PropagationAveragesNeighboursWithDamping) {
  // S holds a bump at the centre of a 5 x 5 map; D holds 7 everywhere (toggle 0: D is A).
  RippleState state = Created(5, 5);
  state.heightsA.assign(25, 7);
  state.heightsB[12] = 400;
  PropagateRipple(6, state, 0);
  // Neighbours of the bump: (400 >> 2) - 7 = 93, minus 93 >> 6 = 1: 92. The centre itself:
  // (0 >> 2) - 7 = -7, minus (-7 >> 6) = -1: -6.
  const std::vector<int32_t> expected = {7, 7,  7,  7,  7,  //
                                         7, 92, 92, 92, 7,  //
                                         7, 92, -6, 92, 7,  //
                                         7, 92, 92, 92, 7,  //
                                         7, 7,  7,  7,  7};
  EXPECT_EQ(state.heightsA, expected);

  // Shifts are arithmetic: a trough of -400 gives -100 - (-100 >> 6) = -98.
  RippleState edge = Created(3, 3);
  edge.heightsA[0] = -400;  // a corner neighbour of the only interior entry
  PropagateRipple(6, edge, 1);
  EXPECT_EQ(edge.heightsB[4], -98);
}

TEST(Ripple, FlatSurfaceDrawsRowsAboveTheLastFromThemselves) {
  const int32_t width = 6, height = 4;
  const RippleState state = Created(width, height);
  const Picture source = CodedPicture(width, height, 200);
  Picture target(source.size(), 0x11111111u);
  RenderRipple(state, source.data(), target.data());
  for (size_t i = 0; i < target.size(); ++i) {
    // Index 0 has source index 0 and the last row is never drawn.
    const bool drawn = i > 0 && i < static_cast<size_t>(width) * (height - 1);
    EXPECT_EQ(target[i], drawn ? source[i] : 0x11111111u) << i;
  }
}

TEST(Ripple, SlopeDisplacesAndShades) {
  const int32_t width = 8, height = 4;
  RippleState state = Created(width, height);
  state.heightsA[9] = 16;  // column 1, row 1
  Picture source(32);
  for (size_t i = 0; i < source.size(); ++i) source[i] = 0x80404040u + static_cast<uint32_t>(i);
  Picture target(source.size(), 0x11111111u);
  RenderRipple(state, source.data(), target.data());
  // Pixel 9: dx = dy = 16, so source 9 + 2 x 8 + 2 = 27, colour darkened by 16.
  EXPECT_EQ(target[9], source[27] - 0x00101010u);
  // Pixel 8: dx = -16, so source 8 - 2 = 6, every byte lightened by 16.
  EXPECT_EQ(target[8], source[6] + 0x10101010u);
  // Pixel 1: dy = -16, so source 1 - 16 is outside and the target keeps its pixel.
  EXPECT_EQ(target[1], 0x11111111u);
}

TEST(Ripple, ShadingSaturatesEachByte) {
  // dx = 300: colour down by 44 (stopping at 0), alpha down by 1.
  EXPECT_EQ(ShadePixel(0x80FF2010u, 300), 0x7FD30000u);
  EXPECT_EQ(ShadePixel(0x80FF2010u, 0), 0x80FF2010u);
  // dx = -20: all four bytes up by 20, stopping at 255.
  EXPECT_EQ(ShadePixel(0xF0FF2010u, -20), 0xFFFF3424u);
  // dx = -256: the low byte of 256 is 0.
  EXPECT_EQ(ShadePixel(0x01020304u, -256), 0x01020304u);
}

TEST(Ripple, StepRendersThenPropagatesThenToggles) {
  RippleState state = Created(9, 9);
  AddDrop(4, state, 4, 4);
  const Picture source = CodedPicture(9, 9);
  Picture target(source.size(), 0);
  RippleState expected = state;
  Picture expectedTarget = target;
  RenderRipple(expected, source.data(), expectedTarget.data());
  PropagateRipple(6, expected, 0);
  StepRipple(state, source.data(), target.data());
  EXPECT_EQ(state.toggle, 1);
  EXPECT_EQ(state.heightsA, expected.heightsA);
  EXPECT_EQ(target, expectedTarget);
}

// The fast paths give the plain maps and pixels on every width up to 67 and several heights,
// through a drop and a dozen steps (and on heights spread over the whole 32-bit range, where
// arithmetic wraps and displacements leave the picture), under every vector level; they
// write only the target.
TEST(Ripple, FastPathsMatchPlainPaths) {
  for (const VectorCode& code : kVectorCodes) {
    SCOPED_TRACE(code.name);
    const ScopedVectorCode vectors(code);
    for (int32_t height : {1, 2, 3, 17, 40}) {
      for (int32_t width = 1; width <= 67; ++width) {
        for (bool wild : {false, true}) {
          SCOPED_TRACE(testing::Message() << width << " x " << height << (wild ? " wild" : ""));
          RippleState plain = Created(width, height);
          if (wild) {
            FillWild(plain.heightsA, static_cast<uint32_t>(width * 131 + height));
            FillWild(plain.heightsB, static_cast<uint32_t>(width * 7 + height * 3));
          } else {
            AddDrop(std::min(width / 2, height / 2), plain, width / 2, height / 2);
          }
          RippleState fast = plain;
          const Picture source = VariedPicture(width, height);
          GuardedBuffer plainTarget(source.size(), 0x5A5A5A5Au),
              fastTarget(source.size(), 0x5A5A5A5Au);
          for (int step = 0; step < 12; ++step) {
            SCOPED_TRACE(step);
            RenderRipplePlain(plain, source.data(), plainTarget.data());
            RenderRippleFast(fast, source.data(), fastTarget.data());
            ASSERT_EQ(FirstDifference(fastTarget.Contents(), plainTarget.Contents(), width), "");
            ASSERT_TRUE(fastTarget.GuardsIntact());
            PropagateRipplePlain(plain.dampingShift, plain, plain.toggle);
            PropagateRippleFast(fast.dampingShift, fast, fast.toggle);
            ASSERT_EQ(fast.heightsA, plain.heightsA);
            ASSERT_EQ(fast.heightsB, plain.heightsB);
            plain.toggle = fast.toggle = 1 - plain.toggle;
          }
        }
      }
    }
  }
}

// The steps within the box of one drop give the whole-map steps' pictures and maps, step after
// step, plain and fast: centred drops of every kind of picture, thin ones, and drops that reach
// past the interior on some sides or lie entirely outside it. With an alpha factor, the pictures
// are the whole-map steps' with every alpha then scaled, each pixel once, pixel 0 and the last
// row too.
TEST(Ripple, StepsInTheDropsBoxMatchWholeMapSteps) {
  const struct {
    int32_t width, height, radius, x, y;
  } drops[] = {{40, 30, 15, 20, 15}, {31, 17, 8, 15, 8},  {64, 64, 32, 32, 32}, {1, 9, 0, 0, 4},
               {9, 1, 0, 4, 0},      {2, 2, 1, 1, 1},     {3, 5, 1, 1, 2},      {50, 20, 12, 3, 17},
               {25, 25, 6, 24, 0},   {20, 12, 30, 10, 6}, {16, 16, 4, -9, 5}};
  for (bool fast : {false, true}) {
    const ScopedFastPaths paths(fast);
    for (const auto& drop : drops) {
      for (const int32_t factor : {kRippleAlphaKept, 40000}) {
        SCOPED_TRACE(testing::Message()
                     << (fast ? "fast " : "plain ") << drop.width << " x " << drop.height
                     << ", radius " << drop.radius << ", factor " << factor);
        const Picture source = VariedPicture(drop.width, drop.height);
        RippleState whole = Created(drop.width, drop.height), boxed = whole;
        AddDrop(drop.radius, whole, drop.x, drop.y);
        AddDrop(drop.radius, boxed, drop.x, drop.y);
        RippleBox box = DropBox(boxed, drop.radius, drop.x, drop.y);
        Picture wholeTarget = CodedPicture(drop.width, drop.height, 3), boxedTarget = wholeTarget;
        for (int step = 0; step < 60; ++step) {
          StepRipple(whole, source.data(), wholeTarget.data());
          ScaleAlphaPixels(wholeTarget.data(), wholeTarget.size(), factor);
          StepRippleInBox(boxed, box, source.data(), boxedTarget.data(), factor);
          ASSERT_EQ(FirstDifference(boxedTarget, wholeTarget, drop.width), "") << "step " << step;
          ASSERT_EQ(boxed.heightsA, whole.heightsA) << "step " << step;
          ASSERT_EQ(boxed.heightsB, whole.heightsB) << "step " << step;
          ASSERT_EQ(boxed.toggle, whole.toggle);
        }
      }
    }
  }
}

// Through a flat surface every pixel of the rows above the last but pixel 0 takes its source,
// as RenderRipple draws it; the propagation in the box alone flips the toggle like a step.
TEST(Ripple, FlatRenderAndBoxedPropagationMatchTheWholeMapOnes) {
  const int32_t width = 13, height = 9;
  const Picture source = VariedPicture(width, height);
  RippleState state = Created(width, height);
  Picture flat = CodedPicture(width, height, 5), rendered = flat;
  RenderFlatRipple(state, source.data(), flat.data());
  RenderRipple(state, source.data(), rendered.data());
  EXPECT_EQ(FirstDifference(flat, rendered, width), "");
  RippleState whole = state;
  AddDrop(4, state, 6, 4);
  AddDrop(4, whole, 6, 4);
  RippleBox box = DropBox(state, 4, 6, 4);
  PropagateRippleInBox(state, box);
  PropagateRipple(whole.dampingShift, whole, whole.toggle);
  whole.toggle = 1 - whole.toggle;
  EXPECT_EQ(state.heightsA, whole.heightsA);
  EXPECT_EQ(state.toggle, whole.toggle);
  EXPECT_EQ(box.firstRow, 1);
  EXPECT_EQ(box.endRow, 8);
  EXPECT_EQ(box.firstColumn, 1);
  EXPECT_EQ(box.endColumn, 11);
}
