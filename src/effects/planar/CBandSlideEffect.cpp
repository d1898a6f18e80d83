#include "effects/planar/CBandSlideEffect.h"

#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// The motion of the even bands of types 10 and 11; odd bands move the other way.
constexpr SlideDirection kEvenBandDirections[] = {
    {SlideAxis::Columns, +1},  // 10: bands of rows, toward the last column
    {SlideAxis::Rows, -1},     // 11: bands of columns, toward row 0
};

SlideDirection EvenBandDirection(uint32_t type) {
  return kEvenBandDirections[type == 11 ? 1 : 0];
}

}  // namespace

int CBandSlideEffect::Init(const AnimationItem& item) {
  const SlideAxis axis = EvenBandDirection(item.type()).axis;
  InitSchedule(ExtentAlong(item, axis));
  const int32_t across = ExtentAcross(item, axis);
  bandSize = across / 10;
  if (bandSize == 0) {
    // Too narrow for ten bands: the whole picture is one band.
    bandSize = across;
    bandCount = across > 0 ? 1 : 0;
  } else {
    bandCount = across / bandSize + (across % bandSize != 0 ? 1 : 0);
  }
  return 1;
}

int CBandSlideEffect::DrawFrame(AnimationItem& item) {
  const SlideDirection even = EvenBandDirection(item.type());
  const int32_t across = ExtentAcross(item, even.axis);
  const int64_t moved = MovedBy(item.frame);
  // The bands tile the picture, so clearing each band before its copy clears it all.
  const bool painted = FastPathsEnabled();
  if (!painted) ClearPicture(item.pixels(), item.width(), item.height());
  for (int32_t band = 0; band < bandCount; ++band) {
    const int32_t first = band * bandSize;
    const int32_t end = band == bandCount - 1 ? across : first + bandSize;
    const SlideDirection direction = band % 2 == 0 ? even : Reversed(even);
    if (painted) {
      PaintSlideStep(item, direction, item.show(), moved, {first, end});
    } else {
      DrawSlideStep(item, direction, item.show(), moved, {first, end});
    }
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
