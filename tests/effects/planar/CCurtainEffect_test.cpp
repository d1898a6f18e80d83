// Curtain (43): the rectangle of every frame, and what the frames show.
#include "effects/planar/CCurtainEffect.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScaledFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

TEST(CCurtainEffect, EdgesOfAHundredAndOneColumns) {
  const struct {
    bool show;
    uint32_t frame;
    float left, right;
  } cases[] = {
      {true, 1, 44.95f, 55.05f},   {true, 9, 4.55f, 95.45f},  {true, 10, 0, 100},
      {true, 11, 0, 100},          {false, 1, 5.05f, 94.95f}, {false, 9, 45.45f, 54.55f},
      {false, 10, 49.5f, 49.5f},    // the edges meet on the centre
      {false, 11, 44.45f, 44.45f},  // right = 100 - 55.55, left held on it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.show ? "coming in" : "going out") + ", frame " +
                 std::to_string(c.frame));
    const RectF r = CCurtainEffect::FrameRect(c.show, c.frame, 101, 30);
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.right, c.right);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 29);
  }
}

TEST(CCurtainEffect, FramesShowThePictureBetweenTheEdges) {
  for (const int32_t w : {101, 40}) {
    const int32_t h = 9;
    const Picture picture = CodedPicture(w, h);
    for (const int show : {1, 0}) {
      SCOPED_TRACE(std::to_string(w) + (show ? " wide, coming in" : " wide, going out"));
      const PlayedAnimation played = PlayAnimation(43, w, h, show, picture);
      ASSERT_EQ(played.frames.size(), 11u);
      EXPECT_TRUE(played.guardsIntact);
      for (uint32_t k = 1; k <= 11; ++k) {
        const RectF rect = CCurtainEffect::FrameRect(show, k, w, h);
        EXPECT_EQ(ScaledPictureFault(played.frames[k - 1], w, h, rect), "") << "frame " << k;
      }
      for (const size_t k : {10, 11}) {
        EXPECT_EQ(played.frames[k - 1], show ? picture : Picture(picture.size(), 0))
            << "frame " << k;
      }
    }
  }
}

TEST(CCurtainEffect, FirstFrameComingInIsAStripAboutTheCentre) {
  // 40 columns: c = 19.5, u = 2, so the picture spans columns 17.5 to 21.5.
  const PlayedAnimation played = PlayAnimation(43, 40, 3, 1, CodedPicture(40, 3));
  ASSERT_FALSE(played.frames.empty());
  const Picture& frame = played.frames.front();
  EXPECT_EQ(frame[17], 0u);
  EXPECT_EQ(frame[22], 0u);  // maps to source column 43.9, beyond the picture
  // Columns 18 and 21 map to 0.5 x 39 / 4 = 4.9 and 3.5 x 39 / 4 = 34.1.
  EXPECT_EQ(frame[18], CodedPixel(5, 0)) << DescribePixel(frame[18]);
  EXPECT_EQ(frame[21], CodedPixel(34, 0)) << DescribePixel(frame[21]);
}

}  // namespace
