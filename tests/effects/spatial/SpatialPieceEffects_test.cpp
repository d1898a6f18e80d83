// The patch flip, scatter, swing, door, funnel and fold on pictures of every awkward size:
// each plays its frame count in both directions and writes nothing outside the target.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct TypeFrames {
  uint32_t type;
  size_t frames;
};

// Each pair is a type and the number of frames it must play, the same for both directions.
const TypeFrames kTypes[] = {{56, 24}, {63, 6}, {27, 12}, {61, 12}, {28, 11}, {75, 12}, {76, 12}};

struct Size {
  int32_t width, height;
};

// Empty, single-pixel and very thin pictures come first, where halving or dividing a side can give
// zero; 100 x 40 is the ordinary case.
const Size kSizes[] = {{0, 0}, {0, 5},  {5, 0},  {1, 1},  {1, 9},  {9, 1},
                       {2, 2}, {3, 50}, {50, 3}, {7, 13}, {61, 7}, {100, 40}};

class SpatialPieceEffects : public ::testing::TestWithParam<std::tuple<TypeFrames, int>> {};

TEST_P(SpatialPieceEffects, PlaysItsFramesInsideTheBuffersAtEverySize) {
  const TypeFrames& type = std::get<0>(GetParam());
  const int show = std::get<1>(GetParam());
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    const Picture picture = VariedPicture(size.width, size.height);
    const PlayedAnimation played = PlayAnimation(type.type, size.width, size.height, show, picture);
    // Even a 0 x 0 picture has to be accepted and play its full count, so this stops the test
    // before the frame checks mean anything.
    ASSERT_TRUE(played.added);
    EXPECT_EQ(played.frames.size(), type.frames);
    EXPECT_TRUE(played.guardsIntact);
  }
}

// Seven types times two directions give 14 tests, named for example Type56In for show 1 and
// Type56Out for show 0.
INSTANTIATE_TEST_SUITE_P(Types, SpatialPieceEffects,
                         ::testing::Combine(::testing::ValuesIn(kTypes), ::testing::Values(1, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<TypeFrames, int>>& info) {
                           return "Type" + std::to_string(std::get<0>(info.param).type) +
                                  (std::get<1>(info.param) ? "In" : "Out");
                         });

}  // namespace
