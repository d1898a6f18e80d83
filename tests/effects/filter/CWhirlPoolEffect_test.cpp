#include "effects/filter/CWhirlPoolEffect.h"

#include <gtest/gtest.h>

#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kWhirlPool = 62;

}  // namespace

// The product is formed in double from the float 0.1f, which is slightly more than 0.1, and
// narrowed once at the end. Multiplying in float or by the double 0.1 could change the last bit.
TEST(CWhirlPoolEffect, StrengthsRunInTenthsOfTheFloatTenth) {
  for (uint32_t k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CWhirlPoolEffect::StrengthOf(k, true),
              static_cast<float>((10.0 - k) * static_cast<double>(0.1f)));
    EXPECT_EQ(CWhirlPoolEffect::StrengthOf(k, false),
              static_cast<float>((k - 1.0) * static_cast<double>(0.1f)));
  }
  EXPECT_EQ(CWhirlPoolEffect::StrengthOf(10, true), 0.0f);
}

TEST(CWhirlPoolEffect, PlaysTenFramesInAndElevenOut) {
  // Coming in, frame 10 has strength 0 and so is the picture already; going out needs an eleventh
  // frame to empty the target. The size matters: with both sides powers of two the centre pixel
  // stays 0, and the last frame could not equal the picture.
  const int32_t width = 50, height = 30;
  const Picture picture = CodedPicture(width, height);
  const PlayedAnimation in = PlayAnimation(kWhirlPool, width, height, 1, picture);
  ASSERT_EQ(in.frames.size(), 10u);
  EXPECT_EQ(FirstDifference(in.frames.back(), picture, width), "");
  const PlayedAnimation out = PlayAnimation(kWhirlPool, width, height, 0, picture);
  ASSERT_EQ(out.frames.size(), 11u);
  EXPECT_EQ(FirstDifference(out.frames[0], picture, width), "");
  EXPECT_EQ(out.frames.back(), Picture(picture.size(), 0));
}

TEST(CWhirlPoolEffect, EveryFrameStartsFromAClearedTarget) {
  // A power-of-two picture: the centre pixel never has a source, so it stays 0 on every frame
  // even though the host's buffer held the picture.
  const int32_t width = 32, height = 16;
  const Picture picture = CodedPicture(width, height);
  // Row 8, column 16 of the 32 x 16 picture: 8 x 32 + 16 = 272.
  const size_t centre = static_cast<size_t>(height / 2) * width + width / 2;
  for (int show : {0, 1}) {
    const PlayedAnimation played = PlayAnimation(kWhirlPool, width, height, show, picture);
    for (size_t k = 0; k < played.frames.size(); ++k) {
      EXPECT_EQ(played.frames[k][centre], 0u) << "frame " << k + 1 << " show " << show;
    }
  }
}

// The fast frames clear the target inside the swirl's pass and fill the table of angles where
// they first need it, in every vector code.
TEST(CWhirlPoolEffect, FastFramesMatchPlainFrames) {
  const struct {
    int32_t width, height;
  } sizes[] = {{45, 31}, {1, 7}, {8, 1}, {3, 3}, {64, 32}, {200, 120}, {10, 16}, {480, 270}};
  for (const VectorCode& code : kVectorCodes) {
    SCOPED_TRACE(code.name);
    const ScopedVectorCode vectors(code);
    for (const auto& size : sizes) {
      for (int show : {0, 1}) {
        ExpectFastPlayMatchesPlain(kWhirlPool, size.width, size.height, show,
                                   VariedPicture(size.width, size.height));
      }
    }
  }
}
