// Scatter (63): four quarters sliding diagonally apart or together.
#include "effects/spatial/CScatterEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/BlockFrames.h"
#include "support/PieceFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kScatter = 63;

// The using-declarations make these inherited members public, so a test can read the values Init
// computed without playing any frames.
class ScatterProbe : public CScatterEffect {
 public:
  using CScatterEffect::frameCount;
  using CScatterEffect::patchOffsetX;
  using CScatterEffect::patchOffsetY;
};

// The braces value-initialise the item, so the fields not set here don't hold indeterminate values
// when Init reads them.
AnimationItem ItemOf(int32_t width, int32_t height) {
  AnimationItem item{};
  item.param.width = width;
  item.param.height = height;
  item.param.type = kScatter;
  return item;
}

// sx and sy are magnitudes in whole pixels; the tests add the sign for each quarter.
struct StepCase {
  int32_t width, height;
  int32_t sx, sy;
  const char* why;
};

// The column step derives from the unrounded row step, and both then drop their fraction. At 100 x
// 40, 2.5 x 3.33 gives 8, where 2.5 x 3 would give only 7. At 100 x 11 the row step 0.92 becomes
// 0, yet the column step is still 8.
const StepCase kSteps[] = {
    {100, 40, 8, 3, "H / 12 = 3.33 rows, (W / H) x that = 8.33 columns"},
    {100, 11, 8, 0, "lower than 12 rows: the quarters keep their rows"},
    {11, 40, 0, 3, "the column step below 1: the quarters keep their columns"},
    {1, 1, 0, 0, "a single pixel"},
    {0, 0, 0, 0, "an empty picture has no step"},
};

TEST(CScatterEffect, InitTakesAStepOfAboutATwelfthTowardEachCorner) {
  for (const StepCase& c : kSteps) {
    SCOPED_TRACE(c.why);
    ScatterProbe probe;
    probe.Init(ItemOf(c.width, c.height));
    EXPECT_EQ(probe.frameCount, 6);
    // Quarters run top left, top right, bottom left, bottom right, so even indices move left and
    // the first two move up.
    const int32_t wantX[4] = {-c.sx, c.sx, -c.sx, c.sx}, wantY[4] = {-c.sy, -c.sy, c.sy, c.sy};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(probe.patchOffsetX[i], wantX[i]) << "quarter " << i;
      EXPECT_EQ(probe.patchOffsetY[i], wantY[i]) << "quarter " << i;
    }
  }
}

// The four quarters moved by s steps of (sx, sy) toward their corners, on a zero target.
Picture ScatteredFrame(const Picture& picture, int32_t width, int32_t height, int32_t sx,
                       int32_t sy, int32_t s) {
  // Integer halves leave the extra column or row of an odd size to the right or bottom quarters:
  // 11 rows split into 0 to 4 and 5 to 10.
  const int32_t mc = width / 2, mr = height / 2;
  return FrameOfRegions(picture, width, height,
                        {{0, 0, mc, mr, -sx * s, -sy * s},
                         {mc, 0, width, mr, sx * s, -sy * s},
                         {0, mr, mc, height, -sx * s, sy * s},
                         {mc, mr, width, height, sx * s, sy * s}});
}

TEST(CScatterEffect, EveryFrameShowsTheQuartersMovedByWholeSteps) {
  for (const StepCase& c : kSteps) {
    // A quarter one pixel wide or high maps degenerately and draws nothing.
    if (c.width <= 1 || c.height <= 1) continue;
    for (const int show : {1, 0}) {
      SCOPED_TRACE(std::string(c.why) + (show ? ", in" : ", out"));
      const Picture picture = CodedPicture(c.width, c.height);
      const PlayedAnimation played = PlayAnimation(kScatter, c.width, c.height, show, picture);
      // A fatal assertion, because the loop below indexes six frames.
      ASSERT_EQ(played.frames.size(), 6u);
      EXPECT_TRUE(played.guardsIntact);
      for (int32_t k = 1; k <= 6; ++k) {
        // Coming in counts down from five steps to none, so frame 6 is the picture itself. Going
        // out counts from one to six, so its first frame has already moved.
        const int32_t steps = show ? 6 - k : k;
        EXPECT_TRUE(SameFrame(played.frames[k - 1],
                              ScatteredFrame(picture, c.width, c.height, c.sx, c.sy, steps),
                              c.width))
            << "frame " << k;
      }
    }
  }
}

// Rectangles are in target coordinates before clipping and may lie partly outside. Five steps of
// (8, 3) move quarter 0 by (-40, -15), taking columns 0 to 49 to -40 to 9.
struct PlacedQuarter {
  int show;
  uint32_t frame;
  int32_t left, top, right, bottom;  // where the quarter lands, last column and row inside
  int32_t sourceLeft, sourceTop;     // the quarter's first pixel
};

// 100 x 40: quarters of 50 x 20 pixels.
const PlacedQuarter kPlaced[] = {
    {1, 1, -40, -15, 9, 4, 0, 0},     // quarter 0, five steps out
    {1, 1, 90, 35, 139, 54, 50, 20},  // quarter 3, five steps out
    {0, 1, -8, -3, 41, 16, 0, 0},     // quarter 0, one step out
    {0, 6, -48, -18, 1, 1, 0, 0},     // quarter 0, six steps: a 2 x 2 corner is left
};

// Checks against literal rectangles instead of ScatteredFrame, so an error in that helper can't
// hide here.
TEST(CScatterEffect, QuartersLandOnTheirWorkedRectangles) {
  constexpr int32_t kWidth = 100, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  for (const PlacedQuarter& q : kPlaced) {
    SCOPED_TRACE(std::string(q.show ? "in" : "out") + ", frame " + std::to_string(q.frame));
    const PlayedAnimation played = PlayAnimation(kScatter, kWidth, kHeight, q.show, picture);
    ASSERT_EQ(played.frames.size(), 6u);
    const Picture& frame = played.frames[q.frame - 1];
    // Clamping to the target keeps the index inside the frame; only the visible part of a quarter
    // is compared.
    for (int32_t row = std::max(q.top, 0); row <= std::min(q.bottom, kHeight - 1); ++row) {
      for (int32_t column = std::max(q.left, 0); column <= std::min(q.right, kWidth - 1);
           ++column) {
        const uint32_t pixel = frame[static_cast<size_t>(row) * kWidth + column];
        // Subtracting the unclamped left edge accounts for the clipped columns: with left at -40,
        // target column 0 must show source column 40.
        ASSERT_EQ(CodedColumn(pixel), q.sourceLeft + column - q.left)
            << "target (" << column << ", " << row << ") holds " << DescribePixel(pixel);
        ASSERT_EQ(CodedRow(pixel), q.sourceTop + row - q.top)
            << "target (" << column << ", " << row << ") holds " << DescribePixel(pixel);
      }
    }
  }
}

}  // namespace
