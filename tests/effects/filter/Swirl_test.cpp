#include "effects/filter/Swirl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "effects/filter/CWhirlPoolEffect.h"
#include "raster/FastPath.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

Picture Swirled(const Picture& source, int32_t width, int32_t height, float t,
                const SwirlAngles* angles = nullptr) {
  Picture target(source.size(), 0);
  SwirlPicture(target.data(), source.data(), width, height, t, angles);
  return target;
}

// Every fast path the processor has, with and without the table of angles, gives the plain
// bytes for a picture of this size and strength, writing only what the plain path writes: the
// target starts from a picture of its own, and guard bands fence it.
void ExpectFastPathsMatchPlain(int32_t width, int32_t height, float t) {
  SCOPED_TRACE(testing::Message() << width << " x " << height << ", t " << t);
  const Picture source = VariedPicture(width, height);
  const Picture before = CodedPicture(width, height, 7);
  GuardedBuffer plain(source.size());
  std::copy(before.begin(), before.end(), plain.data());
  SwirlPicturePlain(plain.data(), source.data(), width, height, t);
  SwirlAngles angles;
  angles.Compute(width, height);
  const struct {
    SwirlPath path;
    const SwirlAngles* angles;
    const char* name;
  } variants[] = {
      {SwirlPath::kScalar, nullptr, "scalar"}, {SwirlPath::kScalar, &angles, "scalar, table"},
      {SwirlPath::kSse2, nullptr, "SSE2"},     {SwirlPath::kSse2, &angles, "SSE2, table"},
      {SwirlPath::kAvx2, nullptr, "AVX2"},     {SwirlPath::kAvx2, &angles, "AVX2, table"}};
  for (const auto& variant : variants) {
    GuardedBuffer fast(source.size());
    std::copy(before.begin(), before.end(), fast.data());
    if (!SwirlPictureFastOn(variant.path, fast.data(), source.data(), width, height, t,
                            variant.angles)) {
      continue;  // not on this processor
    }
    ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "") << variant.name;
    ASSERT_TRUE(fast.GuardsIntact()) << variant.name;
  }
}

// The strengths of the animation's frames: 0, 0.1, ..., 0.9 as floats, in both directions.
std::vector<float> AnimationStrengths() {
  std::vector<float> strengths;
  for (uint32_t frame = 1; frame <= 10; ++frame) {
    strengths.push_back(CWhirlPoolEffect::StrengthOf(frame, false));
  }
  return strengths;
}

}  // namespace

TEST(Swirl, WorkedExampleAtHalfStrength) {
  const Picture source = CodedPicture(100, 100);
  SwirlAngles angles;
  angles.Compute(100, 100);
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    const SwirlAngles* tables[] = {nullptr, &angles};
    for (const SwirlAngles* table : tables) {
      const uint32_t pixel = Swirled(source, 100, 100, 0.5f, table)[50 * 100 + 75];
      EXPECT_EQ(CodedColumn(pixel), 87) << DescribePixel(pixel);
      EXPECT_EQ(CodedRow(pixel), 74) << DescribePixel(pixel);
    }
  }
}

TEST(Swirl, ZeroStrengthIsTheIdentity) {
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    const Picture source = CodedPicture(100, 40);
    EXPECT_EQ(FirstDifference(Swirled(source, 100, 40, 0.0f), source, 100), "");
  }
}

TEST(Swirl, CentreOfPowerOfTwoPictureIsNeverWritten) {
  // Column W / 2, row H / 2 has x = y = 0: radius 0, no angle, no source.
  const int32_t width = 64, height = 32;
  const Picture source = CodedPicture(width, height);
  const size_t centre = static_cast<size_t>(height / 2) * width + width / 2;
  for (bool fast : {false, true}) {
    ScopedFastPaths paths(fast);
    for (float t : {0.0f, 0.3f, 0.9f}) {
      SCOPED_TRACE(t);
      const Picture swirled = Swirled(source, width, height, t);
      EXPECT_EQ(swirled[centre], 0u);
      if (t == 0.0f) {
        Picture expected = source;
        expected[centre] = 0;
        EXPECT_EQ(FirstDifference(swirled, expected, width), "");
      }
    }
  }
}

TEST(Swirl, StrongSwirlLeavesMostPixelsUnwritten) {
  const Picture source = CodedPicture(80, 60);
  const Picture swirled = Swirled(source, 80, 60, 0.9f);
  const size_t written = static_cast<size_t>(
      std::count_if(swirled.begin(), swirled.end(), [](uint32_t p) { return p != 0; }));
  EXPECT_GT(written, 0u);
  EXPECT_LT(written, swirled.size() / 2);
}

// Every width up to 67 (every tail of the four-pixel vector blocks) over a few heights, and
// every height up to 67 over a few widths, at every strength the animation uses.
TEST(Swirl, FastPathsMatchPlainPathOnSmallPictures) {
  for (float t : AnimationStrengths()) {
    for (int32_t height : {1, 2, 3, 16, 67}) {
      for (int32_t width = 1; width <= 67; ++width) ExpectFastPathsMatchPlain(width, height, t);
    }
    for (int32_t width : {1, 3, 64}) {
      for (int32_t height = 1; height <= 67; ++height) ExpectFastPathsMatchPlain(width, height, t);
    }
  }
}

// Powers of two put a pixel exactly on the centre (x = y = 0), whose source is not a number.
TEST(Swirl, FastPathsMatchPlainPathOnPowerOfTwoPictures) {
  const struct {
    int32_t width, height;
  } sizes[] = {{2, 2},   {4, 4},     {8, 2},    {16, 16}, {32, 8},
               {64, 64}, {128, 128}, {256, 32}, {512, 4}};
  for (float t : AnimationStrengths()) {
    for (const auto& size : sizes) ExpectFastPathsMatchPlain(size.width, size.height, t);
  }
}

// The size the effect is measured at, on a weak, a middle and the strongest swirl.
TEST(Swirl, FastPathsMatchPlainPathAtFullHd) {
  const std::vector<float> strengths = AnimationStrengths();
  for (float t : {strengths[1], strengths[5], strengths[9]})
    ExpectFastPathsMatchPlain(1920, 1080, t);
}

TEST(Swirl, AnglesFitOnlyTheirPictureSize) {
  SwirlAngles angles;
  angles.Compute(10, 6);
  EXPECT_TRUE(angles.Fits(10, 6));
  EXPECT_FALSE(angles.Fits(6, 10));
  angles.Compute(0, 6);
  EXPECT_FALSE(angles.Fits(0, 6));
  EXPECT_EQ(SwirlPicture(nullptr, nullptr, 0, 0, 0.5f), 1);
}
