// Push (38 to 41): the rectangle of every frame, and what the frames show.
#include "effects/planar/CPushEffect.h"

#include <gtest/gtest.h>

#include <string>

#include "support/ScaledFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Rectangle edges are pixel positions, so the far edge of 100 columns is 99, not 100. The moving
// edge goes from 89 on frame 1 to 9 on frame 9; frame 10 would give -1, so from there it is held
// at 0. Both directions share that edge: coming in the picture lies after it, going out before it.
TEST(CPushEffect, TowardColumnZeroOnAHundredColumns) {
  for (uint32_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const float edge = k < 10 ? 99.0f - 10 * k : 0.0f;
    ExpectRect(CPushEffect::FrameRect(38, true, k, 100, 40), {edge, 0, 99, 39});
    ExpectRect(CPushEffect::FrameRect(38, false, k, 100, 40), {0, 0, edge, 39});
  }
}

TEST(CPushEffect, FractionalEdgesAreNeverRounded) {
  // The edge is k x 101 / 10. Frame 10 would give 101, beyond the last column, so the last two
  // frames expect 100.
  const float right[9] = {10.1f, 20.2f, 30.3f, 40.4f, 50.5f, 60.6f, 70.7f, 80.8f, 90.9f};
  for (uint32_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    const float edge = k < 10 ? right[k - 1] : 100.0f;
    ExpectRect(CPushEffect::FrameRect(39, true, k, 101, 40), {0, 0, edge, 39});
    ExpectRect(CPushEffect::FrameRect(39, false, k, 101, 40), {edge, 0, 100, 39});
  }
}

TEST(CPushEffect, RowTypesMoveTheTopOrBottomEdge) {
  // 51 rows: kH / 10 = 5.1 k.
  for (uint32_t k = 1; k <= 11; ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    // Formed in double and narrowed to float once, after the subtraction for the edge moving
    // toward row 0.
    const double travelled = k * 51 / 10.0;
    const float towardLast = k < 10 ? static_cast<float>(travelled) : 50.0f;
    const float towardZero = k < 10 ? static_cast<float>(50 - travelled) : 0.0f;
    ExpectRect(CPushEffect::FrameRect(40, true, k, 40, 51), {0, 0, 39, towardLast});
    ExpectRect(CPushEffect::FrameRect(40, false, k, 40, 51), {0, towardLast, 39, 50});
    ExpectRect(CPushEffect::FrameRect(41, true, k, 40, 51), {0, towardZero, 39, 50});
    ExpectRect(CPushEffect::FrameRect(41, false, k, 40, 51), {0, 0, 39, towardZero});
  }
  // Exact float comparison: 51 / 10 = 5.1 and 50 - 5.1 = 44.9, so an edge rounded to 5 or 45
  // fails.
  EXPECT_EQ(CPushEffect::FrameRect(40, true, 1, 40, 51).bottom, 5.1f);
  EXPECT_EQ(CPushEffect::FrameRect(41, true, 1, 40, 51).top, 44.9f);
}

TEST(CPushEffect, FramesShowThePictureSqueezedIntoTheRectangle) {
  // Width 51 gives types 38 and 39 fractional edges, while height 40 moves types 40 and 41 by
  // whole rows. Both play 11 frames, whether or not the extent divides by 10.
  const int32_t w = 51, h = 40;
  const Picture picture = CodedPicture(w, h);
  for (uint32_t type = 38; type <= 41; ++type) {
    for (const int show : {1, 0}) {
      SCOPED_TRACE("type " + std::to_string(type) + (show ? " coming in" : " going out"));
      const PlayedAnimation played = PlayAnimation(type, w, h, show, picture);
      ASSERT_EQ(played.frames.size(), 11u);
      EXPECT_TRUE(played.guardsIntact);
      for (uint32_t k = 1; k <= 11; ++k) {
        // The expected rectangle comes from FrameRect itself, so this loop checks only the
        // drawing; the tests above pin the rectangles.
        const RectF rect = CPushEffect::FrameRect(type, show, k, w, h);
        EXPECT_EQ(ScaledPictureFault(played.frames[k - 1], w, h, rect), "") << "frame " << k;
      }
      // Frames 10 and 11: the picture itself coming in, an empty target going out.
      for (const size_t k : {10, 11}) {
        EXPECT_EQ(played.frames[k - 1], show ? picture : Picture(picture.size(), 0))
            << "frame " << k;
      }
    }
  }
}

TEST(CPushEffect, FirstFrameComingInIsAStripAtTheStartingSide) {
  // 100 x 40, type 38: the whole picture in columns 89 to 99.
  const Picture picture = CodedPicture(100, 40);
  // All 100 picture columns are squeezed into 11, with the outermost ones landing on the strip's
  // two ends. The height is not scaled, so row 39 still shows picture row 39.
  const PlayedAnimation played = PlayAnimation(38, 100, 40, 1, picture);
  ASSERT_FALSE(played.frames.empty());
  const Picture& frame = played.frames.front();
  EXPECT_EQ(frame[88], 0u);
  EXPECT_EQ(frame[89], CodedPixel(0, 0)) << DescribePixel(frame[89]);
  EXPECT_EQ(frame[99], CodedPixel(99, 0)) << DescribePixel(frame[99]);
  EXPECT_EQ(frame[39 * 100 + 89], CodedPixel(0, 39)) << DescribePixel(frame[39 * 100 + 89]);
}

}  // namespace
