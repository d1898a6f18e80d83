#include "effects/filter/Swirl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "effects/filter/CWhirlPoolEffect.h"
#include "effects/filter/SwirlMapping.h"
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

// The ways a fast run goes: writing the sources only, clearing the rest as well, and with every
// pixel through the exact functions that the series leaves undecided pixels to.
struct FastMode {
  bool clearTarget, exactEverywhere;
  const char* name;
};
constexpr FastMode kFastModes[] = {
    {false, false, "sources only"}, {true, false, "clearing"}, {false, true, "exact everywhere"}};

const struct {
  SwirlPath path;
  const char* name;
} kSwirlPaths[] = {{SwirlPath::kScalar, "scalar"},
                   {SwirlPath::kSse2, "SSE2"},
                   {SwirlPath::kAvx2, "AVX2"},
                   {SwirlPath::kAvx512, "AVX-512"},
                   {SwirlPath::kNeon, "NEON"}};

// Every fast path the processor has, with and without the table of angles, in every mode, gives
// the plain bytes for a picture of this size and strength, writing only what the plain path
// writes: the target starts from a picture of its own (or the plain one from a cleared target,
// when the fast one clears), and guard bands fence it. The exact counts of the fast paths are
// added to *exact, when given.
void ExpectFastPathsMatchPlain(int32_t width, int32_t height, float t, uint64_t* exact = nullptr) {
  SCOPED_TRACE(testing::Message() << width << " x " << height << ", t " << t);
  const Picture source = VariedPicture(width, height);
  const Picture before = CodedPicture(width, height, 7);
  GuardedBuffer plain(source.size()), cleared(source.size());
  std::copy(before.begin(), before.end(), plain.data());
  SwirlPicturePlain(plain.data(), source.data(), width, height, t);
  SwirlPicturePlain(cleared.data(), source.data(), width, height, t);
  SwirlAngles angles;
  angles.Compute(width, height);
  const SwirlAngles* tables[] = {nullptr, &angles};
  for (const auto& path : kSwirlPaths) {
    for (const SwirlAngles* table : tables) {
      for (const FastMode& mode : kFastModes) {
        SCOPED_TRACE(testing::Message() << path.name << (table ? ", table, " : ", ") << mode.name);
        GuardedBuffer fast(source.size());
        std::copy(before.begin(), before.end(), fast.data());
        uint64_t count = 0;
        SwirlFastOptions options;
        options.clearTarget = mode.clearTarget;
        options.exactEverywhere = mode.exactEverywhere;
        options.exactCount = &count;
        if (!SwirlPictureFastOn(path.path, fast.data(), source.data(), width, height, t, table,
                                options)) {
          continue;  // not on this processor
        }
        const GuardedBuffer& expected = mode.clearTarget ? cleared : plain;
        ASSERT_EQ(FirstDifference(fast.Contents(), expected.Contents(), width), "");
        ASSERT_TRUE(fast.GuardsIntact());
        if (exact && !mode.exactEverywhere) *exact += count;
      }
    }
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
  for (float t : {strengths[1], strengths[5], strengths[9]}) {
    const int32_t width = 1920, height = 1080;
    SCOPED_TRACE(t);
    const Picture source = VariedPicture(width, height);
    GuardedBuffer plain(source.size());
    SwirlPicturePlain(plain.data(), source.data(), width, height, t);
    SwirlAngles angles;
    angles.Compute(width, height);
    for (const auto& path : kSwirlPaths) {
      GuardedBuffer fast(source.size());
      SwirlFastOptions options;
      options.clearTarget = true;
      if (!SwirlPictureFastOn(path.path, fast.data(), source.data(), width, height, t, &angles,
                              options)) {
        continue;
      }
      ASSERT_EQ(FirstDifference(fast.Contents(), plain.Contents(), width), "") << path.name;
    }
  }
}

// The vector code decides exactly the pixels that the scalar code decides (the same arithmetic,
// the same rule), so every path passes the same pixels on to the series and to the exact
// functions: at full HD under half a percent and a few per frame, and some on most frames.
TEST(Swirl, EveryPathLeavesTheSamePixelsToTheSeriesAndTheExactFunctions) {
  const int32_t width = 1920, height = 1080;
  const Picture source = VariedPicture(width, height);
  Picture target(source.size());
  SwirlAngles angles;
  angles.Compute(width, height);
  uint64_t total = 0;
  for (float t : AnimationStrengths()) {
    uint64_t scalarSeries = 0, scalarExact = 0;
    SwirlFastOptions options;
    options.seriesCount = &scalarSeries;
    options.exactCount = &scalarExact;
    SwirlPictureFastOn(SwirlPath::kScalar, target.data(), source.data(), width, height, t, &angles,
                       options);
    EXPECT_LT(scalarSeries, target.size() / 200) << t;
    EXPECT_LT(scalarExact, target.size() / 10000) << t;
    total += scalarExact;
    for (const auto& path : kSwirlPaths) {
      uint64_t series = 0, exact = 0;
      options.seriesCount = &series;
      options.exactCount = &exact;
      if (SwirlPictureFastOn(path.path, target.data(), source.data(), width, height, t, &angles,
                             options)) {
        EXPECT_EQ(series, scalarSeries) << path.name << ", t " << t;
        EXPECT_EQ(exact, scalarExact) << path.name << ", t " << t;
      }
    }
  }
  EXPECT_GT(total, 0u);
}

// Near the centre of these pictures x and y are a few 2^-25 from 0 (the float sums of the
// steps miss it), so the angles t / M reach beyond 2^20 and the exact functions' large-angle
// reduction: the fast paths leave those pixels to them and still give the plain bytes.
TEST(Swirl, FastPathsMatchPlainPathWhereTheAnglesAreHuge) {
  const struct { int32_t width, height; } sizes[] = {{10, 10}, {14, 10}, {10, 16}, {18, 26}};
  for (const auto& size : sizes) {
    uint64_t exact = 0;
    for (float t : AnimationStrengths())
      ExpectFastPathsMatchPlain(size.width, size.height, t, &exact);
    EXPECT_GT(exact, 0u) << size.width << " x " << size.height;
  }
}

// The table's angles, from the estimate of SwirlAngle.h where its interval decides and from the
// library's arctangent elsewhere, are the mapping's own in every vector code: on the measured
// sizes, on powers of two (whose middle row and column hold y = 0 and x = 0) and on widths
// with every tail of the vector blocks.
TEST(Swirl, TabulatedAnglesAreTheMappingsOwn) {
  const struct {
    int32_t width, height;
  } sizes[] = {{1920, 1080}, {3840, 2160}, {64, 64}, {2, 2}, {1, 1}, {33, 17}, {7, 5}, {19, 40}};
  for (const VectorCode& code : kVectorCodes) {
    const ScopedVectorCode vectors(code);
    for (const auto& size : sizes) {
      SCOPED_TRACE(testing::Message() << code.name << ", " << size.width << " x " << size.height);
      SwirlAngles angles;
      angles.Compute(size.width, size.height);
      const SwirlFrame frame = MakeSwirlFrame(size.width, size.height, 0.0f);
      std::vector<float> x(static_cast<size_t>(size.width));
      NormalisedColumns(frame, x.data());
      float y = -1.0f;
      size_t differences = 0;
      for (int32_t i = 0; i < size.height; ++i) {
        const float* row = angles.Row(i);
        for (int32_t j = 0; j < size.width; ++j) {
          const float expected = SwirlAngle(x[j], y);
          differences += std::memcmp(&row[j], &expected, sizeof expected) != 0;
        }
        y += frame.sy;
      }
      EXPECT_EQ(differences, 0u);
    }
  }
}

// At strength 0 the frame decides nearly every pixel from a bound on the identity, without its
// angle, and gives the plain frame: on the measured sizes, on powers of two (whose centre pixel
// has no source), on thin pictures and on every width up to 67.
TEST(Swirl, IdentityFrameIsThePlainFrame) {
  std::vector<std::pair<int32_t, int32_t>> sizes = {
      {1920, 1080}, {3840, 2160}, {64, 64}, {2, 2}, {1, 1}, {1, 9}, {9, 1}, {256, 32}};
  for (int32_t width = 1; width <= 67; ++width) sizes.push_back({width, 13});
  for (const auto& size : sizes) {
    const int32_t width = size.first, height = size.second;
    SCOPED_TRACE(testing::Message() << width << " x " << height);
    const Picture source = VariedPicture(width, height);
    GuardedBuffer plain(source.size()), identity(source.size());
    SwirlPicturePlain(plain.data(), source.data(), width, height, 0.0f);
    std::fill(identity.data(), identity.data() + source.size(), 0xDEADBEEFu);
    ClearAndSwirlIdentity(identity.data(), source.data(), width, height);
    ASSERT_EQ(FirstDifference(identity.Contents(), plain.Contents(), width), "");
    ASSERT_TRUE(identity.GuardsIntact());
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
