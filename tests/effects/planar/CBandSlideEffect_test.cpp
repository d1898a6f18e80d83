#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BlockFrames.h"
#include "support/SlideFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct BandLayout {
  int32_t size;   // every band but the last
  int32_t count;  // bands, the last taking the remainder
};

// A tenth of the extent across the motion; a picture too narrow for that is one band.
BandLayout LayoutFor(int32_t across) {
  if (across / 10 == 0) return {across, across > 0 ? 1 : 0};
  const int32_t size = across / 10;
  return {size, across / size + (across % size ? 1 : 0)};
}

// The block band [first, end) copies after d pixels, as the band table states it.
CopiedBlock BandBlock(uint32_t type, bool show, bool even, int32_t d, int32_t W, int32_t H,
                      int32_t first, int32_t end) {
  if (type == 10) {  // bands of rows
    const CopiedBlock columns =
        even ? (show ? ColumnBlock(0, d, W - d, H) : ColumnBlock(d, W, 0, H))
             : (show ? ColumnBlock(W - d, W, 0, H) : ColumnBlock(0, W - d, d, H));
    return {columns.left, first, columns.right, end, columns.sourceLeft, first};
  }
  // type 11, bands of columns
  const CopiedBlock rows = even ? (show ? RowBlock(H - d, H, 0, W) : RowBlock(0, H - d, d, W))
                                : (show ? RowBlock(0, d, H - d, W) : RowBlock(d, H, 0, W));
  return {first, rows.top, end, rows.bottom, first, rows.sourceTop};
}

Picture BandFrame(const Picture& picture, uint32_t type, bool show, int64_t d, int32_t W,
                  int32_t H) {
  const int32_t travel = type == 10 ? W : H;
  const int32_t across = type == 10 ? H : W;
  if (d >= travel) return show ? picture : Picture(picture.size(), 0);
  const BandLayout layout = LayoutFor(across);
  std::vector<CopiedBlock> blocks;
  for (int32_t band = 0; band < layout.count; ++band) {
    const int32_t first = band * layout.size;
    const int32_t end = band == layout.count - 1 ? across : first + layout.size;
    blocks.push_back(
        BandBlock(type, show, band % 2 == 0, static_cast<int32_t>(d), W, H, first, end));
  }
  return FrameOfBlocks(picture, W, H, blocks);
}

}  // namespace

TEST(CBandSlideEffect, HeightSixHundredFiveHasElevenBandsTheLastOfFiveRows) {
  const int32_t W = 20, H = 605;
  const Picture picture = CodedPicture(W, H);
  const PlayedAnimation played = PlayAnimation(10, W, H, 1, picture);
  ASSERT_EQ(played.frames.size(), 11u);
  // Frame 2 (d = 2): even bands 0, 2, ..., 10 enter from the last columns, odd ones from
  // column 0. Band 10 is rows 600 to 604 and moves like band 0.
  std::vector<CopiedBlock> blocks;
  for (int32_t band = 0; band <= 10; ++band) {
    const int32_t first = band * 60, end = band == 10 ? 605 : first + 60;
    blocks.push_back(band % 2 == 0 ? CopiedBlock{0, first, 2, end, 18, first}
                                   : CopiedBlock{18, first, 20, end, 0, first});
  }
  EXPECT_TRUE(SameFrame(played.frames[1], FrameOfBlocks(picture, W, H, blocks), W));
  EXPECT_EQ(played.frames[1][600 * W + 0], picture[600 * W + 18]);
  EXPECT_EQ(played.frames[1][599 * W + 18], picture[599 * W + 0]);
  EXPECT_TRUE(SameFrame(played.frames.back(), picture, W));
}

TEST(CBandSlideEffect, FrameOneIsThePictureGoingOutAndEmptyComingIn) {
  for (uint32_t type : {10u, 11u}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const Picture picture = CodedPicture(37, 41);
    EXPECT_TRUE(SameFrame(PlayAnimation(type, 37, 41, 0, picture).frames.at(0), picture, 37));
    EXPECT_TRUE(SameFrame(PlayAnimation(type, 37, 41, 1, picture).frames.at(0),
                          Picture(picture.size(), 0), 37));
  }
}

// Travels with and without remainder; cross extents of ten even bands, a short last band,
// one-pixel bands (19), exactly ten (10), and below ten (one band).
TEST(CBandSlideEffect, EveryFrameCopiesEachBandInItsDirection) {
  struct Case {
    int32_t travel, across;
  };
  const Case cases[] = {{20, 605}, {25, 100}, {19, 19}, {30, 10}, {40, 23}, {21, 7}, {10, 1}};
  for (uint32_t type : {10u, 11u}) {
    for (int show = 0; show <= 1; ++show) {
      for (const Case& c : cases) {
        const int32_t W = type == 10 ? c.travel : c.across;
        const int32_t H = type == 10 ? c.across : c.travel;
        SCOPED_TRACE("type " + std::to_string(type) + " show " + std::to_string(show) + " " +
                     std::to_string(W) + " x " + std::to_string(H));
        const Picture picture = CodedPicture(W, H);
        const PlayedAnimation played = PlayAnimation(type, W, H, show, picture);
        ASSERT_EQ(played.frames.size(), c.travel % 10 == 0 ? 11u : 12u);
        EXPECT_TRUE(played.guardsIntact);
        for (size_t frame = 1; frame <= played.frames.size(); ++frame) {
          SCOPED_TRACE("frame " + std::to_string(frame));
          const int64_t d = static_cast<int64_t>(frame - 1) * (c.travel / 10);
          EXPECT_TRUE(
              SameFrame(played.frames[frame - 1], BandFrame(picture, type, show, d, W, H), W));
        }
      }
    }
  }
}

// Fewer than ten pixels across: one band, so type 10 plays as the slide toward the last column
// (type 7) and type 11 as the slide toward row 0 (type 9).
TEST(CBandSlideEffect, NarrowPicturePlaysAsTheSlideOfItsFirstBand) {
  struct Case {
    uint32_t type, slideType;
    int32_t width, height;
  };
  const Case cases[] = {{10, 7, 45, 9}, {10, 7, 30, 1}, {11, 9, 9, 45}, {11, 9, 1, 30}};
  for (const Case& c : cases) {
    for (int show = 0; show <= 1; ++show) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " show " + std::to_string(show));
      const Picture picture = CodedPicture(c.width, c.height);
      const PlayedAnimation band = PlayAnimation(c.type, c.width, c.height, show, picture);
      const PlayedAnimation slide = PlayAnimation(c.slideType, c.width, c.height, show, picture);
      EXPECT_EQ(band.frames, slide.frames);
    }
  }
}

TEST(CBandSlideEffect, TinyPicturesPlayInsideTheirBuffers) {
  struct Size {
    int32_t width, height;
  };
  const Size sizes[] = {{0, 0}, {1, 1}, {1, 12}, {12, 1}, {0, 20}, {20, 0}, {3, 3}};
  for (uint32_t type : {10u, 11u}) {
    for (const Size& size : sizes) {
      for (int show = 0; show <= 1; ++show) {
        SCOPED_TRACE("type " + std::to_string(type) + " " + std::to_string(size.width) + " x " +
                     std::to_string(size.height) + " show " + std::to_string(show));
        PlayToEnd(type, size.width, size.height, show);
      }
    }
  }
}
