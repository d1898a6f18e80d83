// The contract every effect type keeps, checked over all 80 types in both directions on one
// picture size: it plays to its end through the manager with its frame count, it writes
// nothing outside the target, the same inputs give the same bytes, and the last frame is the
// picture itself or an empty target where the effect promises so.
#include <gtest/gtest.h>

#include <string>

#include "frame/Factory.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr int32_t kWidth = 100, kHeight = 40;

enum class Last { kPicture, kEmpty, kOther };

struct Expectation {
  uint32_t firstType, lastType;
  int framesIn, framesOut;  // -1: decided by the motion itself
  Last lastIn, lastOut;
};

// Frame counts and last frames at 100 x 40.
const Expectation kExpectations[] = {
    {1, 4, 25, 25, Last::kPicture, Last::kOther},      // flip: out ends mirrored
    {5, 5, 40, 40, Last::kPicture, Last::kEmpty},      // mosaic: 10 x 4 tiles of 10
    {6, 9, 11, 11, Last::kPicture, Last::kEmpty},      // slide
    {10, 11, 11, 11, Last::kPicture, Last::kEmpty},    // band slide
    {12, 12, 4, 4, Last::kPicture, Last::kEmpty},      // blinds over 40 rows
    {13, 13, 10, 10, Last::kPicture, Last::kEmpty},    // blinds over 100 columns
    {14, 15, 10, 10, Last::kPicture, Last::kEmpty},    // uneven blinds
    {16, 19, 10, 10, Last::kPicture, Last::kEmpty},    // wipe
    {20, 23, -1, 11, Last::kOther, Last::kEmpty},      // inertia slide: in ends on the swing
    {24, 24, 10, 10, Last::kPicture, Last::kOther},    // fade: out keeps colour at alpha 0
    {25, 25, 10, 10, Last::kPicture, Last::kOther},    // zoom: out ends enlarged
    {26, 26, 10, 10, Last::kPicture, Last::kEmpty},    // shrink
    {27, 27, 12, 12, Last::kPicture, Last::kEmpty},    // swing
    {28, 28, 11, 11, Last::kPicture, Last::kEmpty},    // funnel
    {29, 29, 25, 25, Last::kPicture, Last::kOther},    // noise
    {30, 33, 13, 13, Last::kPicture, Last::kPicture},  // cube
    {34, 37, 10, 10, Last::kOther, Last::kEmpty},      // soft wipe: in ends with its ramp
    {38, 41, 11, 11, Last::kPicture, Last::kEmpty},    // push
    {42, 42, 8, 8, Last::kPicture, Last::kEmpty},      // dissolve
    {43, 43, 11, 11, Last::kPicture, Last::kEmpty},    // curtain
    {44, 47, 17, 17, Last::kPicture, Last::kPicture},  // prism
    {48, 51, 13, 13, Last::kPicture, Last::kPicture},  // inside cube
    {52, 55, 12, 12, Last::kOther, Last::kOther},      // spatial motion
    {56, 56, 24, 24, Last::kPicture, Last::kOther},    // patch flip: out ends mirrored
    {57, 60, 25, 25, Last::kPicture, Last::kPicture},  // spatial rotate
    {61, 61, 12, 12, Last::kPicture, Last::kEmpty},    // door
    {62, 62, 10, 11, Last::kPicture, Last::kEmpty},    // whirlpool
    {63, 63, 6, 6, Last::kPicture, Last::kOther},      // scatter: out leaves corner slivers
    {64, 71, -1, -1, Last::kOther, Last::kOther},      // damped slide
    {72, 72, 10, 10, Last::kPicture, Last::kEmpty},    // blur
    {73, 73, 51, 51, Last::kPicture, Last::kEmpty},    // water wave
    {74, 74, 4, 4, Last::kPicture, Last::kEmpty},      // zoom blur
    {75, 76, 12, 12, Last::kPicture, Last::kOther},    // fold
    {77, 80, 30, 30, Last::kPicture, Last::kEmpty},    // stack
};

const Expectation& ExpectationFor(uint32_t type) {
  for (const Expectation& e : kExpectations) {
    if (type >= e.firstType && type <= e.lastType) return e;
  }
  return kExpectations[0];
}

class EffectContract : public ::testing::TestWithParam<std::tuple<uint32_t, int>> {};

TEST_P(EffectContract, PlaysToItsEndInsideItsBuffers) {
  const uint32_t type = std::get<0>(GetParam());
  const int show = std::get<1>(GetParam());
  if (!FindEffectClass(type)->create) GTEST_SKIP() << "class not available yet";
  const Expectation& expected = ExpectationFor(type);
  const Picture picture = VariedPicture(kWidth, kHeight);

  const PlayedAnimation played = PlayAnimation(type, kWidth, kHeight, show, picture);
  ASSERT_TRUE(played.added);
  EXPECT_FALSE(played.stoppedEarly);
  EXPECT_TRUE(played.guardsIntact);
  ASSERT_FALSE(played.frames.empty());
  const int frames = show ? expected.framesIn : expected.framesOut;
  if (frames >= 0) {
    EXPECT_EQ(played.frames.size(), static_cast<size_t>(frames));
  }

  switch (show ? expected.lastIn : expected.lastOut) {
    case Last::kPicture:
      EXPECT_EQ(played.frames.back(), picture) << "last frame should be the picture";
      break;
    case Last::kEmpty:
      EXPECT_EQ(played.frames.back(), Picture(picture.size(), 0)) << "last frame should be empty";
      break;
    case Last::kOther:
      break;
  }

  const PlayedAnimation again = PlayAnimation(type, kWidth, kHeight, show, picture);
  EXPECT_EQ(again.frames, played.frames) << "same inputs, different frames";
}

INSTANTIATE_TEST_SUITE_P(AllTypes, EffectContract,
                         ::testing::Combine(::testing::Range(kFirstType, kLastType + 1),
                                            ::testing::Values(1, 0)),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, int>>& info) {
                           return "Type" + std::to_string(std::get<0>(info.param)) +
                                  (std::get<1>(info.param) ? "In" : "Out");
                         });

}  // namespace
