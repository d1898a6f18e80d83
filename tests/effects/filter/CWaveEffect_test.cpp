#include "effects/filter/CWaveEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/filter/FilterFrames.h"
#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kWave = 73;

// The item keeps bare pointers into both pictures, so the caller must keep them alive and
// unresized while the effect uses the item.
AnimationItem ItemFor(Picture& snapshot, Picture& target, int32_t width, int32_t height, int show) {
  AnimationItem item{};
  item.param = AnimationParam{1, 0, 0, width, height, target.data(), kWave, 10, show};
  item.snapshot = snapshot.data();
  return item;
}

// The target after the five warm-up steps, drawn directly with the ripple operations.
Picture WarmedUp(const Picture& picture, int32_t width, int32_t height) {
  // The drop's radius is half the shorter side: 8 at (12, 8) for a 24 x 16 picture. The target
  // starts as a copy of the picture because a step leaves pixels without a source as they were.
  RippleState state;
  CreateRipple(state, width, height);
  AddDrop(std::min(width / 2, height / 2), state, width / 2, height / 2);
  Picture target = picture;
  for (int step = 0; step < 5; ++step) StepRipple(state, picture.data(), target.data());
  return target;
}

}  // namespace

// Going out the factor is (255 - 5 x frame) / 255 of 65536, cut off: frame 50 gives 5 / 255, or
// 1285. The coming-in rows equal frame x 65536 / 58, cut off: 50 gives 56496. That is still below
// full alpha, so the end frame has to supply the picture itself.
TEST(CWaveEffect, FrameFactors) {
  const struct {
    uint32_t frame;
    bool show;
    int32_t factor;
  } rows[] = {
      {1, false, 64250}, {50, false, 1285}, {1, true, 1129}, {25, true, 28248}, {50, true, 56496}};
  for (const auto& row : rows) {
    EXPECT_EQ(CWaveEffect::FrameFactor(row.frame, row.show), row.factor) << row.frame;
  }
}

// The warm-up draws into the host's buffer and pauses 5 ms for each of its five steps.
TEST(CWaveEffect, InitDrawsFiveWarmUpStepsAndPausesForEach) {
  const int32_t width = 24, height = 16;
  Picture snapshot = CodedPicture(width, height);
  Picture target = snapshot;
  FakeClock clock;
  CWaveEffect effect;
  effect.Init(ItemFor(snapshot, target, width, height, 1));
  EXPECT_EQ(clock.slept, 25u);
  const Picture expected = WarmedUp(snapshot, width, height);
  EXPECT_EQ(FirstDifference(target, expected, width), "");
  EXPECT_NE(target, snapshot);
  effect.Release();
}

// Init draws only the ends of the third and fourth steps where the fifth draws the rest, and
// starts again with whole steps where the fifth's slopes reach further: on pictures of both
// kinds (the first two draw the ends, 260 x 260 with the fifth reaching the edge rows exactly;
// the others start again, the last without trying), the target after Init and the first frames
// are the whole steps'.
TEST(CWaveEffect, WarmUpAndFirstFramesAreTheWholeSteps) {
  const struct {
    int32_t width, height;
  } sizes[] = {{400, 300}, {260, 260}, {160, 100}, {33, 200}, {40, 40}, {120, 34}, {30, 22}};
  for (const auto& size : sizes) {
    const int32_t width = size.width, height = size.height;
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const Picture picture = VariedPicture(width, height);
    const PlayedAnimation in = PlayAnimation(kWave, width, height, 1, picture);
    ASSERT_EQ(in.frames.size(), 51u);
    EXPECT_EQ(FirstDifference(in.afterAdd, WarmedUp(picture, width, height), width), "");
    RippleState state;
    CreateRipple(state, width, height);
    AddDrop(std::min(width / 2, height / 2), state, width / 2, height / 2);
    Picture expected = picture;
    for (int step = 0; step < 5; ++step) StepRipple(state, picture.data(), expected.data());
    for (uint32_t k = 1; k <= 3; ++k) {
      StepRipple(state, picture.data(), expected.data());
      ScalePictureAlpha(expected.data(), width, height, CWaveEffect::FrameFactor(k, true));
      ASSERT_EQ(FirstDifference(in.frames[k - 1], expected, width), "") << "frame " << k;
    }
  }
}

TEST(CWaveEffect, PlaysFiftyOneFramesEndingOnPictureOrEmpty) {
  const int32_t width = 30, height = 22;
  const Picture picture = VariedPicture(width, height);
  const PlayedAnimation in = PlayAnimation(kWave, width, height, 1, picture);
  ASSERT_EQ(in.frames.size(), 51u);
  EXPECT_EQ(FirstDifference(in.frames.back(), picture, width), "");
  // Adding the animation already leaves the warm-up steps in the target, before any frame is
  // played.
  EXPECT_EQ(FirstDifference(in.afterAdd, WarmedUp(picture, width, height), width), "");
  const PlayedAnimation out = PlayAnimation(kWave, width, height, 0, picture);
  ASSERT_EQ(out.frames.size(), 51u);
  EXPECT_EQ(out.frames.back(), Picture(picture.size(), 0));
  EXPECT_TRUE(in.guardsIntact && out.guardsIntact);
}

TEST(CWaveEffect, FrameSteppedOnceThenFaded) {
  // Frame 1 coming in: the sixth step drawn over the warmed-up target, alpha x 1129 >> 16.
  const int32_t width = 26, height = 20;
  const Picture picture = VariedPicture(width, height);
  RippleState state;
  CreateRipple(state, width, height);
  // The same drop as WarmedUp makes for this size: min(26 / 2, 20 / 2) = 10, at column 13, row 10.
  AddDrop(10, state, 13, 10);
  Picture expected = picture;
  for (int step = 0; step < 6; ++step) StepRipple(state, picture.data(), expected.data());
  ScalePictureAlpha(expected.data(), width, height, 1129);
  const PlayedAnimation in = PlayAnimation(kWave, width, height, 1, picture);
  ASSERT_FALSE(in.frames.empty());
  EXPECT_EQ(FirstDifference(in.frames[0], expected, width), "");
}

TEST(CWaveEffect, ThinPicturesOnlyFade) {
  // Height 1: no row is drawn, so each frame scales what the previous one left. Width 1: the
  // surface stays flat, rows above the last are drawn from themselves (all but pixel 0), and
  // pixel 0 and the last row fade cumulatively.
  const struct { int32_t width, height; } sizes[] = {{7, 1}, {1, 5}};
  for (const auto& size : sizes) {
    for (int show : {0, 1}) {
      SCOPED_TRACE(testing::Message() << size.width << " x " << size.height << " show " << show);
      const Picture picture = VariedPicture(size.width, size.height);
      const PlayedAnimation played = PlayAnimation(kWave, size.width, size.height, show, picture);
      ASSERT_EQ(played.frames.size(), 51u);
      Picture expected = picture;  // what the warm-up steps left: only redrawn pixels
      for (uint32_t k = 1; k <= 50; ++k) {
        const int32_t factor = CWaveEffect::FrameFactor(k, show != 0);
        for (size_t i = 0; i < expected.size(); ++i) {
          // Pixel 0 and the last row are left out. In the 1 x 5 picture pixels 1 to 3 are redrawn;
          // in the 7 x 1 picture i + 7 < 7 never holds, so none are.
          const bool redrawn = i > 0 && i + size.width < expected.size();
          if (redrawn) expected[i] = picture[i];
        }
        // The fade covers the whole target, so a pixel that was not redrawn is scaled again on top
        // of its earlier fades. The redrawn ones start afresh from the picture, which is why they
        // are restored before this call.
        ScalePictureAlpha(expected.data(), size.width, size.height, factor);
        ASSERT_EQ(FirstDifference(played.frames[k - 1], expected, size.width), "") << "frame " << k;
      }
    }
  }
}

TEST(CWaveEffect, FastFramesMatchPlainFrames) {
  // The 2 x 2 map has no entry inside its outer ring, so the drop leaves it flat; 33, 21 and 5 are
  // not multiples of a vector's width.
  const struct { int32_t width, height; } sizes[] = {{33, 21}, {1, 6}, {5, 1}, {64, 48}, {2, 2}};
  for (const auto& size : sizes) {
    for (int show : {0, 1}) {
      ExpectFastPlayMatchesPlain(kWave, size.width, size.height, show,
                                 VariedPicture(size.width, size.height));
    }
  }
}
