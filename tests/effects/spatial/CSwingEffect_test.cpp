// Swing (27): the picture swung about its last column, its bounding block placed on column 0.
#include "effects/spatial/CSwingEffect.h"

#include <gtest/gtest.h>

#include "support/BlockFrames.h"
#include "support/PieceFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kSwing = 27;
constexpr int32_t kWidth = 100, kHeight = 40;

struct SwingFrame {
  int32_t blockWidth;  // 100 minus the column of the projected far edge
  int32_t farTop, farBottom;
};

// Coming in, frames 1 to 12 at 100 x 40.
const SwingFrame kComingIn[12] = {
    {13, 2, 37}, {24, 2, 37}, {36, 2, 37}, {47, 2, 37}, {57, 1, 38}, {66, 1, 38},
    {75, 1, 38}, {83, 1, 38}, {89, 1, 38}, {94, 0, 39}, {98, 0, 39}, {100, 0, 39},
};

TEST(CSwingEffect, ComingInTheBlockGrowsFromColumnZeroWithTheHingeOnItsLastColumn) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kSwing, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const SwingFrame& want = kComingIn[i];
    const Picture& frame = played.frames[i];
    EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, want.blockWidth - 1, 0, kHeight - 1,
                                        kWidth - 1));
    EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, 0, want.farTop, want.farBottom, 0));
    EXPECT_TRUE(ZeroFromColumn(frame, kWidth, kHeight, want.blockWidth));
  }
  EXPECT_TRUE(SameFrame(played.frames[11], picture, kWidth));
}

TEST(CSwingEffect, GoingOutRetracesComingInAndEndsEmpty) {
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation in = PlayAnimation(kSwing, kWidth, kHeight, 1, picture);
  const PlayedAnimation out = PlayAnimation(kSwing, kWidth, kHeight, 0, picture);
  ASSERT_EQ(in.frames.size(), 12u);
  ASSERT_EQ(out.frames.size(), 12u);
  for (size_t k = 1; k <= 11; ++k) {
    EXPECT_TRUE(SameFrame(out.frames[k - 1], in.frames[12 - k], kWidth))
        << "out frame " << k << " against in frame " << 13 - k;
  }
  EXPECT_TRUE(SameFrame(out.frames[11], Picture(picture.size(), 0), kWidth));
}

TEST(CSwingEffect, ABlockTallerThanTheTargetIsClippedToIt) {
  // 16777219 rounds up to the float 16777220: the last row of a picture of that many rows
  // projects one row beyond the target, so the panel's block is H + 1 rows high.
  constexpr int32_t kTallHeight = 16777220;
  const Picture snapshot(kTallHeight, 0xFF000000u);
  GuardedBuffer target(kTallHeight);
  AnimationItem item{};
  item.param.width = 1;
  item.param.height = kTallHeight;
  item.param.pixels = target.data();
  item.param.type = kSwing;
  item.param.show = 0;
  item.snapshot = const_cast<uint32_t*>(snapshot.data());
  item.frame = 1;
  CSwingEffect swing;
  swing.Init(item);
  swing.DrawFrame(item);
  EXPECT_TRUE(target.GuardsIntact());
  EXPECT_EQ(item.finished, 0);
}

}  // namespace
