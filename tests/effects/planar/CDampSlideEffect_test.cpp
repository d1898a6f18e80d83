#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/BlockFrames.h"
#include "support/SlideFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The block each type copies for column offset cx and row offset ry, as its tables state it.
CopiedBlock DampBlock(uint32_t type, bool show, int32_t cx, int32_t ry, int32_t W, int32_t H) {
  if (show) {
    switch (type) {
      case 64:
        return {0, 0, W - cx, H - ry, cx, ry};
      case 65:
        return {cx, 0, W, H - ry, 0, ry};
      case 66:
        return {0, ry, W - cx, H, cx, 0};
      case 67:
        return {cx, ry, W, H, 0, 0};
      case 68:
        return {cx, 0, W, H, 0, 0};
      case 69:
        return {0, 0, W - cx, H, cx, 0};
      case 70:
        return {0, 0, W, H - ry, 0, ry};
      case 71:
        return {0, ry, W, H, 0, 0};
    }
  } else {
    switch (type) {
      case 64:
        return {0, 0, cx, ry, W - cx, H - ry};
      case 65:
        return {W - cx, 0, W, ry, 0, H - ry};
      case 66:
        return {0, H - ry, cx, H, W - cx, 0};
      case 67:
        return {W - cx, H - ry, W, H, 0, 0};
      case 68:
        return {0, 0, cx, H, W - cx, 0};
      case 69:
        return {W - cx, 0, W, H, 0, 0};
      case 70:
        return {0, H - ry, W, H, 0, 0};
      case 71:
        return {0, 0, W, ry, 0, H - ry};
    }
  }
  ADD_FAILURE() << "no damped slide type " << type;
  return {};
}

// The frame for the offsets of one frame. Offsets outside the picture are held to it: a
// negative one draws as 0 and one beyond the extent as the whole extent, so the block is never
// wider than the picture nor turned the other way.
Picture DampFrame(const Picture& picture, uint32_t type, bool show, int32_t cx, int32_t ry,
                  int32_t W, int32_t H) {
  return FrameOfBlocks(picture, W, H,
                       {DampBlock(type, show, std::clamp(cx, 0, W), std::clamp(ry, 0, H), W, H)});
}

std::string Describe(uint32_t type, int32_t W, int32_t H, int show) {
  return "type " + std::to_string(type) + " " + std::to_string(W) + " x " + std::to_string(H) +
         " show " + std::to_string(show);
}

}  // namespace

TEST(CDampSlideEffect, SquarePictureFollowsTheCurveToItsPlaceInTwentyFourFrames) {
  const std::vector<int32_t> offsets = {282, 222, 176, 138, 109, 86, 68, 53, 42, 33, 26, 20,
                                        16,  12,  9,   7,   6,   4,  3,  2,  2,  1,  1,  0};
  const int32_t W = 400, H = 400;
  const Picture picture = CodedPicture(W, H);
  for (uint32_t type = 64; type <= 71; ++type) {
    for (int show = 0; show <= 1; ++show) {
      SCOPED_TRACE(Describe(type, W, H, show));
      const PlayedAnimation played = PlayAnimation(type, W, H, show, picture);
      ASSERT_EQ(played.frames.size(), offsets.size());
      EXPECT_TRUE(played.guardsIntact);
      for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_TRUE(SameFrame(played.frames[i],
                              DampFrame(picture, type, show, offsets[i], offsets[i], W, H), W));
      }
    }
  }
}

// The distance splits along the diagonal: the column offset scales with the height and the
// row offset with the width.
TEST(CDampSlideEffect, EightHundredBySixHundredStartsAtItsDiagonalSplitAndEndsOnFrame27) {
  const int32_t W = 800, H = 600;
  const Picture picture = CodedPicture(W, H);
  for (uint32_t type : {64u, 67u, 69u}) {
    for (int show = 0; show <= 1; ++show) {
      SCOPED_TRACE(Describe(type, W, H, show));
      const PlayedAnimation played = PlayAnimation(type, W, H, show, picture);
      ASSERT_EQ(played.frames.size(), 27u);
      EXPECT_TRUE(SameFrame(played.frames[0], DampFrame(picture, type, show, 415, 553, W, H), W));
      EXPECT_TRUE(SameFrame(played.frames.back(), DampFrame(picture, type, show, 0, 0, W, H), W));
    }
  }
}

TEST(CDampSlideEffect, OnePixelPictureEndsOnFrameOne) {
  const Picture picture = CodedPicture(1, 1);
  for (uint32_t type = 64; type <= 71; ++type) {
    for (int show = 0; show <= 1; ++show) {
      SCOPED_TRACE(Describe(type, 1, 1, show));
      const PlayedAnimation played = PlayAnimation(type, 1, 1, show, picture);
      ASSERT_EQ(played.frames.size(), 1u);
      EXPECT_EQ(played.frames[0], show ? picture : Picture{0});
    }
  }
}

// On elongated pictures the larger offset starts beyond the picture's extent and the smaller
// one reaches -1 before the end. Coming in, a block beyond the extent is empty and a negative
// offset leaves the picture in place along that axis; going out, an offset beyond the extent
// keeps the whole axis and a negative one leaves nothing.
TEST(CDampSlideEffect, ElongatedPicturesHoldTheirOffsetsToThePicture) {
  struct Offsets {
    size_t frame;
    int32_t cx, ry;
  };
  struct Case {
    int32_t width, height;
    size_t frameCount;
    std::vector<Offsets> frames;
  };
  const Case cases[] = {
      {800, 300, 28, {{1, 171, 458}, {26, -1, 0}, {28, -1, 0}}},
      {300, 800, 28, {{1, 458, 171}, {27, 0, -1}}},
      {1000, 100, 26, {{1, 30, 314}, {19, -1, 4}, {26, -1, 0}}},
      {100, 1000, 26, {{19, 4, -1}}},
  };
  for (const Case& c : cases) {
    const Picture picture = CodedPicture(c.width, c.height);
    for (uint32_t type = 64; type <= 71; ++type) {
      for (int show = 0; show <= 1; ++show) {
        SCOPED_TRACE(Describe(type, c.width, c.height, show));
        const PlayedAnimation played = PlayAnimation(type, c.width, c.height, show, picture);
        EXPECT_TRUE(played.guardsIntact);
        ASSERT_EQ(played.frames.size(), c.frameCount);
        for (const Offsets& offsets : c.frames) {
          SCOPED_TRACE("frame " + std::to_string(offsets.frame));
          EXPECT_TRUE(SameFrame(
              played.frames[offsets.frame - 1],
              DampFrame(picture, type, show, offsets.cx, offsets.ry, c.width, c.height), c.width));
        }
      }
    }
  }
}

TEST(CDampSlideEffect, TinyPicturesPlayInsideTheirBuffers) {
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{0, 0}, {0, 40}, {40, 0}, {1, 200}, {200, 1}, {2, 3}, {1, 2}};
  for (uint32_t type = 64; type <= 71; ++type) {
    for (const Size& size : sizes) {
      for (int show = 0; show <= 1; ++show) {
        SCOPED_TRACE(Describe(type, size.width, size.height, show));
        PlayToEnd(type, size.width, size.height, show);
      }
    }
  }
}
