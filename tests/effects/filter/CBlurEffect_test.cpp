/*
 * Checks the blur effect from its numbers up to whole animations. The schedule of radius and alpha
 * is tested first, then played frames are compared with pictures built by hand from the same
 * snapshot, and last the fast paths are held against the plain ones. PlayAnimation returns the
 * frames in order, so frames[k - 1] is frame k, with show 1 coming in and 0 going out.
 */
#include "effects/filter/CBlurEffect.h"

#include <gtest/gtest.h>

#include "effects/filter/FilterFrames.h"
#include "effects/filter/GaussianBlur.h"
#include "effects/filter/PremultipliedPixel.h"
#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kBlur = 72;

}  // namespace

// The factor is numerator / 255 in 16.16 fixed point, cut off and not rounded: 250 / 255 x 65536 =
// 64250.98 gives 64250. Only 255 reaches 65536, which leaves alpha unchanged.
TEST(FilterAlphaFactor, MatchesFixedPointTable) {
  const struct {
    int32_t numerator, factor;
  } cases[] = {{180, 46260}, {205, 52685}, {215, 55255}, {230, 59110},
               {245, 62965}, {250, 64250}, {255, 65536}};
  for (const auto& c : cases)
    EXPECT_EQ(FloatAlphaFactor(c.numerator / 255.0), c.factor) << c.numerator;
}

TEST(CBlurEffect, ScheduleOfRadiiAndAlpha) {
  // Frame 10 is the end frame and has no step here. Going out runs from radius 0, alpha 255 to
  // radius 8, alpha 215; coming in runs from radius 9, alpha 205 to radius 1, alpha 245.
  for (uint32_t k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    const CBlurEffect::FrameStep out = CBlurEffect::StepOf(k, false);
    EXPECT_EQ(out.radius, static_cast<int32_t>(k) - 1);
    EXPECT_EQ(out.alphaNumerator, 260 - 5 * static_cast<int32_t>(k));
    const CBlurEffect::FrameStep in = CBlurEffect::StepOf(k, true);
    EXPECT_EQ(in.radius, 10 - static_cast<int32_t>(k));
    EXPECT_EQ(in.alphaNumerator, 200 + 5 * static_cast<int32_t>(k));
  }
}

TEST(CBlurEffect, PlaysTenFramesEndingOnPictureOrEmpty) {
  const Picture picture = VariedPicture(23, 17);
  const PlayedAnimation in = PlayAnimation(kBlur, 23, 17, 1, picture);
  ASSERT_EQ(in.frames.size(), 10u);
  EXPECT_EQ(FirstDifference(in.frames.back(), picture, 23), "");
  const PlayedAnimation out = PlayAnimation(kBlur, 23, 17, 0, picture);
  ASSERT_EQ(out.frames.size(), 10u);
  EXPECT_EQ(out.frames.back(), Picture(picture.size(), 0));
  EXPECT_TRUE(in.guardsIntact && out.guardsIntact);
  // Nothing is drawn before the first frame.
  EXPECT_EQ(in.afterAdd, picture);
}

TEST(CBlurEffect, FirstFrameGoingOutOnlyRoundsSemiTransparentColours) {
  const Picture picture = VariedPicture(19, 11);
  Picture expected = picture;
  // Frame 1 going out has radius 0 and full alpha, so the trip through premultiplied bytes is all
  // that can change a pixel.
  for (uint32_t& pixel : expected) pixel = UnpremultiplyPixel(PremultiplyPixel(pixel));
  const PlayedAnimation out = PlayAnimation(kBlur, 19, 11, 0, picture);
  ASSERT_FALSE(out.frames.empty());
  EXPECT_EQ(FirstDifference(out.frames[0], expected, 19), "");
  const Picture opaque = CodedPicture(19, 11);
  EXPECT_EQ(FirstDifference(PlayAnimation(kBlur, 19, 11, 0, opaque).frames[0], opaque, 19), "");
}

TEST(CBlurEffect, FrameBlursThenFadesTheSnapshot) {
  // Coming in, frame 4: radius 6 and 220/255 of the alpha.
  const Picture picture = VariedPicture(31, 26);
  Picture expected = picture;
  // The kernel must be made for the same radius (13 weights for 6), because GaussianBlur leaves
  // the picture alone when the size is wrong. Blurring comes before fading: both cut off
  // fractions, so the other order can give different bytes.
  GaussianBlur(expected.data(), 31, 26, 6, MakeGaussianKernel(6, 2.0));
  ScalePictureAlpha(expected.data(), 31, 26, FloatAlphaFactor(220 / 255.0));
  const PlayedAnimation in = PlayAnimation(kBlur, 31, 26, 1, picture);
  ASSERT_GE(in.frames.size(), 4u);
  EXPECT_EQ(FirstDifference(in.frames[3], expected, 31), "");
}

TEST(CBlurEffect, FastFramesMatchPlainFrames) {
  const struct { int32_t width, height; } sizes[] = {{37, 23}, {1, 5}, {6, 1}, {64, 3}};
  for (const auto& size : sizes) {
    for (int show : {0, 1}) {
      ExpectFastPlayMatchesPlain(kBlur, size.width, size.height, show,
                                 VariedPicture(size.width, size.height));
    }
  }
}
