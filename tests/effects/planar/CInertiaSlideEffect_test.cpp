/*
 * Plays animation types 20 to 23 on pictures of coded pixels and compares the captured frames with
 * expected ones. Entry and exit frames are expected to match SlideFrame for the corresponding
 * plain slide, while the swing after an entry is built from one displaced block per frame. Frames
 * are numbered from 1, so frame n sits at index n - 1. The extents vary around the step, a tenth
 * of the travel rounded down: multiples of 10, uneven extents, and those below 10, where the step
 * is 0.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/BlockFrames.h"
#include "support/SlideFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// Types 20 to 23 enter and leave exactly like the plain slides of the same direction.
uint32_t PlainSlideOf(uint32_t type) {
  // Gives 6, 7, 8 and 9 for types 20, 21, 22 and 23.
  return type - 14;
}

// The picture displaced by g pixels in the direction of motion (the other way when g < 0).
CopiedBlock SwingBlock(uint32_t type, int32_t g, int32_t W, int32_t H) {
  // The first two arguments of a block bound the frame lines it fills; the third is the picture
  // line shown on the first of them. For type 20, W = 800 and g = 3, columns 0 to 796 show picture
  // columns 3 to 799. With g = -18, a is 18 and columns 18 to 799 show the picture from column 0.
  const int32_t a = std::abs(g);
  switch (type) {
    case 20:
      return g >= 0 ? ColumnBlock(0, W - g, g, H) : ColumnBlock(a, W, 0, H);
    case 21:
      return g >= 0 ? ColumnBlock(g, W, 0, H) : ColumnBlock(0, W - a, a, H);
    case 22:
      return g >= 0 ? RowBlock(g, H, 0, W) : RowBlock(0, H - a, a, W);
    default:  // 23
      return g >= 0 ? RowBlock(0, H - g, g, W) : RowBlock(a, H, 0, W);
  }
}

struct Size {
  int32_t width, height;
};

// Types 20 and 21 move along columns, so travel is the width; for 22 and 23 it is the height.
Size SizeFor(uint32_t type, int32_t travel, int32_t across) {
  return type <= 21 ? Size{travel, across} : Size{across, travel};
}

std::string Describe(uint32_t type, Size size, int show) {
  return "type " + std::to_string(type) + " " + std::to_string(size.width) + " x " +
         std::to_string(size.height) + " show " + std::to_string(show);
}

}  // namespace

// Extent 800: ten entry steps of 80, the whole picture on frame 11, then the swing of the
// under-damped curve of amplitude 80, which ends on frame 24 because frame 25 would repeat 3.
TEST(CInertiaSlideEffect, ComingInEntersThenSwingsAroundItsPlace) {
  // One displacement per frame, for frames 12 to 24. Reaching 0 on frame 22 does not end the
  // swing, which goes on to 2 and 3.
  const std::vector<int32_t> swing = {80, 56, 29, 6, -9, -17, -18, -15, -10, -4, 0, 2, 3};
  for (uint32_t type = 20; type <= 23; ++type) {
    const Size size = SizeFor(type, 800, 2);
    SCOPED_TRACE(Describe(type, size, 1));
    const Picture picture = CodedPicture(size.width, size.height);
    const PlayedAnimation played = PlayAnimation(type, size.width, size.height, 1, picture);
    ASSERT_EQ(played.frames.size(), 11 + swing.size());
    EXPECT_TRUE(played.guardsIntact);
    // The distance runs from 0 on frame 1 to 10 x 80 = 800 on frame 11, which covers the extent
    // exactly.
    for (size_t frame = 1; frame <= 11; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      EXPECT_TRUE(
          SameFrame(played.frames[frame - 1],
                    SlideFrame(picture, PlainSlideOf(type), true,
                               static_cast<int64_t>(frame - 1) * 80, size.width, size.height),
                    size.width));
    }
    for (size_t i = 0; i < swing.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(12 + i) + " displaced by " + std::to_string(swing[i]));
      EXPECT_TRUE(SameFrame(played.frames[11 + i],
                            FrameOfBlocks(picture, size.width, size.height,
                                          {SwingBlock(type, swing[i], size.width, size.height)}),
                            size.width));
    }
  }
}

// Pins single pixels without going through SwingBlock: the final displacement of 3 toward column 0
// puts picture column 3 at column 0 and leaves nothing to fill columns 797 to 799.
TEST(CInertiaSlideEffect, LastFrameOfTypeTwentyLeavesTheLastThreeColumnsCleared) {
  const Picture picture = CodedPicture(800, 1);
  const PlayedAnimation played = PlayAnimation(20, 800, 1, 1, picture);
  ASSERT_EQ(played.frames.size(), 24u);
  const Picture& last = played.frames.back();
  EXPECT_EQ(last[0], picture[3]);
  EXPECT_EQ(last[796], picture[799]);
  for (int32_t column = 797; column < 800; ++column) EXPECT_EQ(last[column], 0u) << column;
}

// Going out there is no swing: the entry schedule alone, ending on its last frame. Extent 19
// still shows a strip of 8 pixels then; below 10 the picture never moves.
TEST(CInertiaSlideEffect, GoingOutSlidesLikeThePlainSlide) {
  // The steps are 80, 80, 1 and 0. Extents not divisible by 10 get a twelfth frame at 11 steps:
  // 880 for 805, already past the extent, but only 11 for 19, so 8 columns remain.
  const int32_t travels[] = {800, 805, 19, 7};
  for (uint32_t type = 20; type <= 23; ++type) {
    for (int32_t travel : travels) {
      const Size size = SizeFor(type, travel, 3);
      SCOPED_TRACE(Describe(type, size, 0));
      const Picture picture = CodedPicture(size.width, size.height);
      const PlayedAnimation played = PlayAnimation(type, size.width, size.height, 0, picture);
      ASSERT_EQ(played.frames.size(), travel % 10 == 0 ? 11u : 12u);
      for (size_t frame = 1; frame <= played.frames.size(); ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        EXPECT_TRUE(SameFrame(
            played.frames[frame - 1],
            SlideFrame(picture, PlainSlideOf(type), false,
                       static_cast<int64_t>(frame - 1) * (travel / 10), size.width, size.height),
            size.width));
      }
    }
  }
  const Picture picture = CodedPicture(19, 2);
  const PlayedAnimation played = PlayAnimation(20, 19, 2, 0, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  EXPECT_TRUE(SameFrame(played.frames.back(),
                        FrameOfBlocks(picture, 19, 2, {ColumnBlock(0, 8, 11, 2)}), 19));
}

// Below 10 pixels the step and the swing are 0: twelve cleared frames, then the picture in
// place, which the next frame would repeat.
TEST(CInertiaSlideEffect, ShortExtentComingInShowsThePictureOnFrameThirteen) {
  for (uint32_t type = 20; type <= 23; ++type) {
    const Size size = SizeFor(type, 7, 4);
    SCOPED_TRACE(Describe(type, size, 1));
    const Picture picture = CodedPicture(size.width, size.height);
    const PlayedAnimation played = PlayAnimation(type, size.width, size.height, 1, picture);
    // As 7 is no multiple of 10, the entry takes 12 frames; a single frame at displacement 0
    // follows.
    ASSERT_EQ(played.frames.size(), 13u);
    for (size_t frame = 0; frame < 12; ++frame) {
      EXPECT_EQ(played.frames[frame], Picture(picture.size(), 0)) << "frame " << frame + 1;
    }
    EXPECT_EQ(played.frames[12], picture);
  }
}

TEST(CInertiaSlideEffect, WholePictureFirstShowsWhenTheEntryStepsReachTheExtent) {
  struct Case {
    int32_t travel;
    size_t firstWholeFrame;
  };
  // Extent 95 has steps of 9: frame 11 reaches only 90, and frame 12 reaches 99 and so covers it.
  // Extents 800 and 40 are covered exactly by ten steps, on frame 11.
  const Case cases[] = {{800, 11}, {95, 12}, {40, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE("extent " + std::to_string(c.travel));
    const Picture picture = CodedPicture(c.travel, 1);
    const PlayedAnimation played = PlayAnimation(21, c.travel, 1, 1, picture);
    // Strictly greater, because at least one swing frame must follow the whole picture.
    ASSERT_GT(played.frames.size(), c.firstWholeFrame);
    EXPECT_NE(played.frames[c.firstWholeFrame - 2], picture);
    EXPECT_EQ(played.frames[c.firstWholeFrame - 1], picture);
  }
}

TEST(CInertiaSlideEffect, TinyPicturesPlayInsideTheirBuffers) {
  // Covers empty sides, steps of 0, 1 and 3, and 11, the smallest extent that has both a nonzero
  // step and a remainder.
  const Size sizes[] = {{0, 0}, {1, 1}, {1, 10}, {10, 1}, {0, 30}, {30, 0}, {11, 11}};
  for (uint32_t type = 20; type <= 23; ++type) {
    for (const Size& size : sizes) {
      for (int show = 0; show <= 1; ++show) {
        SCOPED_TRACE(Describe(type, size, show));
        PlayToEnd(type, size.width, size.height, show);
      }
    }
  }
}
