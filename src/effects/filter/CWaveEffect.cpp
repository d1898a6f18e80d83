/*
 * Animates a water surface over the picture while its alpha changes. Init creates the ripple
 * state, adds the drop and runs the first steps; each DrawFrame before the last advances that same
 * state by one step and then scales the alpha. Frames therefore depend on their order and cannot
 * be drawn singly.
 */
#include "effects/filter/CWaveEffect.h"

#include <algorithm>

#include "effects/filter/FilterFrames.h"
#include "platform/Platform.h"

namespace {

constexpr int kWarmUpSteps = 5;
constexpr uint32_t kWarmUpPauseMs = 5;

}  // namespace

int CWaveEffect::Init(const AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  ripple = std::make_unique<RippleState>();
  CreateRipple(*ripple, width, height);
  AddDrop(std::min(width / 2, height / 2), *ripple, width / 2, height / 2);
  // These steps let the rings spread before frame 1, which shows the sixth step. The pauses hold
  // Init's caller for about 25 ms.
  for (int step = 0; step < kWarmUpSteps; ++step) {
    StepRipple(*ripple, item.snapshot, item.pixels());
    platform::SleepMs(kWarmUpPauseMs);
  }
  frameCount = 51;
  return 1;
}

// Going out, frame 50 gives (255 - 250) / 255, and frame 51 would reach 0. Coming in, frame 50
// gives 50 / 58, about 0.86, so frame 51 jumps to the full picture.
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
  if (ripple) StepRipple(*ripple, item.snapshot, item.pixels());
  ScalePictureAlpha(item.pixels(), width, height, FrameFactor(item.frame, item.show()));
  return 1;
}

// A later DrawFrame would skip the ripple step and only scale the alpha.
int CWaveEffect::Release() {
  ripple.reset();
  return 1;
}
