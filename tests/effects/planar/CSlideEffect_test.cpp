/*
 * Plays slide types 6 to 9 and compares their frames with pictures built from shifted blocks of
 * the source. The checks share one model: a step is a tenth of the travel in whole lines, and
 * frame n is moved by n - 1 steps. A travel that divides by 10 takes 11 frames, another one takes
 * 12. SizeFor turns a travel into a picture size for either axis, so one list of travels serves
 * columns and rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/BlockFrames.h"
#include "support/SlideFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// A picture with the given travel along the type's motion and a few pixels across it.
struct SlideSize {
  int32_t width;
  int32_t height;
};

// Asking SlideTravel about a size of 1 x 0 tells the axis: the answer 1 means that the travel is
// the width, so travel 800 becomes 800 x 3, otherwise 3 x 800.
SlideSize SizeFor(uint32_t type, int32_t travel, int32_t across) {
  return SlideTravel(type, 1, 0) == 1 ? SlideSize{travel, across} : SlideSize{across, travel};
}

}  // namespace

TEST(CSlideEffect, WidthEightHundredSlidesInTowardColumnZero) {
  const Picture picture = CodedPicture(800, 3);
  const PlayedAnimation played = PlayAnimation(6, 800, 3, 1, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  EXPECT_TRUE(SameFrame(played.frames[0], Picture(picture.size(), 0), 800));
  // Index 1 is frame 2, moved by one step of 800 / 10 = 80, so one block of 80 columns shows.
  EXPECT_TRUE(SameFrame(played.frames[1],
                        FrameOfBlocks(picture, 800, 3, {ColumnBlock(720, 800, 0, 3)}), 800));
  EXPECT_TRUE(SameFrame(played.frames[10], picture, 800));
}

TEST(CSlideEffect, WidthEightHundredFiveSlidesOutTowardTheLastColumn) {
  const Picture picture = CodedPicture(805, 3);
  const PlayedAnimation played = PlayAnimation(7, 805, 3, 0, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  EXPECT_TRUE(SameFrame(played.frames[0], picture, 805));
  // Frame 11 is moved by 10 x 80 = 800 of the 805 columns, which leaves 5; frame 12 would reach
  // 880 and shows nothing.
  EXPECT_TRUE(SameFrame(played.frames[10],
                        FrameOfBlocks(picture, 805, 3, {ColumnBlock(800, 805, 0, 3)}), 805));
  EXPECT_TRUE(SameFrame(played.frames[11], Picture(picture.size(), 0), 805));
}

// Every type both ways, on travels that are a multiple of 10, that leave a remainder the ten
// steps cover (805), that they do not (19, 89: the last frame is still partly moved), and
// below 10 (no motion at all).
TEST(CSlideEffect, EveryFrameCopiesTheBlockOfItsTypeAndDirection) {
  const int32_t travels[] = {800, 805, 19, 89, 40, 7, 1};
  for (uint32_t type = 6; type <= 9; ++type) {
    for (int show = 0; show <= 1; ++show) {
      for (int32_t travel : travels) {
        const SlideSize size = SizeFor(type, travel, 3);
        SCOPED_TRACE("type " + std::to_string(type) + " show " + std::to_string(show) + " travel " +
                     std::to_string(travel));
        const Picture picture = CodedPicture(size.width, size.height);
        const PlayedAnimation played = PlayAnimation(type, size.width, size.height, show, picture);
        ASSERT_EQ(played.frames.size(), travel % 10 == 0 ? 11u : 12u);
        EXPECT_TRUE(played.guardsIntact);
        const int32_t step = travel / 10;
        for (size_t frame = 1; frame <= played.frames.size(); ++frame) {
          SCOPED_TRACE("frame " + std::to_string(frame));
          const int64_t d = static_cast<int64_t>(frame - 1) * step;
          EXPECT_TRUE(SameFrame(played.frames[frame - 1],
                                SlideFrame(picture, type, show, d, size.width, size.height),
                                size.width));
        }
      }
    }
  }
}

TEST(CSlideEffect, LastFrameShowsTheWholePictureOnlyWhenTheStepsCoverTheTravel) {
  struct Case {
    int32_t travel;
    bool complete;
  };
  // Twelve frames make 11 steps: 99 gives 11 x 9 = 99 and just arrives, while 38 gives 11 x 3 = 33
  // and stops 5 columns short.
  const Case cases[] = {{800, true}, {805, true}, {99, true},
                        {19, false}, {38, false}, {89, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("travel " + std::to_string(c.travel));
    const Picture picture = CodedPicture(c.travel, 2);
    const PlayedAnimation played = PlayAnimation(6, c.travel, 2, 1, picture);
    ASSERT_FALSE(played.frames.empty());
    EXPECT_EQ(played.frames.back() == picture, c.complete);
  }
}

TEST(CSlideEffect, TinyPicturesPlayInsideTheirBuffers) {
  const SlideSize sizes[] = {{0, 0}, {1, 1}, {1, 9}, {9, 1}, {0, 5}, {5, 0}, {2, 13}};
  for (uint32_t type = 6; type <= 9; ++type) {
    for (const SlideSize& size : sizes) {
      for (int show = 0; show <= 1; ++show) {
        SCOPED_TRACE("type " + std::to_string(type) + " " + std::to_string(size.width) + " x " +
                     std::to_string(size.height) + " show " + std::to_string(show));
        const PlayedAnimation played = PlayToEnd(type, size.width, size.height, show);
        const int32_t travel = SlideTravel(type, size.width, size.height);
        // The count follows the type's axis: 0 x 5 takes 11 frames when the width is the travel,
        // because 0 % 10 is 0, and 12 when the height is.
        EXPECT_EQ(played.frames.size(), travel % 10 == 0 ? 11u : 12u);
      }
    }
  }
}
