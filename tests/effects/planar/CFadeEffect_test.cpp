// Fade (24), noise (29) and dissolve (42): the pixel-by-pixel effects.
#include "effects/planar/CFadeEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Factors are 65536ths: coming in, frame k has k tenths rounded down, so frame 1 is 65536 / 10 =
// 6553. Going out it has the tenths still to go, so frame 10 is exactly 0.
TEST(CFadeEffect, FactorsFollowTheTenthsTable) {
  const int32_t in[10] = {6553, 13107, 19660, 26214, 32768, 39321, 45875, 52428, 58982, 65536};
  const int32_t out[10] = {58982, 52428, 45875, 39321, 32768, 26214, 19660, 13107, 6553, 0};
  for (uint32_t frame = 1; frame <= 10; ++frame) {
    EXPECT_EQ(CFadeEffect::FrameFactor(frame, true), in[frame - 1]) << frame;
    EXPECT_EQ(CFadeEffect::FrameFactor(frame, false), out[frame - 1]) << frame;
  }
}

TEST(CFadeEffect, FadingInScalesThePictureEachFrameAndEndsExact) {
  const Picture picture(6, 0xFF336699u);
  const PlayedAnimation played = PlayAnimation(24, 3, 2, 1, picture);
  // Each frame scales the picture's own alpha, not the previous frame's: frame 5 gives (255 x
  // 32768) >> 16 = 127, or 0x7F. The last factor is a whole 65536, which is why frame 10 matches
  // with no rounding loss.
  ASSERT_EQ(played.frames.size(), 10u);
  EXPECT_EQ(played.frames[0][0], 0x19336699u);  // (255 x 6553) >> 16 = 25
  EXPECT_EQ(played.frames[4][5], 0x7F336699u);
  EXPECT_EQ(played.frames[9], picture);
  EXPECT_TRUE(played.guardsIntact);
}

TEST(CFadeEffect, FadingOutCompoundsOnTheTargetAndKeepsColour) {
  const Picture picture(4, 0xFF102030u);
  // Each alpha comes from the one before it, rounded down: 255 x 58982 >> 16 = 229, then 229 x
  // 52428 >> 16 = 183. Rounding reaches 0 at frame 8, since 4 x 13107 >> 16 = 0, two frames before
  // the factor itself does.
  const uint32_t alphas[10] = {229, 183, 128, 76, 38, 15, 4, 0, 0, 0};
  const PlayedAnimation played = PlayAnimation(24, 2, 2, 0, picture);
  ASSERT_EQ(played.frames.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(played.frames[i][3], (alphas[i] << 24) | 0x102030u) << "frame " << i + 1;
  }
}

TEST(CFadeEffect, FadingOutStartsFromWhatTheHostDrewSinceAdding) {
  const Picture picture(4, 0xFF102030u);
  const Picture redrawn(4, 0x80405060u);
  const PlayedAnimation played = PlayAnimation(24, 2, 2, 0, picture, &redrawn);
  EXPECT_EQ(played.frames[0][0], 0x73405060u);  // 128 x 58982 >> 16 = 115
}

TEST(CNoiseEffect, InEndsOnThePictureAndOutKeepsAlphaWithinFour) {
  const Picture picture = VariedPicture(9, 7);
  const PlayedAnimation in = PlayAnimation(29, 9, 7, 1, picture);
  ASSERT_EQ(in.frames.size(), 25u);
  EXPECT_EQ(in.frames.back(), picture);
  EXPECT_NE(in.frames.front(), picture);

  const PlayedAnimation out = PlayAnimation(29, 9, 7, 0, picture);
  ASSERT_EQ(out.frames.size(), 25u);
  for (size_t i = 0; i < picture.size(); ++i) {
    const uint32_t got = out.frames[0][i], want = picture[i];
    EXPECT_EQ(got >> 24, want >> 24);
    // The difference wraps modulo 256, so 252 to 255 stand for -4 to -1.
    const int delta = static_cast<int>((got - want) & 0xFF);
    EXPECT_TRUE(delta <= 4 || delta >= 252) << i;
    // The same noise value goes to all three colour bytes.
    EXPECT_EQ((got - want) & 0xFF, ((got >> 8) - (want >> 8)) & 0xFF);
  }
  // Alpha must hold through all 25 frames, while the colour bound above is checked on the first
  // one only.
  for (const Picture& frame : out.frames) {
    for (size_t i = 0; i < picture.size(); ++i) EXPECT_EQ(frame[i] >> 24, picture[i] >> 24);
  }
}

TEST(CNoiseEffect, SameSecondGivesSameFrames) {
  const Picture picture = VariedPicture(5, 5);
  EXPECT_EQ(PlayAnimation(29, 5, 5, 1, picture).frames, PlayAnimation(29, 5, 5, 1, picture).frames);
}

// Compares position by position over the length of a, so b must be at least as long.
size_t CountEqual(const Picture& a, const Picture& b) {
  size_t count = 0;
  for (size_t i = 0; i < a.size(); ++i) count += a[i] == b[i];
  return count;
}

TEST(CDissolveEffect, InRevealsAnEighthPerFrameOntoAClearedTarget) {
  const Picture picture = CodedPicture(4, 4);  // every pixel nonzero
  const PlayedAnimation played = PlayAnimation(42, 4, 4, 1, picture);
  ASSERT_EQ(played.frames.size(), 8u);
  for (size_t frame = 1; frame <= 7; ++frame) {
    // The share is 16 / 8 = 2 pixels a frame. With the zero count below, this proves that every
    // pixel is either shown in full or still empty.
    EXPECT_EQ(CountEqual(played.frames[frame - 1], picture), 2 * frame);
    EXPECT_EQ(std::count(played.frames[frame - 1].begin(), played.frames[frame - 1].end(), 0u),
              static_cast<long>(16 - 2 * frame));
  }
  EXPECT_EQ(played.frames.back(), picture);
}

TEST(CDissolveEffect, OutHidesDistinctPixelsKeepingTheirColour) {
  const Picture picture = CodedPicture(4, 4);
  const PlayedAnimation played = PlayAnimation(42, 4, 4, 0, picture);
  ASSERT_EQ(played.frames.size(), 8u);
  const Picture& third = played.frames[2];
  size_t hidden = 0;
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(third[i] & 0xFFFFFFu, picture[i] & 0xFFFFFFu);
    hidden += (third[i] >> 24) == 0;
  }
  // Three frames of two picks make six only if no pixel is picked twice.
  EXPECT_EQ(hidden, 6u);
  // The last frame clears colour along with alpha, unlike the frames before it.
  EXPECT_EQ(played.frames.back(), Picture(16, 0));
}

TEST(CDissolveEffect, PicturesOfFewerThanEightPixelsJumpOnTheLastFrame) {
  const Picture picture = CodedPicture(7, 1);
  const PlayedAnimation played = PlayAnimation(42, 7, 1, 1, picture);
  ASSERT_EQ(played.frames.size(), 8u);
  // The share is 7 / 8 = 0 pixels, so seven frames stay empty and the eighth brings the whole
  // picture.
  EXPECT_EQ(played.frames[6], Picture(7, 0));
  EXPECT_EQ(played.frames[7], picture);
  // An empty picture still runs its eight frames.
  EXPECT_EQ(PlayAnimation(42, 0, 0, 0, {}).frames.size(), 8u);
}

}  // namespace
