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

void DrawDisplaced(const AnimationItem& item, SlideDirection direction, int64_t displacement,
                   CrossBand band) {
  const int64_t shift = direction.toward * displacement;
  if (direction.axis == SlideAxis::Columns) {
    CopyDisplaced(item.pixels(), item.snapshot, item.width(), item.height(),
                  PixelWindow{0, band.first, item.width(), band.end}, shift, 0);
  } else {
    CopyDisplaced(item.pixels(), item.snapshot, item.width(), item.height(),
                  PixelWindow{band.first, 0, band.end, item.height()}, 0, shift);
  }
}

void DrawSlideStep(const AnimationItem& item, SlideDirection direction, bool comingIn,
                   int64_t moved, CrossBand band) {
  const int64_t travel = ExtentAlong(item, direction.axis);
  const int64_t covered = std::clamp<int64_t>(moved, 0, travel);
  // Coming in, the picture starts a whole travel behind its place.
  DrawDisplaced(item, direction, comingIn ? covered - travel : covered, band);
}
