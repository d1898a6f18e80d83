#include "effects/planar/CInertiaSlideEffect.h"

#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kFirstType = 20;

}  // namespace

int CInertiaSlideEffect::Init(const AnimationItem& item) {
  InitSchedule(ExtentAlong(item, DirectionOf(item.type() - kFirstType).axis));
  curveTime = 0.0f;
  stepsPerHalfPeriod = 6.0f;
  curve = std::make_unique<Motion::CUnderDamp>();
  // The swing starts at the entry speed: one more step past the picture's place.
  curve->amplitude = static_cast<float>(step);
  curve->damping = 0.9f;
  curve->omega = 2.0f;
  return 1;
}

int CInertiaSlideEffect::Release() {
  curve.reset();
  return 1;
}

int CInertiaSlideEffect::DrawFrame(AnimationItem& item) {
  const SlideDirection direction = DirectionOf(item.type() - kFirstType);
  // The fast path clears only what the picture leaves uncovered, in the same draw.
  const bool painted = FastPathsEnabled();
  if (!painted) ClearPicture(item.pixels(), item.width(), item.height());
  const bool entry = item.frame <= static_cast<uint32_t>(frameCount);
  if (item.show() && !entry) {
    DrawSwing(item, direction, painted);
    return 1;
  }
  if (painted) {
    PaintSlideStep(item, direction, item.show(), MovedBy(item.frame),
                   WholeCrossBand(item, direction.axis));
  } else {
    DrawSlideStep(item, direction, item.show(), MovedBy(item.frame),
                  WholeCrossBand(item, direction.axis));
  }
  // Coming in, the swing follows the entry; going out, the entry is the whole animation.
  if (!item.show() && item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}

void CInertiaSlideEffect::DrawSwing(AnimationItem& item, SlideDirection direction, bool painted) {
  const int32_t displacement = TruncToInt(curve->Position(curveTime));
  if (painted) {
    PaintDisplaced(item, direction, displacement, WholeCrossBand(item, direction.axis));
  } else {
    DrawDisplaced(item, direction, displacement, WholeCrossBand(item, direction.axis));
  }
  curveTime = Motion::NextCurveTime(*curve, curveTime, stepsPerHalfPeriod);
  // Ends on the first frame whose whole-pixel displacement the next frame would repeat.
  if (TruncToInt(curve->Position(curveTime)) == displacement) item.finished = 1;
}
