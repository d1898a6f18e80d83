/*
 * Blurs and fades a picture along straight lines over the frame number, keeping no state between
 * frames but the count Init sets. Init must come first: with the count still 0, DrawFrame would
 * end the play at once.
 */
#include "effects/filter/CBlurEffect.h"

#include "effects/filter/FilterFrames.h"
#include "effects/filter/GaussianBlur.h"

namespace {

// radius = radiusBase + radiusSlope x frame, alpha = alphaBase + alphaSlope x frame (over 255).
struct BlurSchedule {
  int32_t radiusBase, radiusSlope, alphaBase, alphaSlope;
};
constexpr BlurSchedule kGoingOut = {-1, 1, 260, -5};
constexpr BlurSchedule kComingIn = {10, -1, 200, 5};

constexpr double kSigma = 2.0;

}  // namespace

int CBlurEffect::Init(const AnimationItem&) {
  frameCount = 10;
  return 1;
}

CBlurEffect::FrameStep CBlurEffect::StepOf(uint32_t frame, bool show) {
  const BlurSchedule& schedule = show ? kComingIn : kGoingOut;
  const int32_t k = static_cast<int32_t>(frame);
  // Frame 3 going out gives radius -1 + 3 = 2 and alpha 260 - 15 = 245; frame 0 would give radius
  // -1, so frames count from 1.
  return {schedule.radiusBase + schedule.radiusSlope * k,
          schedule.alphaBase + schedule.alphaSlope * k};
}

int CBlurEffect::DrawFrame(AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  if (item.frame >= static_cast<uint32_t>(frameCount)) {
    CopyPicture(item.pixels(), item.snapshot, width, height);
    if (!item.show()) ClearPicture(item.pixels(), width, height);
    item.finished = 1;
    return 1;
  }
  const FrameStep step = StepOf(item.frame, item.show());
  // Dividing by 255.0 keeps the fraction; an integer division would turn every alpha below 255
  // into 0.
  GaussianBlurFrame(item.pixels(), item.snapshot, width, height, step.radius,
                    MakeGaussianKernel(step.radius, kSigma),
                    FloatAlphaFactor(step.alphaNumerator / 255.0));
  return 1;
}
