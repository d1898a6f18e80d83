#include "effects/planar/CShrinkEffect.h"

#include "effects/planar/RectWarp.h"
#include "raster/Convert.h"
#include "raster/Raster.h"

namespace {

// A tenth of the extent (W - 1 or H - 1, converted to float first), in whole pixels.
float WholeTenth(int32_t extent) {
  return static_cast<float>(RoundHalfAway(static_cast<float>(0.1 * static_cast<float>(extent))));
}

// A twentieth of the extent in float, not rounded to whole pixels.
float Twentieth(int32_t extent) {
  return static_cast<float>(extent) / 20.0f;
}

}  // namespace

int CShrinkEffect::Init(const AnimationItem& item) {
  frameCount = 10;
  rect = PictureRectOf(item);
  if (item.show()) {
    // Three times the size about the centre: one extent beyond each side.
    rect = Inflated(rect, rect.right, rect.bottom);
  }
  return 1;
}

int CShrinkEffect::DrawFrame(AnimationItem& item) {
  const bool last = item.frame == static_cast<uint32_t>(frameCount);
  const int32_t extentX = item.width() - 1, extentY = item.height() - 1;
  if (item.show()) {
    rect = last ? PictureRectOf(item) : Inflated(rect, -WholeTenth(extentX), -WholeTenth(extentY));
    DrawSnapshotInRect(item, rect);
  } else if (last) {
    ClearPicture(item.pixels(), item.width(), item.height());
  } else {
    rect = Inflated(rect, -Twentieth(extentX), -Twentieth(extentY));
    DrawSnapshotInRect(item, rect);
  }
  if (last) item.finished = 1;
  return 1;
}
