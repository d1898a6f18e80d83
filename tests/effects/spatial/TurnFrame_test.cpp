// Contract of the effects that warp the whole picture into projected quads (flip, spatial
// rotate, cube, inside cube, triangular prism, spatial motion), type by type.
#include "effects/spatial/TurnFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "frame/Factory.h"
#include "raster/FastPath.h"
#include "support/TestSupport.h"
#include "support/WarpedFrames.h"

using namespace testing_support;

namespace {

// What one type promises. The parameterised tests below read their expectations from here, so a
// new type needs only a new row in the table.
struct TurnCase {
  uint32_t type;
  size_t frameCount;
  bool readsShow;
  // Numbers count from 1, so frame 13 is found at index 12 of the played frames.
  std::vector<size_t> exactFrames;  // frames that are the picture itself in both directions
};

// Types that read the direction list no exact frames, because the list must hold for show 0 and
// show 1 alike. Types 48 to 51 name only their last frame: their first is not claimed to match the
// picture.
const TurnCase kTurnCases[] = {
    {1, 25, true, {}},        {2, 25, true, {}},        {3, 25, true, {}},
    {4, 25, true, {}},        {30, 13, false, {1, 13}}, {31, 13, false, {1, 13}},
    {32, 13, false, {1, 13}}, {33, 13, false, {1, 13}}, {44, 17, false, {1, 17}},
    {45, 17, false, {1, 17}}, {46, 17, false, {1, 17}}, {47, 17, false, {1, 17}},
    {48, 13, false, {13}},    {49, 13, false, {13}},    {50, 13, false, {13}},
    {51, 13, false, {13}},    {52, 12, true, {}},       {53, 12, true, {}},
    {54, 12, true, {}},       {55, 12, true, {}},       {57, 25, false, {1, 25}},
    {58, 25, false, {1, 25}}, {59, 25, false, {1, 25}}, {60, 25, false, {1, 25}},
};

class TurnFrameEffects : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnFrameEffects, PlaysItsFrameCountInBothDirections) {
  const TurnCase& c = GetParam();
  // Both sides are odd, so half the width or height is not a whole number of pixels.
  const Picture picture = CodedPicture(37, 23);
  for (const int show : {0, 1}) {
    SCOPED_TRACE("show " + std::to_string(show));
    const PlayedAnimation played = PlayAnimation(c.type, 37, 23, show, picture);
    ASSERT_TRUE(played.added);
    EXPECT_FALSE(played.stoppedEarly);
    EXPECT_EQ(played.frames.size(), c.frameCount);
    EXPECT_TRUE(played.guardsIntact);
  }
}

TEST_P(TurnFrameEffects, NamedFramesAreThePictureItself) {
  const TurnCase& c = GetParam();
  for (const auto& [width, height] : {std::pair{100, 50}, std::pair{37, 23}}) {
    const Picture picture = CodedPicture(width, height);
    for (const int show : {0, 1}) {
      const PlayedAnimation played = PlayAnimation(c.type, width, height, show, picture);
      ASSERT_EQ(played.frames.size(), c.frameCount);
      for (const size_t frame : c.exactFrames) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", show " +
                     std::to_string(show) + ", frame " + std::to_string(frame));
        EXPECT_EQ(FirstCodedDifference(played.frames[frame - 1], picture, width), "");
      }
    }
  }
}

// The check works both ways: a type marked as reading show also fails if its two directions come
// out identical.
TEST_P(TurnFrameEffects, ComingInAndGoingOutDifferOnlyWhereTheDirectionIsRead) {
  const TurnCase& c = GetParam();
  const Picture picture = VariedPicture(41, 29);
  const bool identical = PlayAnimation(c.type, 41, 29, 0, picture).frames ==
                         PlayAnimation(c.type, 41, 29, 1, picture).frames;
  EXPECT_EQ(identical, !c.readsShow);
}

// Every frame is drawn over the whole target, so what the host's buffer held shows nowhere.
TEST_P(TurnFrameEffects, IgnoresWhatTheHostLeftInTheTarget) {
  const TurnCase& c = GetParam();
  const Picture picture = CodedPicture(30, 20);
  const Picture hostContent = VariedPicture(30, 20);
  for (const int show : {0, 1}) {
    SCOPED_TRACE("show " + std::to_string(show));
    // The second run, without host content, is the reference. Any pixel a frame failed to
    // overwrite would keep its value from hostContent and make the two frame lists differ.
    EXPECT_EQ(PlayAnimation(c.type, 30, 20, show, picture, &hostContent).frames,
              PlayAnimation(c.type, 30, 20, show, picture).frames);
  }
}

// Corners lie on pixel positions 0 to side - 1, so a side of 1 puts opposite corners on the same
// spot and the quad has no area. This overrides exactFrames: type 30 shows the picture on frame 1
// at 100 x 50, but nothing at 1 x 9.
TEST_P(TurnFrameEffects, PicturesOnePixelWideOrHighLeaveTheTargetEmpty) {
  const TurnCase& c = GetParam();
  for (const auto& [width, height] : {std::pair{1, 9}, std::pair{9, 1}, std::pair{1, 1}}) {
    const Picture picture = CodedPicture(width, height);
    for (const int show : {0, 1}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", show " +
                   std::to_string(show));
      const PlayedAnimation played = PlayAnimation(c.type, width, height, show, picture);
      ASSERT_EQ(played.frames.size(), c.frameCount);
      EXPECT_TRUE(played.guardsIntact);
      for (size_t k = 0; k < played.frames.size(); ++k) {
        EXPECT_TRUE(AllZero(played.frames[k])) << "frame " << k + 1;
      }
    }
  }
}

// The picture passed in holds no pixels at all, so any read from it would be out of bounds. The
// full frame count is still expected.
TEST_P(TurnFrameEffects, EmptyPicturesPlayWithoutTouchingMemory) {
  const TurnCase& c = GetParam();
  for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    const PlayedAnimation played = PlayAnimation(c.type, width, height, 1, Picture());
    ASSERT_TRUE(played.added);
    EXPECT_EQ(played.frames.size(), c.frameCount);
    EXPECT_TRUE(played.guardsIntact);
  }
}

// Each frame depends only on its number: drawn over garbage, or right after any other frame,
// it gives the same pixels as over an empty target.
TEST_P(TurnFrameEffects, EveryFrameIsDrawnFromScratch) {
  // Drives the effect directly instead of through PlayAnimation, so that the target can be changed
  // between two draws of the same frame number. Init runs once, before the first frame, and
  // Release once, after the last.
  const TurnCase& c = GetParam();
  constexpr int32_t kWidth = 31, kHeight = 19;
  Picture snapshot = CodedPicture(kWidth, kHeight);
  for (const int show : {0, 1}) {
    SCOPED_TRACE("show " + std::to_string(show));
    std::unique_ptr<CAnimation> effect(CreateAnimation(c.type));
    ASSERT_NE(effect, nullptr);
    Picture target(snapshot.size());
    AnimationItem item{};
    item.param = AnimationParam{7, 0, 0, kWidth, kHeight, target.data(), c.type, 1, show};
    item.snapshot = snapshot.data();
    effect->Init(item);
    for (uint32_t k = 1; k <= c.frameCount; ++k) {
      item.frame = k;
      std::fill(target.begin(), target.end(), 0u);
      effect->DrawFrame(item);
      // This has to be a copy, since target is overwritten before the second draw.
      const Picture overEmpty = target;
      target = VariedPicture(kWidth, kHeight);
      // Assigning a new picture may replace the vector's storage, so the item must be given the
      // new address before drawing. The fill at the top of the next round keeps that storage, and
      // the pointer stays valid.
      item.param.pixels = target.data();
      effect->DrawFrame(item);
      EXPECT_EQ(FirstCodedDifference(target, overEmpty, kWidth), "") << "frame " << k;
      // The finished flag must stay clear until the last frame number has been drawn; drawing a
      // frame twice must not bring it forward.
      EXPECT_EQ(item.finished != 0, k == c.frameCount) << "frame " << k;
    }
    effect->Release();
  }
}

// Cards far wider or taller than the eye's distance swing behind the eye; whatever quads
// that gives, nothing is written outside the target.
TEST_P(TurnFrameEffects, ExtremeShapesStayInsideTheTarget) {
  // Only the frame count and the guards are checked, since the pixels at these shapes are not part
  // of the contract.
  const TurnCase& c = GetParam();
  for (const auto& [width, height] : {std::pair{4000, 3}, std::pair{3, 4000}}) {
    const Picture picture = CodedPicture(width, height);
    for (const int show : {0, 1}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", show " +
                   std::to_string(show));
      const PlayedAnimation played = PlayAnimation(c.type, width, height, show, picture);
      EXPECT_EQ(played.frames.size(), c.frameCount);
      EXPECT_TRUE(played.guardsIntact);
    }
  }
}

// The fast paths gather a frame's warps and draw them together, a few at a time: the bytes of
// clearing the target and drawing each warp in turn, refused ones drawing nothing, however many
// warps a frame has (none too).
TEST(WarpsOnEmptyTarget, GatheredWarpsGiveTheBytesOfClearingAndDrawingInTurn) {
  constexpr int32_t kWidth = 45, kHeight = 31;
  const Picture picture = VariedPicture(kWidth, kHeight);
  const float w = kWidth - 1, h = kHeight - 1;
  // The corners are listed so that two sides cross in the middle, which makes the outline fold
  // over itself instead of enclosing one convex area.
  const QuadF bowTie{{w, 0}, {0, 0}, {w, h}, {0, h}};
  // With a count of 0 only the constructor and Finish run, so clearing alone must already give
  // equal bytes.
  for (size_t count : {size_t{0}, size_t{1}, size_t{8}, size_t{9}, size_t{17}}) {
    // Draws the same sequence with the fast paths on or off and returns the target's bytes. The
    // guards are checked inside because the buffer ends with the call.
    const auto draw = [&](bool fast) {
      const ScopedFastPaths paths(fast);
      GuardedBuffer target(static_cast<size_t>(kWidth) * kHeight, 0x77);
      AnimationItem item{};
      item.param = AnimationParam{1, 0, 0, kWidth, kHeight, target.data(), 30, 1, 1};
      item.snapshot = const_cast<uint32_t*>(picture.data());
      WarpsOnEmptyTarget warps(item);
      for (size_t i = 0; i < count; ++i) {
        // Each quad moves by 3 pixels and overlaps earlier ones, so a changed drawing order would
        // change the bytes. At i = 16 the shift is 48, which puts the first corner outside the 45
        // x 31 target.
        const float shift = static_cast<float>(i) * 3.0f;
        const QuadF quad{{shift, shift}, {w - shift, 2}, {w, h - shift}, {2 * shift, h}};
        // The kinds repeat every four warps: whole, refused, whole, region. A count of 8 gives
        // four whole warps, two refused and two regions, so refused ones fall between accepted
        // ones.
        if (i % 4 == 1) {
          warps.Warp(bowTie);  // refused
        } else if (i % 2 == 0) {
          warps.Warp(quad);
        } else {
          warps.WarpRegion(quad, RectI{3, 2, kWidth - 5, kHeight - 7});
        }
      }
      // Warps may still be waiting to be drawn, so Finish has to come before the target is read.
      warps.Finish();
      EXPECT_TRUE(target.GuardsIntact()) << count << (fast ? " warps, fast" : " warps");
      return target.Contents();
    };
    // The plain paths serve as the reference, so no expected picture is stored.
    EXPECT_EQ(draw(true), draw(false)) << count << " warps";
  }
}

// Every row runs through each parameterised test above. The type number alone forms the name, so a
// type may appear only once in the table: gtest requires unique names.
INSTANTIATE_TEST_SUITE_P(TurnFrame, TurnFrameEffects, ::testing::ValuesIn(kTurnCases),
                         [](const ::testing::TestParamInfo<TurnCase>& info) {
                           return "Type" + std::to_string(info.param.type);
                         });

}  // namespace
