#include "effects/planar/CMosaicEffect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "frame/Random.h"
#include "support/LineFrames.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

struct Area {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const Area& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
};

std::ostream& operator<<(std::ostream& out, const Area& a) {
  return out << "[" << a.left << "," << a.right << ") x [" << a.top << "," << a.bottom << ")";
}

struct Grid {
  int32_t width, height;
  int32_t tile, across, down;

  Area TileArea(int32_t column, int32_t row) const {
    return {column * tile, row * tile, std::min(column * tile + tile, width),
            std::min(row * tile + tile, height)};
  }
  int32_t Tiles() const { return across * down; }
};

// The smallest area holding every pixel in which two frames differ (empty if none).
Area ChangedArea(const Picture& before, const Picture& after, int32_t width) {
  Area area{INT32_MAX, INT32_MAX, 0, 0};
  for (size_t i = 0; i < after.size(); ++i) {
    if (before[i] == after[i]) continue;
    const int32_t column = static_cast<int32_t>(i % static_cast<size_t>(width));
    const int32_t row = static_cast<int32_t>(i / static_cast<size_t>(width));
    area = {std::min(area.left, column), std::min(area.top, row), std::max(area.right, column + 1),
            std::max(area.bottom, row + 1)};
  }
  return area.right == 0 ? Area{} : area;
}

// `frame` with the pixels of area taken from source (or cleared when source is null).
Picture WithArea(Picture frame, const Picture* source, const Area& area, int32_t width) {
  for (int32_t row = area.top; row < area.bottom; ++row) {
    for (int32_t column = area.left; column < area.right; ++column) {
      const size_t i = static_cast<size_t>(row) * static_cast<size_t>(width) + column;
      frame[i] = source ? (*source)[i] : 0;
    }
  }
  return frame;
}

const Grid kGrids[] = {
    {800, 600, 80, 10, 8},                            // the last tile row 40 rows high
    {600, 800, 80, 8, 10},                            // the last tile column 40 wide
    {1000, 100, 100, 10, 1}, {805, 805, 80, 11, 11},  // the last row and column 5 pixels wide
    {19, 7, 1, 19, 7},                                // tiles of one pixel
    {9, 4, 1, 9, 4},  // both sides below 10: tiles of one pixel still
    {1, 1, 1, 1, 1},         {1, 100, 10, 1, 10},
};

// Coming in, every frame copies exactly one tile of the grid not shown before onto what the
// previous frame left (frame 1 onto an empty target), and the last shows the whole picture.
TEST(MosaicEffect, RevealCopiesEachTileOfTheGridOnce) {
  for (const Grid& grid : kGrids) {
    SCOPED_TRACE(::testing::Message() << grid.width << " x " << grid.height);
    const Picture picture = CodedPicture(grid.width, grid.height);
    const PlayedAnimation played = PlayAnimation(5, grid.width, grid.height, 1, picture);
    ASSERT_EQ(played.frames.size(), static_cast<size_t>(grid.Tiles()));
    EXPECT_TRUE(played.guardsIntact);
    std::set<std::pair<int32_t, int32_t>> shown;
    Picture before(picture.size(), 0);
    for (size_t n = 0; n < played.frames.size(); ++n) {
      SCOPED_TRACE(::testing::Message() << "frame " << n + 1);
      const Picture& frame = played.frames[n];
      const Area area = ChangedArea(before, frame, grid.width);
      const int32_t column = area.left / grid.tile;
      const int32_t row = area.top / grid.tile;
      ASSERT_EQ(area, grid.TileArea(column, row));
      ASSERT_TRUE(shown.insert({column, row}).second) << "tile shown twice";
      ASSERT_TRUE(MatchesFrame(frame, WithArea(before, &picture, area, grid.width), grid.width));
      before = frame;
    }
    EXPECT_EQ(played.frames.back(), picture);
  }
}

// Going out, after frame n exactly n tiles are cleared and every other pixel keeps what the
// host's buffer held.
TEST(MosaicEffect, RemoveClearsOneMoreTileOfTheHostBufferPerFrame) {
  const Grid grid{200, 150, 20, 10, 8};
  const Picture picture = CodedPicture(grid.width, grid.height);
  const Picture hostBuffer = VariedPicture(grid.width, grid.height);
  const PlayedAnimation played = PlayAnimation(5, grid.width, grid.height, 0, picture, &hostBuffer);
  ASSERT_EQ(played.frames.size(), 80u);
  EXPECT_TRUE(played.guardsIntact);
  Picture expected = hostBuffer;
  for (size_t n = 0; n < played.frames.size(); ++n) {
    SCOPED_TRACE(::testing::Message() << "frame " << n + 1);
    const Area area = ChangedArea(expected, played.frames[n], grid.width);
    ASSERT_EQ(area, grid.TileArea(area.left / grid.tile, area.top / grid.tile));
    expected = WithArea(expected, nullptr, area, grid.width);
    ASSERT_TRUE(MatchesFrame(played.frames[n], expected, grid.width));
    int32_t clearedTiles = 0;
    for (int32_t row = 0; row < grid.down; ++row) {
      for (int32_t column = 0; column < grid.across; ++column) {
        const Area tile = grid.TileArea(column, row);
        clearedTiles += WithArea(played.frames[n], nullptr, tile, grid.width) == played.frames[n];
      }
    }
    ASSERT_EQ(clearedTiles, static_cast<int32_t>(n + 1));
  }
}

// The tiles come in the order of the generator seeded with the calendar seconds: pairs of
// values, column first, a pair naming a tile already drawn discarded whole.
TEST(MosaicEffect, TilesFollowTheSeededGeneratorColumnFirst) {
  const Grid grid{30, 20, 3, 10, 7};
  const PlayedAnimation played =
      PlayAnimation(5, grid.width, grid.height, 1, CodedPicture(grid.width, grid.height));
  ASSERT_EQ(played.frames.size(), 70u);
  SeedRandom(FakeClock().CalendarSeconds());
  std::set<std::pair<int32_t, int32_t>> used;
  Picture before(played.frames[0].size(), 0);
  for (size_t n = 0; n < played.frames.size(); ++n) {
    std::pair<int32_t, int32_t> tile;
    do {
      tile.first = NextRandom() % grid.across;
      tile.second = NextRandom() % grid.down;
    } while (!used.insert(tile).second);
    EXPECT_EQ(ChangedArea(before, played.frames[n], grid.width),
              grid.TileArea(tile.first, tile.second))
        << "frame " << n + 1;
    before = played.frames[n];
  }
}

// An empty side still has one (empty) tile; the other side is cut as usual, below 10 pixels
// into tiles of one pixel. Nothing is drawn.
TEST(MosaicEffect, EmptyPicturesEndAfterTheirEmptyTiles) {
  const struct {
    int32_t width, height;
    size_t frames;
  } cases[] = {{0, 0, 1}, {0, 50, 10}, {50, 0, 10}, {0, 5, 5}};
  for (const auto& c : cases) {
    for (const int show : {1, 0}) {
      SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " show " << show);
      const PlayedAnimation played = PlayAnimation(5, c.width, c.height, show, Picture());
      EXPECT_EQ(played.frames.size(), c.frames);
      EXPECT_TRUE(played.guardsIntact);
    }
  }
}

}  // namespace
