/*
 * Reduces a slide to a signed pixel shift along one axis and a window across it, then hands both
 * to a raster routine. The Draw and Paint pairs share this path and differ only in the routine
 * passed down. The step variants first turn the distance moved into a displacement.
 */
#include "effects/planar/SlideMotion.h"

#include <algorithm>

#include "raster/Displace.h"

int32_t ExtentAlong(const AnimationItem& item, SlideAxis axis) {
  return axis == SlideAxis::Columns ? item.width() : item.height();
}

int32_t ExtentAcross(const AnimationItem& item, SlideAxis axis) {
  return axis == SlideAxis::Columns ? item.height() : item.width();
}

CrossBand WholeCrossBand(const AnimationItem& item, SlideAxis axis) {
  return {0, ExtentAcross(item, axis)};
}

namespace {

using DisplacedDraw = void (*)(uint32_t*, const uint32_t*, int32_t, int32_t, PixelWindow, int64_t,
                               int64_t);

void DrawBandDisplaced(DisplacedDraw draw, const AnimationItem& item, SlideDirection direction,
                       int64_t displacement, CrossBand band) {
  // Two signs combine here: a displacement of -70 toward -1 gives a shift of +70, so the picture
  // lies off the last column's or row's side.
  const int64_t shift = direction.toward * displacement;
  if (direction.axis == SlideAxis::Columns) {
    draw(item.pixels(), item.snapshot, item.width(), item.height(),
         PixelWindow{0, band.first, item.width(), band.end}, shift, 0);
  } else {
    draw(item.pixels(), item.snapshot, item.width(), item.height(),
         PixelWindow{band.first, 0, band.end, item.height()}, 0, shift);
  }
}

// The displacement of a slide that has moved by moved pixels.
int64_t SlideDisplacement(const AnimationItem& item, SlideDirection direction, bool comingIn,
                          int64_t moved) {
  const int64_t travel = ExtentAlong(item, direction.axis);
  // With a travel of 100 and 30 moved, going out gives 30 and coming in gives -70; 120 moved
  // counts as 100, so coming in stops at exactly 0.
  const int64_t covered = std::clamp<int64_t>(moved, 0, travel);
  // Coming in, the picture starts a whole travel behind its place.
  return comingIn ? covered - travel : covered;
}

}  // namespace

void DrawDisplaced(const AnimationItem& item, SlideDirection direction, int64_t displacement,
                   CrossBand band) {
  DrawBandDisplaced(CopyDisplaced, item, direction, displacement, band);
}

void DrawSlideStep(const AnimationItem& item, SlideDirection direction, bool comingIn,
                   int64_t moved, CrossBand band) {
  DrawDisplaced(item, direction, SlideDisplacement(item, direction, comingIn, moved), band);
}

void PaintDisplaced(const AnimationItem& item, SlideDirection direction, int64_t displacement,
                    CrossBand band) {
  // The DisplacedDraw parameter type selects the raster overload of this name, whose signature
  // matches it, so the function does not pass itself.
  DrawBandDisplaced(PaintDisplaced, item, direction, displacement, band);
}

void PaintSlideStep(const AnimationItem& item, SlideDirection direction, bool comingIn,
                    int64_t moved, CrossBand band) {
  PaintDisplaced(item, direction, SlideDisplacement(item, direction, comingIn, moved), band);
}
