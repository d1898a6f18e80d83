/*
 * Slides the whole picture along one axis by an offset computed from the frame number.
 * InitSchedule has to set the step before MovedBy is used; CInertiaSlideEffect shares both, along
 * with the direction table.
 */
#include "effects/planar/CSlideEffect.h"

#include <algorithm>
#include <iterator>

#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kFirstType = 6;

constexpr SlideDirection kDirections[] = {
    {SlideAxis::Columns, -1},  // toward column 0
    {SlideAxis::Columns, +1},  // toward the last column
    {SlideAxis::Rows, +1},     // toward the last row
    {SlideAxis::Rows, -1},     // toward row 0
};

}  // namespace

SlideDirection CSlideEffect::DirectionOf(uint32_t index) {
  return kDirections[std::min<uint32_t>(index, std::size(kDirections) - 1)];
}

void CSlideEffect::InitSchedule(int32_t travel) {
  step = travel / 10;
  // Frame 1 has offset 0, so ten steps take 11 frames. Travel 805 gives step 80: frame 11 has
  // moved 800, and frame 12 reaches 880, past the extent.
  frameCount = travel % 10 == 0 ? 11 : 12;
}

int64_t CSlideEffect::MovedBy(uint32_t frame) const {
  return (static_cast<int64_t>(frame) - 1) * step;
}

int CSlideEffect::Init(const AnimationItem& item) {
  InitSchedule(ExtentAlong(item, DirectionOf(item.type() - kFirstType).axis));
  return 1;
}

int CSlideEffect::DrawFrame(AnimationItem& item) {
  const SlideDirection direction = DirectionOf(item.type() - kFirstType);
  if (FastPathsEnabled()) {
    PaintSlideStep(item, direction, item.show(), MovedBy(item.frame),
                   WholeCrossBand(item, direction.axis));
  } else {
    // This path needs an empty target first, whereas PaintSlideStep clears what the picture leaves
    // uncovered.
    ClearPicture(item.pixels(), item.width(), item.height());
    DrawSlideStep(item, direction, item.show(), MovedBy(item.frame),
                  WholeCrossBand(item, direction.axis));
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
