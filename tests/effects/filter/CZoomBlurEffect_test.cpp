/*
 * Checks the zoom blur, in which the number of samples and the alpha change together over four
 * frames. The schedule is tested by itself, then played animations are checked for their end
 * frames, for the centre pixel, where blurring has no effect and the fade shows alone, and for
 * equal bytes from the fast and plain paths.
 */
#include "effects/filter/CZoomBlurEffect.h"

#include <gtest/gtest.h>

#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kZoomBlur = 74;

}  // namespace

TEST(CZoomBlurEffect, ScheduleOfSamplesAndAlpha) {
  // Going out, frame k takes 9k samples and alpha 255 - 25k. Coming in runs the same steps
  // backwards, so frame 1 in equals frame 3 out (27 and 180), and frame 4 in, with 0 samples and
  // alpha 255, is the picture itself.
  const struct {
    uint32_t frame;
    int32_t samplesOut, alphaOut, samplesIn, alphaIn;
  } rows[] = {
      {1, 9, 230, 27, 180}, {2, 18, 205, 18, 205}, {3, 27, 180, 9, 230}, {4, 36, 155, 0, 255}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.frame);
    const CZoomBlurEffect::FrameStep out = CZoomBlurEffect::StepOf(row.frame, false);
    const CZoomBlurEffect::FrameStep in = CZoomBlurEffect::StepOf(row.frame, true);
    if (row.frame < 4) {  // frame 4 going out clears instead
      EXPECT_EQ(out.samples, row.samplesOut);
      EXPECT_EQ(out.alphaNumerator, row.alphaOut);
    }
    EXPECT_EQ(in.samples, row.samplesIn);
    EXPECT_EQ(in.alphaNumerator, row.alphaIn);
  }
}

TEST(CZoomBlurEffect, PlaysFourFramesEndingOnPictureOrEmpty) {
  const Picture picture = VariedPicture(29, 18);
  const PlayedAnimation in = PlayAnimation(kZoomBlur, 29, 18, 1, picture);
  ASSERT_EQ(in.frames.size(), 4u);
  EXPECT_EQ(FirstDifference(in.frames.back(), picture, 29), "");
  const PlayedAnimation out = PlayAnimation(kZoomBlur, 29, 18, 0, picture);
  ASSERT_EQ(out.frames.size(), 4u);
  EXPECT_EQ(out.frames.back(), Picture(picture.size(), 0));
}

TEST(CZoomBlurEffect, OpaqueCentreKeepsColourAndTakesTheFrameAlpha) {
  // The centre pixel averages copies of itself; its alpha 255 is scaled by 59110, 52685, 46260
  // going out: 229, 204, 179.
  const int32_t width = 30, height = 20;
  const Picture picture = CodedPicture(width, height);
  // Row 10, column 15 of the 30 x 20 picture: 10 x 30 + 15 = 315.
  const size_t centre = static_cast<size_t>(height / 2) * width + width / 2;
  const PlayedAnimation out = PlayAnimation(kZoomBlur, width, height, 0, picture);
  ASSERT_EQ(out.frames.size(), 4u);
  const uint32_t alphas[] = {229, 204, 179};
  // The fourth frame is left out because it is empty. In the first three the colour must stay
  // exact and only the top byte may change.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(out.frames[k][centre], (picture[centre] & 0x00FFFFFFu) | alphas[k] << 24) << k + 1;
  }
}

TEST(CZoomBlurEffect, FastFramesMatchPlainFrames) {
  // The pictures one pixel wide or high leave the zoom a single column or row to sample from.
  const struct {
    int32_t width, height;
  } sizes[] = {{41, 27}, {1, 9}, {9, 1}, {16, 16}, {67, 45}, {200, 120}};
  for (const auto& size : sizes) {
    for (int show : {0, 1}) {
      ExpectFastPlayMatchesPlain(kZoomBlur, size.width, size.height, show,
                                 VariedPicture(size.width, size.height));
    }
  }
}
