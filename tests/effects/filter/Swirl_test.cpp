#include "effects/filter/Swirl.h"

#include <gtest/gtest.h>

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

// The fast path, with and without its table of angles, gives the plain bytes on every width up
// to 67, several heights and strengths; it writes only the target.
TEST(Swirl, FastPathMatchesPlainPath) {
  for (int32_t height : {1, 2, 5, 16, 33}) {
    for (int32_t width = 1; width <= 67; ++width) {
      const Picture source = VariedPicture(width, height);
      SwirlAngles angles;
      angles.Compute(width, height);
      for (float t : {0.0f, 0.1f, 0.5f, 0.9f}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height << " t " << t);
        GuardedBuffer plain(source.size()), fast(source.size()), tabulated(source.size());
        SwirlPicturePlain(plain.data(), source.data(), width, height, t);
        SwirlPictureFast(fast.data(), source.data(), width, height, t, nullptr);
        SwirlPictureFast(tabulated.data(), source.data(), width, height, t, &angles);
        ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "");
        ASSERT_EQ(FirstDifference(tabulated.Contents(), plain.Contents(), width), "");
        ASSERT_TRUE(fast.GuardsIntact());
        ASSERT_TRUE(tabulated.GuardsIntact());
      }
    }
  }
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
