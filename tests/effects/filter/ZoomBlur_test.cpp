#include "effects/filter/ZoomBlur.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/filter/ZoomBlurSampling.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

uint32_t Grey(uint32_t colour, uint32_t alpha) {
  return colour | (colour << 8) | (colour << 16) | (alpha << 24);
}

Picture ZoomBlurred(const Picture& source, int32_t width, int32_t height, int32_t samples,
                    Picture target) {
  ZoomBlur(target.data(), source.data(), width, height, samples);
  return target;
}

// The average of the samples as first described: the colour bytes summed without their alpha,
// times 255, over count x averaged alpha. Valid for opaque sources only.
uint32_t UnweightedAverage(const Picture& source, int32_t width, int32_t height, int32_t x,
                           int32_t y, int32_t samples) {
  const std::vector<float> scales = ZoomScales(samples);
  uint32_t sums[4] = {0, 0, 0, 0}, count = 0;
  for (float scale : scales) {
    const int64_t column = ZoomSampleCoordinate(scale, width / 2, x, width);
    const int64_t row = ZoomSampleCoordinate(scale, height / 2, y, height);
    if (column < 0 || row < 0) break;
    const uint32_t pixel = source[static_cast<size_t>(row * width + column)];
    for (int b = 0; b < 4; ++b) sums[b] += (pixel >> (8 * b)) & 0xFF;
    ++count;
  }
  const uint32_t alpha = sums[3] / count;
  uint32_t result = alpha << 24;
  for (int b = 0; b < 3; ++b) result |= ((sums[b] * 255 / (count * alpha)) & 0xFF) << (8 * b);
  return result;
}

// Every fast implementation the processor has gives the plain bytes for a picture of this
// size, writing only the target (guard bands fence it). The source is a vector of its own
// size, so that the sanitizer build sees any read beyond it.
void ExpectFastPathsMatchPlain(int32_t width, int32_t height, int32_t samples) {
  SCOPED_TRACE(testing::Message() << width << " x " << height << ", " << samples << " samples");
  const Picture source = VariedPicture(width, height);
  const Picture before = CodedPicture(width, height, 90);
  GuardedBuffer plain(source.size());
  std::copy(before.begin(), before.end(), plain.data());
  ZoomBlurPlain(plain.data(), source.data(), width, height, samples);
  const struct {
    ZoomBlurPath path;
    const char* name;
  } paths[] = {{ZoomBlurPath::kScalar, "scalar"},
               {ZoomBlurPath::kSse2, "SSE2"},
               {ZoomBlurPath::kAvx2, "AVX2"},
               {ZoomBlurPath::kAvx512, "AVX-512"},
               {ZoomBlurPath::kNeon, "NEON"}};
  for (const auto& path : paths) {
    GuardedBuffer fast(source.size());
    std::copy(before.begin(), before.end(), fast.data());
    if (!ZoomBlurFastOn(path.path, fast.data(), source.data(), width, height, samples)) continue;
    ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "") << path.name;
    ASSERT_TRUE(fast.GuardsIntact()) << path.name;
  }
}

// The effect's frame (the copy, the blur, the alpha scaled) on every fast implementation the
// processor has gives the bytes of the plain steps one after another.
void ExpectFastFramesMatchPlain(int32_t width, int32_t height, int32_t samples, int32_t factor) {
  SCOPED_TRACE(testing::Message() << width << " x " << height << ", " << samples
                                  << " samples, factor " << factor);
  const Picture source = VariedPicture(width, height);
  const Picture before = CodedPicture(width, height, 90);
  Picture plain = source;
  {
    ScopedFastPaths paths(false);
    ZoomBlurPlain(plain.data(), source.data(), width, height, samples);
    ScaleAlphaPixels(plain.data(), plain.size(), factor);
  }
  const ZoomBlurPath paths[] = {ZoomBlurPath::kScalar, ZoomBlurPath::kSse2, ZoomBlurPath::kAvx2,
                                ZoomBlurPath::kAvx512};
  for (ZoomBlurPath path : paths) {
    GuardedBuffer fast(source.size());
    std::copy(before.begin(), before.end(), fast.data());
    if (!ZoomBlurFrameOn(path, fast.data(), source.data(), width, height, samples, factor)) {
      continue;
    }
    ASSERT_EQ(FirstDifference(fast.Contents(), plain, width), "") << static_cast<int>(path);
    ASSERT_TRUE(fast.GuardsIntact()) << static_cast<int>(path);
  }
}

}  // namespace

TEST(ZoomBlur, ScalesAreFloatStepsOfTwoHundredths) {
  const std::vector<float> scales = ZoomScales(27);
  ASSERT_EQ(scales.size(), 27u);
  EXPECT_EQ(scales[0], 1.0f);
  EXPECT_EQ(scales[1], 1.02f);
  EXPECT_EQ(scales[25], 1.5f);  // exactly: odd offsets land on halves here
  EXPECT_TRUE(ZoomScales(0).empty());
}

TEST(ZoomBlur, SampleOffsetsRoundHalfToEven) {
  const float scale = ZoomScales(26)[25];
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 53, 100), 54);  // 50 + round(4.5)
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 47, 100), 46);  // 50 + round(-4.5)
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 51, 100), 52);  // 50 + round(1.5)
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 83, 100), -1);  // 50 + round(49.5) is outside
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 17, 100), 0);   // 50 + round(-49.5)
  EXPECT_EQ(ZoomSampleCoordinate(scale, 50, 16, 100), -1);  // 50 + round(-51)
}

TEST(ZoomBlur, AveragesAlongTheRayUntilItLeavesThePicture) {
  // Row picture, centre column 50; target column 53 with 27 samples takes column 53 nine
  // times, 54 seventeen times (4.5 rounds to 4) and 55 once. Only column 55 is white.
  Picture source(100, Grey(0, 255));
  source[55] = Grey(255, 255);
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    const Picture blurred = ZoomBlurred(source, 100, 1, 27, Picture(100, 0));
    EXPECT_EQ(blurred[53], Grey(255 / 27, 255));
    // Column 0 takes only itself: the second sample (-51) is outside.
    EXPECT_EQ(blurred[0], Grey(0, 255));
  }
}

TEST(ZoomBlur, CentrePixelAveragesCopiesOfItself) {
  const int32_t width = 21, height = 16;
  Picture source = VariedPicture(width, height);
  const size_t centre = static_cast<size_t>(height / 2) * width + width / 2;
  source[centre] = 0x80C86432u;  // semi-transparent
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    for (int32_t samples : {1, 9, 27}) {
      EXPECT_EQ(ZoomBlurred(source, width, height, samples, Picture(source.size(), 0))[centre],
                source[centre]);
    }
  }
}

TEST(ZoomBlur, AveragedAlphaZeroKeepsTargetColour) {
  // A transparent source: every average has alpha 0 and the target keeps its colour bytes.
  const int32_t width = 12, height = 9;
  const Picture source = CodedPicture(width, height, 0);
  const Picture target = CodedPicture(width, height, 77);
  // Row picture: column 53 takes column 55 once among 27 samples; alpha 20 / 27 is 0.
  Picture row(100, Grey(90, 0));
  row[55] = Grey(255, 20);
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    const Picture blurred = ZoomBlurred(source, width, height, 27, target);
    for (size_t i = 0; i < blurred.size(); ++i) {
      ASSERT_EQ(blurred[i], target[i] & 0x00FFFFFFu) << i;
    }
    EXPECT_EQ(ZoomBlurred(row, 100, 1, 27, Picture(100, Grey(33, 44)))[53], Grey(33, 0));
  }
}

TEST(ZoomBlur, OpaquePictureGetsTheUnweightedMean) {
  const int32_t width = 37, height = 23;
  Picture source = VariedPicture(width, height);
  for (uint32_t& pixel : source) pixel |= 0xFF000000u;
  for (int32_t samples : {9, 18, 27}) {
    const Picture blurred = ZoomBlurred(source, width, height, samples, Picture(source.size()));
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        ASSERT_EQ(blurred[static_cast<size_t>(y) * width + x],
                  UnweightedAverage(source, width, height, x, y, samples))
            << "(" << x << ", " << y << ") samples " << samples;
      }
    }
  }
}

TEST(ZoomBlur, SemiTransparentRegionKeepsItsColour) {
  // Summing colour without alpha would turn 200 at alpha 128 into 200 x 255 / 128 = 398,
  // wrapped to 142; weighting by alpha keeps 200.
  const Picture source(40 * 30, Grey(200, 128));
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    EXPECT_EQ(ZoomBlurred(source, 40, 30, 27, Picture(source.size())), source);
  }
}

TEST(ZoomBlur, NoSamplesCopiesTheSource) {
  const Picture source = VariedPicture(8, 8);
  EXPECT_EQ(ZoomBlurred(source, 8, 8, 0, Picture(64, 1)), source);
  EXPECT_EQ(ZoomBlurred(source, 8, 8, -3, Picture(64, 1)), source);
  EXPECT_EQ(ZoomBlur(nullptr, nullptr, 0, 0, 9), 1);
}

// Every width up to 67 (every tail of the vector blocks, and the pictures narrower than a
// window) over a few heights, every height up to 67 over a few widths, with one sample and
// the sample counts the effect uses.
TEST(ZoomBlur, FastPathsMatchPlainPathOnSmallPictures) {
  for (int32_t samples : {1, 9, 18, 27}) {
    for (int32_t height : {1, 2, 9, 33}) {
      for (int32_t width = 1; width <= 67; ++width) {
        ExpectFastPathsMatchPlain(width, height, samples);
      }
    }
    for (int32_t width : {1, 5, 40}) {
      for (int32_t height = 1; height <= 67; ++height) {
        ExpectFastPathsMatchPlain(width, height, samples);
      }
    }
  }
}

// Sample counts whose columns spread beyond what one vector window holds, the most the fast
// arithmetic allows, and one beyond it (where the plain path runs).
TEST(ZoomBlur, FastPathsMatchPlainPathWithManySamples) {
  for (int32_t samples : {100, 257, 258}) {
    for (int32_t width = 1; width <= 67; ++width) ExpectFastPathsMatchPlain(width, 9, samples);
    for (int32_t height = 1; height <= 67; ++height) ExpectFastPathsMatchPlain(40, height, samples);
  }
}

// The size the effect is measured at, with the effect's sample counts.
TEST(ZoomBlur, FastPathsMatchPlainPathAtFullHd) {
  for (int32_t samples : {9, 27}) ExpectFastPathsMatchPlain(1920, 1080, samples);
}

// The whole frame in one pass over the rows: with and without the copy's blur (0 samples),
// beyond the fast arithmetic (258), with a factor that scales alpha and the one that keeps it.
TEST(ZoomBlur, FastFramesMatchPlainSteps) {
  const struct { int32_t width, height; } sizes[] = {{1, 1}, {7, 5}, {67, 33}, {200, 120}};
  for (const auto& size : sizes) {
    for (int32_t samples : {0, 9, 27, 258}) {
      for (int32_t factor : {46260, 65536}) {
        ExpectFastFramesMatchPlain(size.width, size.height, samples, factor);
      }
    }
  }
}
