#include "effects/filter/CWaveEffect.h"

#include <algorithm>

#include "effects/filter/FilterFrames.h"

int CWaveEffect::Init(const AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  ripple = std::make_unique<RippleState>();
  CreateRipple(*ripple, width, height);
  const int32_t radius = std::min(width / 2, height / 2);
  AddDrop(radius, *ripple, width / 2, height / 2);
  box = DropBox(*ripple, radius, width / 2, height / 2);
  // The five warm-up steps. The first draws through the drop, but every pixel it changes the
  // second draws again (pixel 0 and the last row it leaves alone, as every step does), through
  // a surface still flat: it only propagates. No pause follows a step: no frame is shown before
  // the first, and a host waits for that one.
  PropagateRippleInBox(*ripple, box);
  RenderFlatRipple(*ripple, item.snapshot, item.pixels());
  PropagateRippleInBox(*ripple, box);
  for (int step = 2; step < 5; ++step) StepRippleInBox(*ripple, box, item.snapshot, item.pixels());
  frameCount = 51;
  return 1;
}

int32_t CWaveEffect::FrameFactor(uint32_t frame, bool show) {
  const double k = frame;
  return FloatAlphaFactor(show ? k / 58 : (255 - 5 * k) / 255);
}

int CWaveEffect::DrawFrame(AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  if (item.frame >= static_cast<uint32_t>(frameCount)) {
    if (item.show()) {
      CopyPicture(item.pixels(), item.snapshot, width, height);
    } else {
      ClearPicture(item.pixels(), width, height);
    }
    item.finished = 1;
    return 1;
  }
  // The target is not refreshed first: pixels the ripple leaves alone keep the last frame,
  // already faded, and fade again.
  if (ripple) StepRippleInBox(*ripple, box, item.snapshot, item.pixels());
  ScalePictureAlpha(item.pixels(), width, height, FrameFactor(item.frame, item.show()));
  return 1;
}

int CWaveEffect::Release() {
  ripple.reset();
  return 1;
}
