#include "effects/planar/CFadeEffect.h"

#include "raster/FastPath.h"
#include "raster/Raster.h"

int CFadeEffect::Init(const AnimationItem&) {
  frameCount = 10;
  return 1;
}

int32_t CFadeEffect::FrameFactor(uint32_t frame, bool show) {
  // frame x 0.1f in double, then rounded to float: the table of factors depends on it.
  const double tenths = static_cast<double>(frame) * static_cast<double>(0.1f);
  const float factor = static_cast<float>(show ? tenths : 1.0 - tenths);
  return AlphaFactorFixed(factor);
}

int CFadeEffect::DrawFrame(AnimationItem& item) {
  if (item.show() && FastPathsEnabled()) {
    // The copy and the scale of a frame coming in, in one pass over the picture.
    CopyScaleAlphaPixels(item.pixels(), item.snapshot, PixelCount(item.width(), item.height()),
                         FrameFactor(item.frame, true));
    if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
    return 1;
  }
  // Going out works on what the target holds, so each frame scales the previous one.
  if (item.show()) CopyPicture(item.pixels(), item.snapshot, item.width(), item.height());
  ScaleAlphaPixels(item.pixels(), PixelCount(item.width(), item.height()),
                   FrameFactor(item.frame, item.show()));
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
