#include "effects/filter/CWaveEffect.h"

#include <algorithm>

#include "effects/filter/FilterFrames.h"
#include "platform/Platform.h"

namespace {

// The rows at each end that the third and fourth warm-up steps draw (see Init).
constexpr int32_t kEdgeRows = 8;

// The pause after each of the five warm-up steps.
constexpr uint32_t kWarmUpPauseMs = 5;
constexpr int kWarmUpSteps = 5;

// The first two warm-up steps. The first draws through the drop, but every pixel it changes
// the second draws again (pixel 0 and the last row it leaves alone, as every step does),
// through a surface still flat: it only propagates.
void StartRipple(RippleState& ripple, RippleBox& box, const AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  CreateRipple(ripple, width, height);
  const int32_t radius = std::min(width / 2, height / 2);
  AddDrop(radius, ripple, width / 2, height / 2);
  box = DropBox(ripple, radius, width / 2, height / 2);
  PropagateRippleInBox(ripple, box);
  RenderFlatRipple(ripple, item.snapshot, item.pixels());
  PropagateRippleInBox(ripple, box);
}

}  // namespace

int CWaveEffect::Init(const AnimationItem& item) {
  const int64_t width = item.width(), rows = int64_t{item.height()} - 1;  // rows drawn
  ripple = std::make_unique<RippleState>();
  StartRipple(*ripple, box, item);
  // Steps 3 to 5. The fifth draws every pixel of the rows more than RippleEdgeRows from the
  // ends, over what the third and fourth drew there: those two draw only kEdgeRows rows at each
  // end. Where the fifth's slopes reach further (small, steep ripples), the warm-up starts
  // again and draws every step whole; it comes to the same pixels, as every pixel that a step
  // draws it draws alike. Nothing is shown between the steps, so their pauses come together
  // after the last.
  bool drawn = false;
  if (rows > 4 * kEdgeRows) {
    for (int step = 2; step < 4; ++step) {
      RenderRippleRun(*ripple, item.snapshot, item.pixels(), 0, kEdgeRows * width);
      RenderRippleRun(*ripple, item.snapshot, item.pixels(), (rows - kEdgeRows) * width,
                      rows * width);
      PropagateRippleInBox(*ripple, box);
    }
    drawn = RippleEdgeRows(*ripple, box) <= kEdgeRows;
    if (!drawn) StartRipple(*ripple, box, item);
  }
  if (!drawn) {
    for (int step = 2; step < 4; ++step) {
      StepRippleInBox(*ripple, box, item.snapshot, item.pixels());
    }
  }
  StepRippleInBox(*ripple, box, item.snapshot, item.pixels());
  for (int step = 0; step < kWarmUpSteps; ++step) platform::SleepMs(kWarmUpPauseMs);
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
  const int32_t factor = FrameFactor(item.frame, item.show());
  if (ripple) {
    StepRippleInBox(*ripple, box, item.snapshot, item.pixels(), factor);
  } else {
    ScalePictureAlpha(item.pixels(), width, height, factor);
  }
  return 1;
}

// A later DrawFrame would skip the ripple step and only scale the alpha.
int CWaveEffect::Release() {
  ripple.reset();
  return 1;
}
