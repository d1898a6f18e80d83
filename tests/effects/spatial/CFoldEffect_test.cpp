// Fold (75 columns, 76 rows): panels turned in a zigzag, laid edge to edge and centred.
#include "effects/spatial/CFoldEffect.h"

#include <gtest/gtest.h>

#include <string>

#include "support/BlockFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

class FoldProbe : public CFoldEffect {
 public:
  using CFoldEffect::frameCount;
  using CFoldEffect::panelCount;
  using CFoldEffect::panelQuads;
  using CFoldEffect::panels;
};

AnimationItem ItemOf(uint32_t type, int32_t width, int32_t height) {
  AnimationItem item{};
  item.param.width = width;
  item.param.height = height;
  item.param.type = type;
  return item;
}

struct LayoutCase {
  uint32_t type;
  int32_t width, height;
  int32_t panelSize, panelCount;
  int32_t lastFirst, lastEnd;  // the last panel's first and last line
  const char* why;
};

const LayoutCase kLayouts[] = {
    {75, 400, 30, 40, 10, 360, 399, "W / 10 = 40 columns a panel"},
    {75, 150, 30, 20, 8, 140, 149, "raised to 20; the last panel clipped at the last column"},
    {75, 1000, 30, 60, 17, 960, 999, "lowered to 60; 16 whole panels and one shorter"},
    {75, 20, 30, 20, 1, 0, 19, "20 columns or fewer: a single panel"},
    {76, 30, 400, 40, 10, 360, 399, "rows: H / 10 = 40 rows a panel"},
    {76, 30, 150, 20, 8, 140, 149, "rows: the last panel clipped at the last row"},
    {75, 0, 0, 20, 0, 0, 0, "an empty picture has no panel"},
};

TEST(CFoldEffect, InitCutsPanelsOfTwentyToSixtyLinesSharingTheirBoundaries) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.why);
    FoldProbe probe;
    probe.Init(ItemOf(c.type, c.width, c.height));
    EXPECT_EQ(probe.frameCount, 12);
    ASSERT_EQ(probe.panelCount, c.panelCount);
    ASSERT_EQ(probe.panels.size(), static_cast<size_t>(c.panelCount));
    ASSERT_EQ(probe.panelQuads.size(), static_cast<size_t>(c.panelCount));
    const bool columns = c.type == 75;
    for (int32_t i = 0; i < c.panelCount; ++i) {
      const RectF& panel = probe.panels[i];
      const bool last = i == c.panelCount - 1;
      const float first = static_cast<float>(last ? c.lastFirst : i * c.panelSize);
      const float end = static_cast<float>(last ? c.lastEnd : (i + 1) * c.panelSize);
      const float across = static_cast<float>((columns ? c.height : c.width) - 1);
      EXPECT_EQ(columns ? panel.left : panel.top, first) << "panel " << i;
      EXPECT_EQ(columns ? panel.right : panel.bottom, end) << "panel " << i;
      EXPECT_EQ(columns ? panel.top : panel.left, 0.0f) << "panel " << i;
      EXPECT_EQ(columns ? panel.bottom : panel.right, across) << "panel " << i;
      const QuadF& quad = probe.panelQuads[i];
      EXPECT_TRUE(quad.p0.x == 0 && quad.p0.y == 0 && quad.p2.x == 0 && quad.p3.y == 0);
    }
    probe.Release();
    EXPECT_TRUE(probe.panels.empty());
    EXPECT_TRUE(probe.panelQuads.empty());
  }
}

TEST(CFoldEffect, ComingInTheLastFrameIsThePictureItself) {
  for (const LayoutCase& c : kLayouts) {
    if (c.width == 0) continue;
    SCOPED_TRACE(c.why);
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(c.type, c.width, c.height, 1, picture);
    ASSERT_EQ(played.frames.size(), 12u);
    EXPECT_TRUE(SameFrame(played.frames[11], picture, c.width));
  }
}

// One line across the fan, through the middle of the picture: the pixels of target column
// (type 75) or row (type 76) i along it.
struct FanLine {
  const Picture& frame;
  bool columns;
  int32_t width, height;
  int32_t length() const { return columns ? width : height; }
  uint32_t at(int32_t i) const {
    const size_t index = columns ? static_cast<size_t>(height / 2) * width + i
                                 : static_cast<size_t>(i) * width + width / 2;
    return frame[index];
  }
  int32_t sourceLine(int32_t i) const { return columns ? CodedColumn(at(i)) : CodedRow(at(i)); }
};

// Across the middle the fan is one unbroken run, centred in the target (its two ends add up to
// W - 1 or W), showing the picture's lines in order from the first to the last; outside it the
// target is 0. Returns the run's length.
int32_t CheckFanLine(const FanLine& line) {
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < line.length(); ++i) {
    if (line.at(i) == 0) continue;
    if (first < 0) first = i;
    last = i;
  }
  EXPECT_GE(first, 0) << "nothing drawn across the middle";
  if (first < 0) return 0;
  const int32_t ends = first + last;
  EXPECT_TRUE(ends == line.length() - 1 || ends == line.length())
      << "run " << first << " to " << last << " is not centred";
  EXPECT_EQ(line.sourceLine(first), 0) << "run starts with " << DescribePixel(line.at(first));
  EXPECT_EQ(line.sourceLine(last), line.length() - 1)
      << "run ends with " << DescribePixel(line.at(last));
  for (int32_t i = first + 1; i <= last; ++i) {
    if (line.at(i) == 0 || line.sourceLine(i) < line.sourceLine(i - 1)) {
      ADD_FAILURE() << "at " << i << ": " << DescribePixel(line.at(i)) << " after "
                    << DescribePixel(line.at(i - 1));
      break;
    }
  }
  return last - first + 1;
}

struct FanCase {
  uint32_t type;
  int32_t width, height;
};

const FanCase kFans[] = {{75, 400, 30}, {75, 150, 30}, {75, 1000, 8}, {76, 30, 400}, {76, 40, 150}};

TEST(CFoldEffect, GoingOutTheFanClosesAboutTheCentreFrameByFrame) {
  for (const FanCase& c : kFans) {
    SCOPED_TRACE("type " + std::to_string(c.type) + ", " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(c.type, c.width, c.height, 0, picture);
    ASSERT_EQ(played.frames.size(), 12u);
    EXPECT_TRUE(played.guardsIntact);
    const int32_t lines = c.type == 75 ? c.width : c.height;
    int32_t previous = lines;
    for (size_t i = 0; i < 11; ++i) {
      SCOPED_TRACE("frame " + std::to_string(i + 1));
      const int32_t length = CheckFanLine({played.frames[i], c.type == 75, c.width, c.height});
      EXPECT_LE(length, previous);
      previous = length;
    }
    EXPECT_LT(previous, lines / 2) << "frame 11, 82.5 degrees, should be nearly closed";
  }
}

// How far the fan reaches across its axis on the target line that shows the picture's line
// `source` (a boundary between two panels): the drawn rows of that column (type 75) or the
// drawn columns of that row (type 76).
int32_t ReachAtSourceLine(const FanLine& line, int32_t source) {
  int32_t at = -1;
  for (int32_t i = 0; i < line.length(); ++i) {
    if (line.at(i) != 0 && line.sourceLine(i) == source) at = i;
  }
  EXPECT_GE(at, 0) << "source line " << source << " not drawn";
  if (at < 0) return 0;
  const int32_t across = line.columns ? line.height : line.width;
  int32_t reach = 0;
  for (int32_t j = 0; j < across; ++j) {
    const size_t index = line.columns ? static_cast<size_t>(j) * line.width + at
                                      : static_cast<size_t>(at) * line.width + j;
    if (line.frame[index] != 0) ++reach;
  }
  return reach;
}

TEST(CFoldEffect, NeighbouringPanelsTurnInOppositeSensesIntoAZigzag) {
  // Panels 0, 2, 4 ... turn by the negative angle. Turned about Y that brings their last
  // column toward the eye, turned about X their first row: those boundaries are the ridges of
  // the fan (drawn taller or wider), the others its valleys.
  struct ZigzagCase {
    uint32_t type;
    int32_t width, height, panel;
    bool ridgeAtOddBoundaries;
  };
  // Square pictures, so that the perspective changes the reach by pixels: ridges reach beyond
  // the target (and are clipped to it), valleys fall short of it.
  const ZigzagCase kCases[] = {{75, 400, 400, 40, true}, {76, 400, 400, 40, false}};
  for (const ZigzagCase& c : kCases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    const Picture picture = CodedPicture(c.width, c.height);
    const PlayedAnimation played = PlayAnimation(c.type, c.width, c.height, 0, picture);
    ASSERT_EQ(played.frames.size(), 12u);
    const FanLine line{played.frames[5], c.type == 75, c.width, c.height};  // 45 degrees
    for (int32_t boundary = 1; boundary < 9; ++boundary) {
      const int32_t here = ReachAtSourceLine(line, boundary * c.panel);
      const int32_t next = ReachAtSourceLine(line, (boundary + 1) * c.panel);
      const bool ridge = (boundary % 2 == 1) == c.ridgeAtOddBoundaries;
      if (ridge) {
        EXPECT_GT(here, next) << "boundary " << boundary << " should be a ridge";
      } else {
        EXPECT_LT(here, next) << "boundary " << boundary << " should be a valley";
      }
    }
  }
}

TEST(CFoldEffect, GoingOutTheLastFrameStandsEveryPanelEdgeOn) {
  // 400 columns: every panel collapses onto a line and the warp draws nothing of it.
  const Picture picture = CodedPicture(400, 30);
  const PlayedAnimation played = PlayAnimation(75, 400, 30, 0, picture);
  ASSERT_EQ(played.frames.size(), 12u);
  EXPECT_TRUE(SameFrame(played.frames[11], Picture(picture.size(), 0), 400));
}

}  // namespace
