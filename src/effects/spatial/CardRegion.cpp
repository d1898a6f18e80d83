/*
 * Cuts a picture into quarter cards, and draws a card by projecting its rectangle about its pivot
 * and warping the matching snapshot region into the resulting quad.
 */
#include "effects/spatial/CardRegion.h"

#include "projection/QuadBuilders.h"
#include "raster/Raster.h"

namespace {

CardRegion CardAroundCentre(RectI source) {
  CardRegion card;
  card.source = source;
  card.rect = RectF{static_cast<float>(source.left), static_cast<float>(source.top),
                    static_cast<float>(source.right), static_cast<float>(source.bottom)};
  card.pivot = RectCenter(card.rect);
  return card;
}

}  // namespace

std::array<CardRegion, 4> QuarterPatches(int32_t width, int32_t height) {
  // Width 5 gives midColumn 2, so the quarters take columns 0 to 1 and 2 to 4, none shared or
  // lost. Width 1 gives 0, and the first quarters then end at column -1, before they start.
  const int32_t midColumn = width / 2, midRow = height / 2;
  return {CardAroundCentre({0, 0, midColumn - 1, midRow - 1}),
          CardAroundCentre({midColumn, 0, width - 1, midRow - 1}),
          CardAroundCentre({0, midRow, midColumn - 1, height - 1}),
          CardAroundCentre({midColumn, midRow, width - 1, height - 1})};
}

void DrawCard(WarpsOnEmptyTarget& target, const CardRegion& card, const Camera& camera) {
  // An empty target (whose buffer may be null) has nothing to draw into.
  if (PixelCount(target.item().width(), target.item().height()) == 0) return;
  QuadF quad;
  ProjectRect(card.rect, card.pivot, camera, quad);
  target.WarpRegion(quad, card.source);
}
