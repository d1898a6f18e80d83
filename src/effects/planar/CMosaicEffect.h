// Mosaic, type 5: the picture is cut into square tiles of a tenth of its larger side (the
// last tile column and row take what is left) and one tile not yet drawn, chosen at random,
// changes per frame. Coming in, frame 1 clears the target and each frame copies its tile of
// the picture; going out, each frame clears its tile of what the target holds. As many
// frames as tiles: 80 for 800 x 600, 121 for 805 x 805. Below 10 pixels on both sides the
// tiles are single pixels (width x height frames); an empty picture has one empty tile.
#ifndef UIANIM_EFFECTS_PLANAR_CMOSAICEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CMOSAICEFFECT_H

#include <vector>

#include "frame/Animation.h"

class CMosaicEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  struct Tile {
    int32_t column;
    int32_t row;
  };
  struct TileArea {
    int32_t left, top, right, bottom;
  };

  // Draws (column, row) pairs, column first, until a tile not yet drawn comes up; marks it.
  Tile PickUnusedTile();
  TileArea AreaOf(Tile tile) const;

  int32_t frameCount = 0;
  int32_t pictureWidth = 0;
  int32_t pictureHeight = 0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;  // always tileWidth
  int32_t tilesAcross = 0;
  int32_t tilesDown = 0;
  std::vector<int32_t> usedTiles;  // row x tilesAcross + column: 1 once the tile was drawn
};

#endif  // UIANIM_EFFECTS_PLANAR_CMOSAICEFFECT_H
