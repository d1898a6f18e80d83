#include "effects/planar/CScanEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The lines a wipe type sweeps and the way it goes.
struct WipeType {
  uint32_t type;
  LineAxis axis;
  bool towardZero;
};

const WipeType kWipeTypes[] = {
    {16, LineAxis::kColumns, true},
    {17, LineAxis::kColumns, false},
    {18, LineAxis::kRows, false},
    {19, LineAxis::kRows, true},
};

// A picture whose travel along the wipe's lines is `travel` and whose other side is `across`.
struct WipeSize {
  int32_t travel;
  int32_t across;
};

int32_t WidthFor(const WipeType& wipe, const WipeSize& size) {
  return wipe.axis == LineAxis::kColumns ? size.travel : size.across;
}

int32_t HeightFor(const WipeType& wipe, const WipeSize& size) {
  return wipe.axis == LineAxis::kColumns ? size.across : size.travel;
}

// Every frame fills exactly one band; the rows give the bands the worked examples name.
struct BandCase {
  const char* what;
  uint32_t type;
  int show;
  int32_t width, height;
  size_t frames;
  size_t frame;
  int32_t first, last;  // the lines the frame fills
};

const BandCase kBandCases[] = {
    {"800 wide, in toward the last column, frame 1", 17, 1, 800, 2, 10, 1, 0, 80},
    {"800 wide, in toward the last column, frame 10", 17, 1, 800, 2, 10, 10, 720, 800},
    {"800 wide, out toward column 0, frame 1", 16, 0, 800, 2, 10, 1, 720, 800},
    {"800 wide, out toward column 0, frame 10", 16, 0, 800, 2, 10, 10, 0, 80},
    {"805 wide, in toward column 0, frame 1", 16, 1, 805, 2, 11, 1, 725, 805},
    {"805 wide, in toward column 0, frame 11", 16, 1, 805, 2, 11, 11, 0, 5},
    {"805 wide, out toward column 0, frame 11", 16, 0, 805, 2, 11, 11, 0, 5},
    {"805 wide, out toward the last column, frame 11", 17, 0, 805, 2, 11, 11, 800, 805},
    {"800 high, in toward the last row, frame 1", 18, 1, 2, 800, 10, 1, 0, 80},
    {"805 high, out toward row 0, frame 1", 19, 0, 2, 805, 11, 1, 725, 805},
    {"805 high, out toward row 0, frame 11", 19, 0, 2, 805, 11, 11, 0, 5},
};

TEST(ScanEffect, EachFrameFillsTheBandOfItsExample) {
  for (const BandCase& c : kBandCases) {
    SCOPED_TRACE(c.what);
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(c.type, c.width, c.height, c.show, picture);
    ASSERT_EQ(played.frames.size(), c.frames);
    // Coming in, frame 1 starts from an empty target.
    const Picture before = c.frame > 1   ? played.frames[c.frame - 2]
                           : c.show != 0 ? Picture(picture.size(), 0)
                                         : picture;
    const LineAxis axis = c.type <= 17 ? LineAxis::kColumns : LineAxis::kRows;
    LineRun run;
    ASSERT_TRUE(ChangedLines(before, played.frames[c.frame - 1], c.width, c.height, axis, run));
    EXPECT_EQ(run.first, c.first);
    EXPECT_EQ(run.last, c.last);
  }
}

const WipeSize kWipeSizes[] = {
    {800, 3}, {805, 3},  // 10 and 11 frames
    {19, 2},             // bands of 1 line: 11 frames reach line 11 only
    {5, 2},   {1, 4},    // bands of 0 lines: nothing is revealed or erased
    {0, 3},   {3, 0},    // empty pictures
};

// Coming in, the lines revealed after frame n show the picture on an empty target; going out
// they are cleared from what the host's buffer held and the rest keeps it.
TEST(ScanEffect, EveryFrameGrowsTheSweptPartByOneBand) {
  for (const WipeType& wipe : kWipeTypes) {
    for (const WipeSize& size : kWipeSizes) {
      for (const int show : {1, 0}) {
        SCOPED_TRACE(::testing::Message() << "type " << wipe.type << " travel " << size.travel
                                          << " across " << size.across << " show " << show);
        const int32_t width = WidthFor(wipe, size);
        const int32_t height = HeightFor(wipe, size);
        const Picture picture = CodedPicture(width, height);
        const Picture hostBuffer = VariedPicture(width, height);
        const PlayedAnimation played =
            PlayAnimation(wipe.type, width, height, show, picture, &hostBuffer);
        const int32_t step = size.travel / 10;
        ASSERT_EQ(played.frames.size(), size.travel % 10 == 0 ? 10u : 11u);
        EXPECT_TRUE(played.guardsIntact);
        for (size_t n = 1; n <= played.frames.size(); ++n) {
          SCOPED_TRACE(::testing::Message() << "frame " << n);
          const int32_t swept = std::min<int32_t>(static_cast<int32_t>(n) * step, size.travel);
          const int32_t first = wipe.towardZero ? size.travel - swept : 0;
          const int32_t last = wipe.towardZero ? size.travel : swept;
          const Picture expected =
              show ? LineFrame(width, height, wipe.axis).Put(picture, first, last).pixels()
                   : LineFrame(hostBuffer, width, height, wipe.axis).Clear(first, last).pixels();
          ASSERT_TRUE(MatchesFrame(played.frames[n - 1], expected, width));
        }
      }
    }
  }
}

}  // namespace
