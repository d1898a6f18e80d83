/*
 * Turns frame number and direction into a sample count and an alpha by linear schedules, then
 * draws the snapshot blurred with them. Init must come first: while frameCount is 0, every frame
 * counts as the last.
 */
#include "effects/filter/CZoomBlurEffect.h"

#include "effects/filter/FilterFrames.h"
#include "effects/filter/ZoomBlur.h"

namespace {

// samples = samplesBase + samplesSlope x frame, alpha = alphaBase + alphaSlope x frame (/255).
struct ZoomBlurSchedule {
  int32_t samplesBase, samplesSlope, alphaBase, alphaSlope;
};
constexpr ZoomBlurSchedule kGoingOut = {0, 9, 255, -25};
// Mirrors kGoingOut over 4 frames: frame 1 here gives 27 samples and alpha 180, as frame 3 does
// there.
constexpr ZoomBlurSchedule kComingIn = {36, -9, 155, 25};

}  // namespace

int CZoomBlurEffect::Init(const AnimationItem&) {
  frameCount = 4;
  return 1;
}

CZoomBlurEffect::FrameStep CZoomBlurEffect::StepOf(uint32_t frame, bool show) {
  const ZoomBlurSchedule& schedule = show ? kComingIn : kGoingOut;
  const int32_t k = static_cast<int32_t>(frame);
  return {schedule.samplesBase + schedule.samplesSlope * k,
          schedule.alphaBase + schedule.alphaSlope * k};
}

int CZoomBlurEffect::DrawFrame(AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  const bool last = item.frame >= static_cast<uint32_t>(frameCount);
  // Going out, the schedule would still give alpha 155 at frame 4, so the picture is cleared
  // instead.
  if (last && !item.show()) {
    ClearPicture(item.pixels(), width, height);
  } else {
    const FrameStep step = StepOf(item.frame, item.show());
    ZoomBlurFrame(item.pixels(), item.snapshot, width, height, step.samples,
                  FloatAlphaFactor(step.alphaNumerator / 255.0));
  }
  if (last) item.finished = 1;
  return 1;
}
