// Shrink (26): the rectangle of every frame, and what the frames show.
#include "effects/planar/CShrinkEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ScaledFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class ShrinkProbe : public CShrinkEffect {
 public:
  RectF Rect() const { return rect; }
};

std::vector<RectF> ShrinkRects(int32_t w, int32_t h, bool show) {
  return RectsOfEveryFrame<ShrinkProbe>(26, w, h, show);
}

// The worked rectangles of a 101 x 51 picture: index 0 after Init, then frames 1 to 9 (and
// 10 coming in; going out frame 10 draws nothing).
std::vector<RectF> WorkedRects(bool show) {
  std::vector<RectF> rects;
  for (float k = 0; k < 10; ++k) {
    rects.push_back(show ? RectF{-100 + 10 * k, -50 + 5 * k, 200 - 10 * k, 100 - 5 * k}
                         : RectF{5 * k, 2.5f * k, 100 - 5 * k, 50 - 2.5f * k});
  }
  if (show) rects.push_back({0, 0, 100, 50});
  return rects;
}

TEST(CShrinkEffect, RectanglesOfAHundredAndOneByFiftyOne) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "coming in" : "going out");
    const std::vector<RectF> got = ShrinkRects(101, 51, show), want = WorkedRects(show);
    ASSERT_EQ(got.size(), 11u);  // Init and 10 frames
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i == 0 ? "after Init" : "frame " + std::to_string(i));
      ExpectRect(got[i], want[i]);
    }
  }
}

TEST(CShrinkEffect, SmallPicturesComingInKeepThreeTimesTheSize) {
  // 0.1 x 4 rounds to 0: five columns stay three times as wide until the last frame.
  const std::vector<RectF> rects = ShrinkRects(5, 21, true);
  EXPECT_EQ(rects[9].left, -4);
  EXPECT_EQ(rects[9].right, 8);
  EXPECT_EQ(rects[9].top, -20 + 9 * 2);
  ExpectRect(rects[10], {0, 0, 4, 20});
}

TEST(CShrinkEffect, FramesShowThePictureInTheRectangle) {
  const Picture picture = CodedPicture(101, 51);
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "coming in" : "going out");
    const PlayedAnimation played = PlayAnimation(26, 101, 51, show, picture);
    ASSERT_EQ(played.frames.size(), 10u);
    EXPECT_TRUE(played.guardsIntact);
    const std::vector<RectF> rects = WorkedRects(show);
    for (size_t k = 1; k < rects.size(); ++k) {
      EXPECT_EQ(ScaledPictureFault(played.frames[k - 1], 101, 51, rects[k]), "") << "frame " << k;
    }
    // Coming in ends on the picture; going out on an empty target, alpha included.
    EXPECT_EQ(played.frames.back(), show ? picture : Picture(picture.size(), 0));
  }
}

TEST(CShrinkEffect, GoingOutUsesFractionalEdges) {
  // Frame 1 is (5, 2.5, 95, 47.5): rows 2 and 48 lie half a row beyond the edges and map to
  // source rows -0.56 and 50.56, outside the picture.
  const PlayedAnimation played = PlayAnimation(26, 101, 51, 0, CodedPicture(101, 51));
  const Picture& frame = played.frames.front();
  const struct {
    int32_t x, y;
    uint32_t expected;
  } pixels[] = {{50, 2, 0}, {50, 48, 0}, {5, 3, CodedPixel(0, 1)}, {50, 47, CodedPixel(50, 49)}};
  for (const auto& p : pixels) {
    const uint32_t got = frame[static_cast<size_t>(p.y) * 101 + p.x];
    EXPECT_EQ(got, p.expected) << "target (" << p.x << ", " << p.y << ") holds "
                               << DescribePixel(got);
  }
}

TEST(CShrinkEffect, OnePixelWideOrHighLeavesEveryFrameEmpty) {
  for (const auto& size : {std::pair<int32_t, int32_t>{1, 9}, {9, 1}}) {
    for (const int show : {1, 0}) {
      SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
      const PlayedAnimation played =
          PlayAnimation(26, size.first, size.second, show, CodedPicture(size.first, size.second));
      ASSERT_EQ(played.frames.size(), 10u);
      for (const Picture& frame : played.frames) EXPECT_EQ(frame, Picture(frame.size(), 0));
    }
  }
}

}  // namespace
