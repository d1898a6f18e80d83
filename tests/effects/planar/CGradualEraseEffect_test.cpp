#include "effects/planar/CGradualEraseEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct SoftWipeType {
  uint32_t type;
  LineAxis axis;
  bool towardZero;
};

const SoftWipeType kSoftWipeTypes[] = {
    {34, LineAxis::kColumns, true},
    {35, LineAxis::kColumns, false},
    {36, LineAxis::kRows, false},
    {37, LineAxis::kRows, true},
};

// The alpha the ramp gives to a pixel of alpha `alpha`, t lines into the band: the factor is
// formed in double from t and the float slope, rounded once to float, then applied in 16.16.
uint32_t RampedAlpha(uint32_t alpha, int32_t t, int32_t step, bool rising) {
  const float slope = 1.0f / static_cast<float>(step);
  const double along = static_cast<double>(t) * static_cast<double>(slope);
  const float factor = static_cast<float>(rising ? along : 1.0 - along);
  const uint32_t k = static_cast<uint32_t>(static_cast<double>(factor) * 65536.0);
  return (alpha * k >> 16) & 0xFF;
}

// The lines [first, last) of frame n.
struct Band {
  int32_t first, last;
};

Band BandOf(const SoftWipeType& wipe, int32_t travel, int32_t step, int32_t n) {
  const int32_t done = std::min((n - 1) * step, travel);
  const int32_t reached = std::min(n * step, travel);
  if (wipe.towardZero) return {travel - reached, travel - done};
  return {done, reached};
}

TEST(GradualEraseEffect, SoftWipeInEndsWithItsLastRampInPlace) {
  // Type 35 on 800 columns: frame 10 copies columns 720 to 799 with the ramp 1 - t / 80.
  const Picture picture = CodedPicture(800, 2);
  const PlayedAnimation played = PlayAnimation(35, 800, 2, 1, picture);
  ASSERT_EQ(played.frames.size(), 10u);
  const Picture& last = played.frames.back();
  for (int32_t row = 0; row < 2; ++row) {
    for (int32_t column = 0; column < 800; ++column) {
      SCOPED_TRACE(::testing::Message() << "column " << column << " row " << row);
      const uint32_t shown = last[static_cast<size_t>(row) * 800 + column];
      const uint32_t source = picture[static_cast<size_t>(row) * 800 + column];
      ASSERT_EQ(shown & 0x00FFFFFFu, source & 0x00FFFFFFu);
      const uint32_t alpha = column < 720 ? 255 : RampedAlpha(255, column - 720, 80, false);
      ASSERT_EQ(shown >> 24, alpha);
    }
  }
  EXPECT_EQ(last[720] >> 24, 255u);
  EXPECT_EQ(last[799] >> 24, 3u);  // 255 x trunc(65536 x 0.0124999985f) >> 16
}

struct SoftWipeSize {
  int32_t travel;
  int32_t across;
};

const SoftWipeSize kSoftWipeSizes[] = {
    {800, 2}, {805, 2}, {85, 3}, {19, 2},  // 10 or 11 frames
    {5, 2},                                // bands of 0 lines
    {0, 3},   {3, 0},                      // empty pictures
};

// Coming in, frame n shows bands 1 to n - 1 as they are and band n with its ramp on an empty
// target. Going out, frame n has bands 1 to n - 1 cleared, band n ramped from what the host's
// buffer held and the rest untouched, and the last frame clears everything.
TEST(GradualEraseEffect, EveryFrameRampsItsBandAndSettlesThePreviousOne) {
  for (const SoftWipeType& wipe : kSoftWipeTypes) {
    for (const SoftWipeSize& size : kSoftWipeSizes) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "type " << wipe.type << " travel " << size.travel
                                          << " across " << size.across << " show " << show);
        const bool columns = wipe.axis == LineAxis::kColumns;
        const int32_t width = columns ? size.travel : size.across;
        const int32_t height = columns ? size.across : size.travel;
        const Picture picture = VariedPicture(width, height);
        const Picture hostBuffer = CodedPicture(width, height, 200);
        const PlayedAnimation played =
            PlayAnimation(wipe.type, width, height, show, picture, &hostBuffer);
        const size_t frames = size.travel % 10 == 0 ? 10 : 11;
        ASSERT_EQ(played.frames.size(), frames);
        EXPECT_TRUE(played.guardsIntact);
        const int32_t step = size.travel / 10;
        // Sweeping in toward line 0, or out away from it, the ramp climbs from the band's
        // first line.
        const bool rising = wipe.towardZero == (show != 0);
        for (int32_t n = 1; n <= static_cast<int32_t>(frames); ++n) {
          SCOPED_TRACE(::testing::Message() << "frame " << n);
          const Band band = BandOf(wipe, size.travel, step, n);
          const Band before = BandOf(wipe, size.travel, step, 1);
          const Band swept = {std::min(before.first, band.first), std::max(before.last, band.last)};
          LineFrame expected = show ? LineFrame(width, height, wipe.axis)
                                    : LineFrame(hostBuffer, width, height, wipe.axis);
          if (show) {
            expected.Put(picture, swept.first, swept.last);
          } else if (n == static_cast<int32_t>(frames)) {
            expected = LineFrame(width, height, wipe.axis);
          } else {
            // Everything swept before this band is gone.
            const Band gone = wipe.towardZero ? Band{band.last, size.travel} : Band{0, band.first};
            expected.Clear(gone.first, gone.last);
          }
          if (show || n < static_cast<int32_t>(frames)) {
            for (int32_t line = band.first; line < band.last; ++line) {
              expected.MapAlpha(line, [&](uint32_t alpha) {
                return RampedAlpha(alpha, line - band.first, step, rising);
              });
            }
          }
          ASSERT_TRUE(
              MatchesFrame(played.frames[static_cast<size_t>(n - 1)], expected.pixels(), width));
        }
      }
    }
  }
}

}  // namespace
