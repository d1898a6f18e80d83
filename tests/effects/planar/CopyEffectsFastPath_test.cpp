// The copy-class effects with the fast paths on and off: every frame of both directions the
// same bytes, guard bands included, on every width from 0 to 67 at several odd heights and on
// sizes that reach the effects' special layouts; also when the host changed its buffer after
// adding the animation and between frames, for the effects that work on the current content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/CpuFeatures.h"
#include "raster/FastPath.h"
#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Mosaic, slides, band slides, blinds, uneven blinds, wipes, inertia slides, fade, noise,
// soft wipes, dissolve, damped slides and stack.
std::vector<uint32_t> CopyClassTypes() {
  std::vector<uint32_t> types;
  for (uint32_t type = 5; type <= 24; ++type) types.push_back(type);
  for (uint32_t type : {29u, 34u, 35u, 36u, 37u, 42u}) types.push_back(type);
  for (uint32_t type = 64; type <= 71; ++type) types.push_back(type);
  for (uint32_t type = 77; type <= 80; ++type) types.push_back(type);
  return types;
}

class CopyEffect : public testing::TestWithParam<uint32_t> {};

std::string TypeName(const testing::TestParamInfo<uint32_t>& info) {
  return "Type" + std::to_string(info.param);
}

TEST_P(CopyEffect, FastFramesMatchPlainOnEveryWidth) {
  for (int32_t height : {1, 3, 13}) {
    for (int32_t width = 0; width <= 67; ++width) {
      for (int show : {1, 0}) {
        ExpectFastPlayMatchesPlain(GetParam(), width, height, show, VariedPicture(width, height));
        if (HasFailure()) return;
      }
    }
  }
}

// Heights 0 to 67 as well, and sizes past the thresholds of the layouts: ten bands or stripes,
// twenty uneven stripes from 210 lines, eleven stack strips below 100 lines, bands wider than
// the soft wipe's block of ramp factors, pictures of thousands of pixels.
TEST_P(CopyEffect, FastFramesMatchPlainOnEveryHeightAndLargerSizes) {
  std::vector<std::pair<int32_t, int32_t>> sizes;
  for (int32_t height = 0; height <= 67; ++height) sizes.push_back({5, height});
  const std::vector<std::pair<int32_t, int32_t>> larger = {{211, 9},  {9, 211},  {99, 23}, {23, 99},
                                                           {105, 37}, {805, 3},  {3, 605}, {64, 64},
                                                           {1, 1},    {2700, 2}, {2, 2700}};
  for (auto size : larger) {
    sizes.push_back(size);
  }
  for (auto [width, height] : sizes) {
    for (int show : {1, 0}) {
      ExpectFastPlayMatchesPlain(GetParam(), width, height, show, VariedPicture(width, height));
      if (HasFailure()) return;
    }
  }
}

// The same with the SSE2 code in place of the AVX2 code, which processors without AVX2 run.
TEST_P(CopyEffect, FastFramesMatchPlainWithoutAvx2) {
  const ScopedAvx2 vectors(false);
  for (int32_t width = 0; width <= 67; ++width) {
    for (int show : {1, 0}) {
      ExpectFastPlayMatchesPlain(GetParam(), width, 5, show, VariedPicture(width, 5));
      if (HasFailure()) return;
    }
  }
  for (int show : {1, 0})
    ExpectFastPlayMatchesPlain(GetParam(), 211, 9, show, VariedPicture(211, 9));
}

INSTANTIATE_TEST_SUITE_P(CopyClass, CopyEffect, testing::ValuesIn(CopyClassTypes()), TypeName);

TEST_P(CopyEffect, FastFramesMatchPlainWhenTheHostChangesItsBuffer) {
  for (auto [width, height] : {std::pair<int32_t, int32_t>{37, 23}, {23, 37}, {64, 11}, {7, 5}}) {
    for (int show : {1, 0}) {
      SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                   (show ? ", coming in" : ", going out"));
      const ScribbledPlay plain = PlayScribbled(GetParam(), width, height, show, false);
      const ScribbledPlay fast = PlayScribbled(GetParam(), width, height, show, true);
      EXPECT_TRUE(plain.guardsIntact && fast.guardsIntact);
      ASSERT_EQ(fast.frames.size(), plain.frames.size());
      for (size_t i = 0; i < plain.frames.size(); ++i) {
        ASSERT_EQ(FirstDifference(fast.frames[i], plain.frames[i], width), "") << "frame " << i + 1;
      }
    }
  }
}

}  // namespace
