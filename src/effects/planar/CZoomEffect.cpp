#include "effects/planar/CZoomEffect.h"

#include "effects/planar/RectWarp.h"
#include "raster/Convert.h"

namespace {

// factor x extent, with the extent (a picture's W - 1 or H - 1) converted to float first,
// rounded to float and then to a whole number of pixels.
float WholeStep(double factor, int32_t extent) {
  return static_cast<float>(RoundHalfAway(static_cast<float>(factor * static_cast<float>(extent))));
}

// extent / 10 in float, then to a whole number of pixels.
float WholeTenth(int32_t extent) {
  return static_cast<float>(RoundHalfAway(static_cast<float>(extent) / 10.0f));
}

}  // namespace

int CZoomEffect::Init(const AnimationItem& item) {
  frameCount = 10;
  rect = PictureRectOf(item);
  if (item.show()) {
    // The middle fifth: 0.4 of the extent off each side.
    rect = Inflated(rect, -WholeStep(0.4, item.width() - 1), -WholeStep(0.4, item.height() - 1));
  }
  return 1;
}

int CZoomEffect::DrawFrame(AnimationItem& item) {
  const bool last = item.frame == static_cast<uint32_t>(frameCount);
  const int32_t extentX = item.width() - 1, extentY = item.height() - 1;
  if (!item.show()) {
    rect = Inflated(rect, WholeTenth(extentX), WholeTenth(extentY));
  } else if (last) {
    rect = PictureRectOf(item);
  } else {
    rect = Inflated(rect, WholeStep(0.04, extentX), WholeStep(0.04, extentY));
  }
  DrawSnapshotInRect(item, rect);
  if (last) item.finished = 1;
  return 1;
}
