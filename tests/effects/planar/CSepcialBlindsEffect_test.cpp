#include "effects/planar/CSepcialBlindsEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct UnevenType {
  uint32_t type;
  LineAxis axis;
};

const UnevenType kUnevenTypes[] = {{14, LineAxis::kRows}, {15, LineAxis::kColumns}};

struct StripeCase {
  int32_t extent;
  std::vector<int32_t> sizes;  // first stripe first, from line 0
  int32_t linesPerFrame;
};

const StripeCase kStripeCases[] = {
    {100, {2, 4, 5, 7, 9, 11, 13, 15, 16, 18}, 2},  // q = 1.818; frame 10 finds nothing left
    {600, {3, 6, 9, 11, 14, 17, 20, 23, 26, 29, 31, 34, 37, 40, 43, 46, 49, 51, 54, 57}, 3},
    {5, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 1},
    {9, {0, 0, 0, 1, 1, 1, 1, 1, 1, 3}, 1},
    {209, {4, 8, 11, 15, 19, 23, 27, 30, 34, 38}, 4},
    {210, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 1},
    {211, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21}, 2},
    // i x q + 0.5 is formed in double: 3 x 1.16666663f = 3.4999999 gives 3 (in float it would
    // round to 3.5 and give 4), 9 x q gives 10 and 15 x q gives 17.
    {245, {1, 2, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 25}, 2},
    {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
};

// After frame k, stripe i shows (coming in) or has lost (going out) its first
// min(size, S x min(k, i + 1)) lines: every stripe grows by S lines a frame until frame i + 1.
TEST(SepcialBlindsEffect, StripesGrowFromTheirFirstLineUntilComplete) {
  for (const UnevenType& blinds : kUnevenTypes) {
    for (const StripeCase& c : kStripeCases) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message()
                     << "extent " << c.extent << ", type " << blinds.type << " show " << show);
        const bool rows = blinds.axis == LineAxis::kRows;
        const int32_t width = rows ? 2 : c.extent;
        const int32_t height = rows ? c.extent : 2;
        const Picture picture = CodedPicture(width, height);
        const Picture hostBuffer = VariedPicture(width, height);
        const PlayedAnimation played =
            PlayAnimation(blinds.type, width, height, show, picture, &hostBuffer);
        ASSERT_EQ(played.frames.size(), c.sizes.size());
        EXPECT_TRUE(played.guardsIntact);
        for (int32_t k = 1; k <= static_cast<int32_t>(c.sizes.size()); ++k) {
          SCOPED_TRACE(::testing::Message() << "frame " << k);
          LineFrame expected = show ? LineFrame(width, height, blinds.axis)
                                    : LineFrame(hostBuffer, width, height, blinds.axis);
          int32_t start = 0;
          for (int32_t i = 0; i < static_cast<int32_t>(c.sizes.size()); ++i) {
            const int32_t size = c.sizes[static_cast<size_t>(i)];
            const int32_t lines = std::min(size, c.linesPerFrame * std::min(k, i + 1));
            if (show) {
              expected.Put(picture, start, start + lines);
            } else {
              expected.Clear(start, start + lines);
            }
            start += size;
          }
          ASSERT_EQ(start, c.extent) << "the stripes of the table must fill the extent";
          ASSERT_TRUE(
              MatchesFrame(played.frames[static_cast<size_t>(k - 1)], expected.pixels(), width));
        }
      }
    }
  }
}

// Whatever the extent, the last frame has handled every line: the whole picture came in, or
// the whole target went.
TEST(SepcialBlindsEffect, EveryExtentEndsCompleteOnItsLastFrame) {
  for (const UnevenType& blinds : kUnevenTypes) {
    for (int32_t extent = 0; extent <= 260; ++extent) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message()
                     << "extent " << extent << ", type " << blinds.type << " show " << show);
        const bool rows = blinds.axis == LineAxis::kRows;
        const int32_t width = rows ? 1 : extent;
        const int32_t height = rows ? extent : 1;
        const Picture picture = CodedPicture(width, height);
        const PlayedAnimation played = PlayAnimation(blinds.type, width, height, show, picture);
        ASSERT_EQ(played.frames.size(), extent < 210 ? 10u : 20u);
        ASSERT_TRUE(played.guardsIntact);
        const Picture expected = show ? picture : Picture(picture.size(), 0);
        ASSERT_TRUE(MatchesFrame(played.frames.back(), expected, width));
      }
    }
  }
}

}  // namespace
