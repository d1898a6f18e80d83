#include "effects/planar/CMosaicEffect.h"

#include <algorithm>

#include "frame/Random.h"
#include "raster/Lines.h"
#include "raster/Raster.h"

namespace {

// Tiles needed to cover side, the last one shorter when side is not a multiple of tileSide.
// An empty side still gets one (empty) tile, so that every animation has a frame to end on.
int32_t TilesAlong(int32_t side, int32_t tileSide) {
  return std::max(side / tileSide + (side % tileSide != 0 ? 1 : 0), 1);
}

}  // namespace

int CMosaicEffect::Init(const AnimationItem& item) {
  pictureWidth = std::max(item.width(), 0);
  pictureHeight = std::max(item.height(), 0);
  // Sides below 10 would give tiles of 0 pixels: the tiles are then single pixels, as for
  // sides of 10 to 19.
  const int32_t tileSide = std::max(std::max(pictureWidth, pictureHeight) / 10, 1);
  tileWidth = tileSide;
  tileHeight = tileSide;
  tilesAcross = TilesAlong(pictureWidth, tileWidth);
  tilesDown = TilesAlong(pictureHeight, tileHeight);
  usedTiles.assign(static_cast<size_t>(tilesAcross) * static_cast<size_t>(tilesDown), 0);
  frameCount = tilesAcross * tilesDown;
  SeedRandomFromTime();
  return 1;
}

int CMosaicEffect::Release() {
  usedTiles.clear();
  usedTiles.shrink_to_fit();
  return 1;
}

CMosaicEffect::Tile CMosaicEffect::PickUnusedTile() {
  for (;;) {
    const int32_t column = NextRandom() % tilesAcross;
    const int32_t row = NextRandom() % tilesDown;
    int32_t& used = usedTiles[static_cast<size_t>(row) * tilesAcross + column];
    if (!used) {
      used = 1;
      return {column, row};
    }
  }
}

CMosaicEffect::TileArea CMosaicEffect::AreaOf(Tile tile) const {
  const int32_t left = tile.column * tileWidth;
  const int32_t top = tile.row * tileHeight;
  const int32_t right = tile.column == tilesAcross - 1 ? pictureWidth : left + tileWidth;
  const int32_t bottom = tile.row == tilesDown - 1 ? pictureHeight : top + tileHeight;
  return {left, top, right, bottom};
}

int CMosaicEffect::DrawFrame(AnimationItem& item) {
  const TileArea area = AreaOf(PickUnusedTile());
  const int32_t stride = PictureStride(pictureWidth);
  if (item.show()) {
    if (item.frame == 1) ClearPicture(item.pixels(), pictureWidth, pictureHeight);
    CopyRect(item.pixels(), stride, area.left, area.top, area.right, area.bottom, item.snapshot,
             stride, area.left, area.top);
  } else {
    ClearRect(item.pixels(), stride, area.left, area.top, area.right, area.bottom);
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
