// The effects that draw through the quad warp, with the fast paths on and off: every frame of
// both directions the same bytes, guard bands included, with each row function of the fast
// paths (the processor's best, SSE2, the scalar one), on odd sizes from 1 to 67, on lines, on
// sizes past the warp's bands and column chunks, and when the host changes its buffer between
// frames.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "projection/WarpRows.h"
#include "raster/FastPath.h"
#include "support/FastPathPlay.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Flip, zoom, shrink, swing, funnel, cube, push, curtain, triangular prism, inside cube, spatial
// motion, patch flip, spatial rotate, door, scatter and fold.
std::vector<uint32_t> WarpTypes() {
  std::vector<uint32_t> types = {1, 2, 3, 4, 25, 26, 27, 28};
  for (uint32_t type = 30; type <= 33; ++type) types.push_back(type);
  for (uint32_t type = 38; type <= 41; ++type) types.push_back(type);
  for (uint32_t type = 43; type <= 61; ++type) types.push_back(type);
  for (uint32_t type : {63u, 75u, 76u}) types.push_back(type);
  return types;
}

std::string TypeName(const testing::TestParamInfo<uint32_t>& info) {
  return "Type" + std::to_string(info.param);
}

// The fast paths' row functions this build and processor have, null for the default choice.
struct NamedRow {
  const char* name;
  WarpRowFunction row;
};

std::vector<NamedRow> FastRows() {
  std::vector<NamedRow> rows = {{"default", nullptr}, {"scalar", WarpRowsScalar}};
  if (WarpRowSse2()) rows.push_back({"SSE2", WarpRowSse2()});
  if (WarpRowNeon()) rows.push_back({"NEON", WarpRowNeon()});
  return rows;
}

class PinnedRow {
 public:
  explicit PinnedRow(WarpRowFunction row) { SetVectorWarpRowForTesting(row); }
  ~PinnedRow() { SetVectorWarpRowForTesting(nullptr); }
  PinnedRow(const PinnedRow&) = delete;
  PinnedRow& operator=(const PinnedRow&) = delete;
};

using Size = std::pair<int32_t, int32_t>;

// Odd squares up to 67, lines, and sizes past the bands of 32 rows and the chunks of 128
// columns in which the warp visits a picture.
std::vector<Size> FastPathSizes() {
  std::vector<Size> sizes;
  for (int32_t side = 1; side <= 67; side += 2) sizes.push_back({side, side});
  const std::vector<Size> more = {{0, 0},   {0, 5},    {5, 0},    {3, 1},    {1, 3},
                                  {67, 1},  {1, 67},   {300, 2},  {2, 300},  {67, 13},
                                  {13, 67}, {100, 40}, {40, 100}, {129, 33}, {321, 203}};
  sizes.insert(sizes.end(), more.begin(), more.end());
  return sizes;
}

class WarpEffect : public testing::TestWithParam<uint32_t> {};

TEST_P(WarpEffect, FastFramesMatchPlainWithEveryRowFunction) {
  static const std::vector<Size> sizes = FastPathSizes();
  for (const NamedRow& named : FastRows()) {
    SCOPED_TRACE(named.name);
    const PinnedRow pin(named.row);
    for (const auto& [width, height] : sizes) {
      for (const int show : {1, 0}) {
        ExpectFastPlayMatchesPlain(GetParam(), width, height, show, VariedPicture(width, height));
        if (HasFailure()) return;
      }
    }
  }
}

TEST_P(WarpEffect, FastFramesMatchPlainWhenTheHostChangesItsBuffer) {
  for (const auto& [width, height] : {Size{37, 23}, Size{23, 37}, Size{140, 45}, Size{7, 5}}) {
    for (const int show : {1, 0}) {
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

INSTANTIATE_TEST_SUITE_P(WarpClass, WarpEffect, testing::ValuesIn(WarpTypes()), TypeName);

}  // namespace
