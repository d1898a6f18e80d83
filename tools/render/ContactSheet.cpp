/*
 * Collects shrunken copies of an animation's frames and lays them out as one picture with a title
 * and numbers. Take only stores; the layout waits until Compose, because tile size and column
 * count depend on the final number of frames. Write refuses an empty sheet, then saves what
 * Compose returns.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "BitmapFont.h"
#include "PngFile.h"

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 8;
constexpr int kTextScale = 2;
constexpr int kLabelHeight = kGlyphHeight * kTextScale + 6;
constexpr int kCheckerSquare = 8;

// Frames are kept at most this large; long animations get half that, so that the sheet stays
// a reasonable size.
constexpr int kLargestTileSide = 320;
// 64 frames still get tiles of up to 320 pixels a side; from 65 on the limit is 160.
int TileSide(size_t frameCount) {
  return frameCount <= 64 ? kLargestTileSide : kLargestTileSide / 2;
}

struct Layout {
  int tileWidth, tileHeight, columns, rows;
  int CellWidth() const { return tileWidth + kGap; }
  int CellHeight() const { return kLabelHeight + tileHeight + kGap; }
};

// Sizes the tiles by the first frame and applies that to all. With rows taken as count / columns,
// asking for a width of 1.6 times the height gives columns squared = count * CellHeight * 1.6 /
// CellWidth, hence the square root.
Layout LayoutFor(const Picture& first, size_t count) {
  const int side = TileSide(count);
  Layout layout{0, 0, 1, 1};
  FitSize(first.width, first.height, side, side, layout.tileWidth, layout.tileHeight);
  // Roughly a 16:10 sheet.
  const double columns =
      std::ceil(std::sqrt(count * double(layout.CellHeight()) * 1.6 / layout.CellWidth()));
  layout.columns = std::max(1, std::min(static_cast<int>(count), static_cast<int>(columns)));
  // Rounds up so that a partly filled last row counts: 10 frames in 4 columns give (10 + 3) / 4 =
  // 3 rows.
  layout.rows = static_cast<int>((count + layout.columns - 1) / layout.columns);
  return layout;
}

void DrawTile(Picture& sheet, const Picture& frame, const Layout& layout, int left, int top) {
  Picture tile(layout.tileWidth, layout.tileHeight);
  FillCheckerboard(tile, kCheckerSquare);
  DrawOver(tile, ShrinkToFit(frame, layout.tileWidth, layout.tileHeight), 0, 0);
  DrawOver(sheet, tile, left, top);
}

}  // namespace

bool ContactSheet::Take(const Picture& frame, std::string&) {
  // Stores a picture of its own, since the caller draws the next frame into the same buffer. The
  // larger tile limit is used because the frame count is not known yet; DrawTile shrinks again if
  // needed.
  frames.push_back(ShrinkToFit(frame, kLargestTileSide, kLargestTileSide));
  return true;
}

Picture ContactSheet::Compose() const {
  if (frames.empty()) return Picture();
  const Layout layout = LayoutFor(frames.front(), frames.size());
  const int titleHeight = kLabelHeight + kGap;
  // Each cell includes a trailing gap, so one gap is taken off for the last column. A title wider
  // than the tiles widens the sheet.
  const int width = std::max(kMargin * 2 + layout.columns * layout.CellWidth() - kGap,
                             kMargin * 2 + TextWidth(title, kTextScale));
  const int height = kMargin * 2 + titleHeight + layout.rows * layout.CellHeight() - kGap;
  Picture sheet(width, height);
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), PackPixel(48, 48, 52, 255));
  const uint32_t text = PackPixel(235, 235, 235, 255);
  DrawText(sheet, kMargin, kMargin, title, text, kTextScale);
  for (size_t i = 0; i < frames.size(); ++i) {
    // Fills row by row: with 4 columns, frame index 5 lands in column 1 of row 1, both counted
    // from 0.
    const int left = kMargin + static_cast<int>(i % layout.columns) * layout.CellWidth();
    const int top =
        kMargin + titleHeight + static_cast<int>(i / layout.columns) * layout.CellHeight();
    DrawText(sheet, left, top + 2, std::to_string(i + 1), text, kTextScale);
    DrawTile(sheet, frames[i], layout, left, top + kLabelHeight);
  }
  return sheet;
}

bool ContactSheet::Write(const std::string& path, std::string& error) const {
  if (frames.empty()) {
    error = "no frames for the contact sheet '" + path + "'";
    return false;
  }
  return WritePng(path, Compose(), error);
}
