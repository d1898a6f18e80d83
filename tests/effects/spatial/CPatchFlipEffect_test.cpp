// Patch flip (56): four quarters turning over in place, each about its own centre line.
#include <gtest/gtest.h>

#include <vector>

#include "support/BlockFrames.h"
#include "support/PieceFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kPatchFlip = 56;

enum class Look { kInPlace, kMirrored };

// The quarter's block in the target, unmoved; mirrored means rows reversed for the quarters
// turning about a horizontal line (0 and 3) and columns reversed for the other two.
PlacedRegion Quarter(int32_t index, int32_t width, int32_t height, Look look) {
  const int32_t midColumn = width / 2, midRow = height / 2;
  const bool lastColumns = index % 2 == 1, lastRows = index >= 2;
  PlacedRegion region{lastColumns ? midColumn : 0, lastRows ? midRow : 0,
                      lastColumns ? width : midColumn, lastRows ? height : midRow};
  const bool turnsAboutHorizontal = index == 0 || index == 3;
  region.reverseRows = look == Look::kMirrored && turnsAboutHorizontal;
  region.reverseColumns = look == Look::kMirrored && !turnsAboutHorizontal;
  return region;
}

Picture AllQuarters(const Picture& picture, int32_t width, int32_t height, Look look) {
  std::vector<PlacedRegion> quarters;
  for (int32_t i = 0; i < 4; ++i) quarters.push_back(Quarter(i, width, height, look));
  return FrameOfRegions(picture, width, height, quarters);
}

struct WholeFrameCase {
  int32_t width, height;
  int show;
  uint32_t frame;
  Look look;
  const char* why;
};

const WholeFrameCase kWholeFrames[] = {
    {100, 40, 1, 1, Look::kMirrored, "in, 187.5 degrees: flat enough to round onto the quarters"},
    {100, 40, 1, 24, Look::kInPlace, "in, a whole turn: the picture itself"},
    {100, 40, 0, 24, Look::kMirrored, "out, half a turn: the quarters flat and mirrored"},
    {101, 41, 0, 24, Look::kMirrored, "odd sizes: the last quarters one column and row larger"},
    {101, 41, 1, 24, Look::kInPlace, "odd sizes, the picture itself"},
};

TEST(CPatchFlipEffect, FlatFramesShowTheQuartersInPlaceOrMirrored) {
  for (const WholeFrameCase& c : kWholeFrames) {
    SCOPED_TRACE(c.why);
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(kPatchFlip, c.width, c.height, c.show, picture);
    ASSERT_EQ(played.frames.size(), 24u);
    EXPECT_TRUE(SameFrame(played.frames[c.frame - 1],
                          AllQuarters(picture, c.width, c.height, c.look), c.width));
  }
}

TEST(CPatchFlipEffect, ComingInTheQuartersLandFlatBeforeTheLastFrame) {
  // Frames 22 to 24 show quarter 0 exactly in place, frames 23 and 24 quarter 1.
  constexpr int32_t kWidth = 100, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  const PlayedAnimation played = PlayAnimation(kPatchFlip, kWidth, kHeight, 1, picture);
  ASSERT_EQ(played.frames.size(), 24u);
  const struct {
    uint32_t frame;
    int32_t quarter;
  } kLanded[] = {{22, 0}, {23, 0}, {24, 0}, {23, 1}, {24, 1}};
  for (const auto& landed : kLanded) {
    SCOPED_TRACE("frame " + std::to_string(landed.frame) + ", quarter " +
                 std::to_string(landed.quarter));
    const PlacedRegion region = Quarter(landed.quarter, kWidth, kHeight, Look::kInPlace);
    const Picture& frame = played.frames[landed.frame - 1];
    for (int32_t row = region.top; row < region.bottom; ++row) {
      for (int32_t column = region.left; column < region.right; ++column) {
        const size_t i = static_cast<size_t>(row) * kWidth + column;
        ASSERT_EQ(frame[i], picture[i])
            << "target (" << column << ", " << row << ") holds " << DescribePixel(frame[i]);
      }
    }
  }
}

TEST(CPatchFlipEffect, EdgeOnFrameTwelveDrawsOnlyTheSliversRoundingLeaves) {
  constexpr int32_t kWidth = 100, kHeight = 40;
  const Picture picture = CodedPicture(kWidth, kHeight);
  // Coming in every quarter collapses onto a line and nothing is drawn.
  const PlayedAnimation in = PlayAnimation(kPatchFlip, kWidth, kHeight, 1, picture);
  ASSERT_EQ(in.frames.size(), 24u);
  EXPECT_TRUE(SameFrame(in.frames[11], Picture(picture.size(), 0), kWidth));
  // Going out quarter 2 keeps two columns, 24 and 25, seen from behind: column 24 shows the
  // quarter's last column, column 25 its first; everything else is 0.
  const PlayedAnimation out = PlayAnimation(kPatchFlip, kWidth, kHeight, 0, picture);
  ASSERT_EQ(out.frames.size(), 24u);
  const Picture expected =
      FrameOfRegions(picture, kWidth, kHeight, {{49, 20, 50, 40, -25, 0}, {0, 20, 1, 40, 25, 0}});
  EXPECT_TRUE(SameFrame(out.frames[11], expected, kWidth));
}

}  // namespace
