// Zoom (25): the rectangle of every frame, and what the frames show.
#include "effects/planar/CZoomEffect.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/ScaledFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class ZoomProbe : public CZoomEffect {
 public:
  RectF Rect() const { return rect; }
};

std::vector<RectF> ZoomRects(int32_t w, int32_t h, bool show) {
  return RectsOfEveryFrame<ZoomProbe>(25, w, h, show);
}

// The worked rectangles of a 101 x 51 picture: index 0 after Init, then frames 1 to 10.
std::vector<RectF> WorkedRects(bool show) {
  std::vector<RectF> rects;
  if (show) {
    for (float k = 0; k < 10; ++k)
      rects.push_back({40 - 4 * k, 20 - 2 * k, 60 + 4 * k, 30 + 2 * k});
    rects.push_back({0, 0, 100, 50});
  } else {
    for (float k = 0; k <= 10; ++k) {
      rects.push_back({-10 * k, -5 * k, 100 + 10 * k, 50 + 5 * k});
    }
  }
  return rects;
}

TEST(CZoomEffect, RectanglesOfAHundredAndOneByFiftyOne) {
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "coming in" : "going out");
    const std::vector<RectF> got = ZoomRects(101, 51, show), want = WorkedRects(show);
    ASSERT_EQ(got.size(), 11u);  // Init and 10 frames
    for (size_t i = 0; i < want.size(); ++i) {
      SCOPED_TRACE(i == 0 ? "after Init" : "frame " + std::to_string(i));
      ExpectRect(got[i], want[i]);
    }
  }
}

TEST(CZoomEffect, LastFrameComingInSnapsToThePicture) {
  // 100 wide: starts at round(39.6) = 40 and steps by round(3.96) = 4, so frame 9 is at 4.
  const std::vector<RectF> rects = ZoomRects(100, 51, true);
  EXPECT_EQ(rects[0].left, 40);
  EXPECT_EQ(rects[0].right, 59);
  EXPECT_EQ(rects[9].left, 4);
  EXPECT_EQ(rects[9].right, 95);
  ExpectRect(rects[10], {0, 0, 99, 50});
}

TEST(CZoomEffect, SmallPicturesStepByNothing) {
  // 0.04 x 12 rounds to 0: 13 columns keep the Init columns until the last frame.
  const std::vector<RectF> in = ZoomRects(13, 14, true);
  EXPECT_EQ(in[1].left, 5);  // round(4.8)
  EXPECT_EQ(in[9].left, 5);
  // 14 rows start at round(5.2) = 5 and step by round(0.52) = 1: the rows overshoot the
  // target from frame 6 on until the last frame snaps back.
  EXPECT_EQ(in[1].top, 4);
  EXPECT_EQ(in[9].top, -4);
  ExpectRect(in[10], {0, 0, 12, 13});
  // (W - 1) / 10 rounds to 0 for five columns: going out keeps the full width.
  const std::vector<RectF> out = ZoomRects(5, 51, false);
  EXPECT_EQ(out[10].left, 0);
  EXPECT_EQ(out[10].right, 4);
  EXPECT_EQ(out[10].top, -50);
}

TEST(CZoomEffect, FramesShowThePictureInTheRectangle) {
  const Picture picture = CodedPicture(101, 51);
  for (const bool show : {true, false}) {
    SCOPED_TRACE(show ? "coming in" : "going out");
    const PlayedAnimation played = PlayAnimation(25, 101, 51, show, picture);
    ASSERT_EQ(played.frames.size(), 10u);
    EXPECT_TRUE(played.guardsIntact);
    const std::vector<RectF> rects = WorkedRects(show);
    for (size_t k = 1; k <= 10; ++k) {
      EXPECT_EQ(ScaledPictureFault(played.frames[k - 1], 101, 51, rects[k]), "") << "frame " << k;
    }
    if (show) {
      EXPECT_EQ(played.frames.back(), picture);
    }
  }
}

TEST(CZoomEffect, GoingOutEndsOnTheMiddleThird) {
  const PlayedAnimation played = PlayAnimation(25, 101, 51, 0, CodedPicture(101, 51));
  ASSERT_EQ(played.frames.size(), 10u);
  // (-100, -50, 200, 100): target (0, 0) maps to (33.3, 16.7), (100, 50) to (66.7, 33.3).
  EXPECT_EQ(played.frames.back().front(), CodedPixel(33, 17));
  EXPECT_EQ(played.frames.back().back(), CodedPixel(67, 33));
}

TEST(CZoomEffect, OnePixelWideOrHighLeavesEveryFrameEmpty) {
  for (const auto& size : {std::pair<int32_t, int32_t>{1, 9}, {9, 1}, {1, 1}}) {
    for (const int show : {1, 0}) {
      SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
      const PlayedAnimation played =
          PlayAnimation(25, size.first, size.second, show, CodedPicture(size.first, size.second));
      ASSERT_EQ(played.frames.size(), 10u);
      for (const Picture& frame : played.frames) {
        EXPECT_EQ(frame, Picture(frame.size(), 0));
      }
    }
  }
}

}  // namespace
