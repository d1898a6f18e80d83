/*
 * Plays the type 24 fade on an 8 x 4 picture, expecting ten frames ending in that picture.
 */
#include <gtest/gtest.h>

#include "support/TestSupport.h"

using namespace testing_support;

TEST(Smoke, FadePlaysTenFrames) {
  const Picture picture = CodedPicture(8, 4);
  const PlayedAnimation played = PlayAnimation(24, 8, 4, 1, picture);
  ASSERT_TRUE(played.added);
  EXPECT_EQ(played.frames.size(), 10u);
  EXPECT_EQ(played.frames.back(), picture);
}
