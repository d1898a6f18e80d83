#include "support/FastPathPlay.h"

#include <gtest/gtest.h>

#include "raster/FastPath.h"
#include "support/PictureDifference.h"

namespace testing_support {

void ExpectFastPlayMatchesPlain(uint32_t type, int32_t width, int32_t height, int show,
                                const Picture& picture) {
  SCOPED_TRACE(testing::Message() << "type " << type << ", " << width << " x " << height
                                  << (show ? ", coming in" : ", going out"));
  PlayedAnimation plain, fast;
  {
    ScopedFastPaths paths(false);
    plain = PlayAnimation(type, width, height, show, picture);
  }
  {
    ScopedFastPaths paths(true);
    fast = PlayAnimation(type, width, height, show, picture);
  }
  ASSERT_TRUE(plain.added && fast.added);
  EXPECT_TRUE(plain.guardsIntact && fast.guardsIntact);
  EXPECT_EQ(FirstDifference(fast.afterAdd, plain.afterAdd, width), "") << "after AddAnimation";
  ASSERT_EQ(fast.frames.size(), plain.frames.size());
  for (size_t i = 0; i < plain.frames.size(); ++i) {
    ASSERT_EQ(FirstDifference(fast.frames[i], plain.frames[i], width), "") << "frame " << i + 1;
  }
}

}  // namespace testing_support
