// Funnel (28): the picture poured through a funnel whose spout lies on column 0.
#include <gtest/gtest.h>

#include <string>

#include "support/BlockFrames.h"
#include "support/PieceFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kFunnel = 28;

enum class Kind { kPartial, kWhole, kCopy, kClear };

// One frame at 100 x 40 (column step 12, row step 4, spout rows 12 to 27 for partial funnels).
// Partial: the picture's first column drawn and the mouth's rows on column 99 - firstColumn.
// Whole: the rows of the squeezed first column on column 0.
struct FunnelFrame {
  Kind kind;
  int32_t firstColumn;
  int32_t top, bottom;
};

const FunnelFrame kComingIn[11] = {
    {Kind::kPartial, 84, 11, 28}, {Kind::kPartial, 72, 9, 30}, {Kind::kPartial, 60, 8, 31},
    {Kind::kPartial, 48, 6, 33},  {Kind::kPartial, 36, 5, 34}, {Kind::kPartial, 24, 3, 36},
    {Kind::kPartial, 12, 2, 37},  {Kind::kWhole, 0, 12, 27},   {Kind::kWhole, 0, 8, 31},
    {Kind::kWhole, 0, 4, 35},     {Kind::kCopy, 0, 0, 0},
};

// The same first columns as coming in give mouths up to a row wider: the run differs.
const FunnelFrame kGoingOut[11] = {
    {Kind::kWhole, 0, 4, 35},     {Kind::kWhole, 0, 8, 31},    {Kind::kWhole, 0, 12, 27},
    {Kind::kPartial, 12, 1, 38},  {Kind::kPartial, 24, 3, 36}, {Kind::kPartial, 36, 4, 35},
    {Kind::kPartial, 48, 6, 33},  {Kind::kPartial, 60, 7, 32}, {Kind::kPartial, 72, 9, 30},
    {Kind::kPartial, 84, 10, 29}, {Kind::kClear, 0, 0, 0},
};

class CFunnelEffectFrames : public ::testing::TestWithParam<int> {};

TEST_P(CFunnelEffectFrames, SpoutOnColumnZeroAndMouthOnTheLastDrawnColumn) {
  constexpr int32_t kWidth = 100, kHeight = 40, kSpoutTop = 12, kSpoutBottom = 27;
  const int show = GetParam();
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kFunnel, kWidth, kHeight, show, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  EXPECT_TRUE(played.guardsIntact);
  for (size_t i = 0; i < 11; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const FunnelFrame& want = show ? kComingIn[i] : kGoingOut[i];
    const Picture& frame = played.frames[i];
    switch (want.kind) {
      case Kind::kPartial: {
        const int32_t mouth = kWidth - 1 - want.firstColumn;
        EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, 0, kSpoutTop, kSpoutBottom,
                                            want.firstColumn));
        EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, mouth, want.top, want.bottom,
                                            kWidth - 1));
        EXPECT_TRUE(ZeroFromColumn(frame, kWidth, kHeight, mouth + 1));
        break;
      }
      case Kind::kWhole:
        EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, 0, want.top, want.bottom, 0));
        EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, kWidth - 1, 0, kHeight - 1,
                                            kWidth - 1));
        break;
      case Kind::kCopy:
        EXPECT_TRUE(SameFrame(frame, picture, kWidth));
        break;
      case Kind::kClear:
        EXPECT_TRUE(SameFrame(frame, Picture(picture.size(), 0), kWidth));
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDirections, CFunnelEffectFrames, ::testing::Values(1, 0),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param ? "ComingIn" : "GoingOut";
                         });

TEST(CFunnelEffect, MouthRowsOpenByTheSpoutInsetOverTheWidthAndRoundHalvesAway) {
  // 9 x 40: column step 1, spout rows 12 to 27; frame k draws columns 8 - k to 8 with a mouth
  // opened by 12 x k / 8 rows on each side, so odd frames land on halves.
  constexpr int32_t kWidth = 9, kHeight = 40;
  const struct {
    int32_t top, bottom;
  } kMouths[7] = {{11, 29}, {9, 30}, {8, 32}, {6, 33}, {5, 35}, {3, 36}, {2, 38}};
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kFunnel, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  for (int32_t k = 1; k <= 7; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const Picture& frame = played.frames[k - 1];
    EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, 0, 12, 27, 8 - k));
    EXPECT_TRUE(ColumnShowsSourceColumn(frame, kWidth, kHeight, k, kMouths[k - 1].top,
                                        kMouths[k - 1].bottom, kWidth - 1));
    EXPECT_TRUE(ZeroFromColumn(frame, kWidth, kHeight, k + 1));
  }
}

TEST(CFunnelEffect, LowPicturesHaveNoFunnelAndSlideTheirColumnsToTheOrigin) {
  // Fewer than 9 rows: no row step, so every funnel is a plain rectangle and the partial
  // frames copy columns firstColumn to 99 unchanged onto columns 0 to 99 - firstColumn.
  constexpr int32_t kWidth = 100, kHeight = 8;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kFunnel, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  for (int32_t k = 1; k <= 10; ++k) {
    const int32_t firstColumn = k <= 7 ? (8 - k) * 12 : 0;
    const Picture expected = FrameOfRegions(picture, kWidth, kHeight,
                                            {{firstColumn, 0, kWidth, kHeight, -firstColumn, 0}});
    EXPECT_TRUE(SameFrame(played.frames[k - 1], expected, kWidth)) << "frame " << k;
  }
}

TEST(CFunnelEffect, NarrowPicturesPourTheWholeWidthOnEveryPartialFrame) {
  // Fewer than 9 columns: no column step, so every partial funnel starts at column 0; with
  // 20 rows the spout is rows 6 to 13, and coming in the run is 0, so the mouth is too.
  constexpr int32_t kWidth = 8, kHeight = 20;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kFunnel, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_TRUE(ColumnShowsSourceColumn(played.frames[i], kWidth, kHeight, 0, 6, 13, 0));
    EXPECT_TRUE(
        ColumnShowsSourceColumn(played.frames[i], kWidth, kHeight, kWidth - 1, 6, 13, kWidth - 1));
  }
}

}  // namespace
