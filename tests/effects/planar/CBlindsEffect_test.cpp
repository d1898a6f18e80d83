#include "effects/planar/CBlindsEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct BlindsType {
  uint32_t type;
  LineAxis axis;
};

const BlindsType kBlindsTypes[] = {{12, LineAxis::kRows}, {13, LineAxis::kColumns}};

struct BlindsCase {
  const char* what;
  int32_t extent;      // lines of the picture across the stripes
  int32_t stripeSize;  // lines per stripe, also the number of frames
};

const BlindsCase kBlindsCases[] = {
    {"10 stripes of 10", 100, 10},
    {"11 stripes, the last of 5 lines", 205, 20},
    {"stripes of at most 20 lines", 400, 20},
    {"stripes of one line", 15, 1},
    {"extent below 10: every line a stripe, one frame", 5, 1},
    {"a single line", 1, 1},
    {"no lines", 0, 1},
};

// After frame k the first k lines of every stripe (line mod stripe size below k) show the
// picture on an empty target (coming in) or are cleared from the host's buffer, which keeps
// every other line (going out).
TEST(BlindsEffect, EveryFrameHandlesTheNextLineOfEveryStripe) {
  for (const BlindsType& blinds : kBlindsTypes) {
    for (const BlindsCase& c : kBlindsCases) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message()
                     << c.what << ", type " << blinds.type << " show " << show);
        const bool rows = blinds.axis == LineAxis::kRows;
        const int32_t width = rows ? 3 : c.extent;
        const int32_t height = rows ? c.extent : 3;
        const Picture picture = CodedPicture(width, height);
        const Picture hostBuffer = VariedPicture(width, height);
        const PlayedAnimation played =
            PlayAnimation(blinds.type, width, height, show, picture, &hostBuffer);
        ASSERT_EQ(played.frames.size(), static_cast<size_t>(c.stripeSize));
        EXPECT_TRUE(played.guardsIntact);
        for (int32_t k = 1; k <= c.stripeSize; ++k) {
          SCOPED_TRACE(::testing::Message() << "frame " << k);
          LineFrame expected = show ? LineFrame(width, height, blinds.axis)
                                    : LineFrame(hostBuffer, width, height, blinds.axis);
          for (int32_t line = 0; line < c.extent; ++line) {
            if (line % c.stripeSize >= k) continue;
            if (show) {
              expected.Put(picture, line, line + 1);
            } else {
              expected.Clear(line, line + 1);
            }
          }
          ASSERT_TRUE(
              MatchesFrame(played.frames[static_cast<size_t>(k - 1)], expected.pixels(), width));
        }
      }
    }
  }
}

// The line helpers handle line j of each stripe and stop at the first past the picture.
TEST(BlindsEffect, LineHelpersStopAtTheEndOfThePicture) {
  constexpr int32_t kSize = 25;  // three stripes of 10: the third has 5 lines
  const Picture source = CodedPicture(kSize, kSize);
  const Picture before = VariedPicture(kSize, kSize);
  struct HelperCase {
    int32_t line;
    int32_t stripeCount;
    std::vector<int32_t> handled;
  };
  const HelperCase cases[] = {
      {0, 3, {0, 10, 20}},
      {7, 3, {7, 17}},  // 27 lies past the picture
      {4, 2, {4, 14}},  // only as many stripes as asked for
      {4, 0, {}},
  };
  for (const HelperCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.line << " of " << c.stripeCount);
    for (const LineAxis axis : {LineAxis::kRows, LineAxis::kColumns}) {
      const bool rows = axis == LineAxis::kRows;
      GuardedBuffer cleared(before.size());
      std::copy(before.begin(), before.end(), cleared.data());
      GuardedBuffer copied(before.size());
      std::copy(before.begin(), before.end(), copied.data());
      const int clearResult = (rows ? ClearBlindRows : ClearBlindColumns)(
          cleared.data(), kSize, kSize, 10, c.stripeCount, c.line);
      const int copyResult = (rows ? CopyBlindRows : CopyBlindColumns)(
          copied.data(), source.data(), kSize, kSize, 10, c.stripeCount, c.line);
      EXPECT_EQ(clearResult, 1);
      EXPECT_EQ(copyResult, 1);
      LineFrame expectedCleared(before, kSize, kSize, axis);
      LineFrame expectedCopied(before, kSize, kSize, axis);
      for (const int32_t line : c.handled) {
        expectedCleared.Clear(line, line + 1);
        expectedCopied.Put(source, line, line + 1);
      }
      EXPECT_TRUE(MatchesFrame(cleared.Contents(), expectedCleared.pixels(), kSize));
      EXPECT_TRUE(MatchesFrame(copied.Contents(), expectedCopied.pixels(), kSize));
      EXPECT_TRUE(cleared.GuardsIntact() && copied.GuardsIntact());
    }
  }
}

}  // namespace
