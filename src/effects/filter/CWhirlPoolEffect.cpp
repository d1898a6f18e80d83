#include "effects/filter/CWhirlPoolEffect.h"

#include "raster/FastPath.h"
#include "raster/Raster.h"

int CWhirlPoolEffect::Init(const AnimationItem& item) {
  frameCount = item.show() ? 10 : 11;
  // The table only saves time: without it the swirl computes the same angles per frame. Its
  // granules are filled as the frames first need them, so that the first frame comes at once:
  // coming in, the strongest swirl needs few.
  if (FastPathsEnabled()) angles.Prepare(item.width(), item.height());
  return 1;
}

float CWhirlPoolEffect::StrengthOf(uint32_t frame, bool show) {
  const double steps = show ? 10.0 - frame : frame - 1.0;
  return static_cast<float>(steps * static_cast<double>(0.1f));
}

int CWhirlPoolEffect::DrawFrame(AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  if (item.show() || item.frame <= 10) {
    ClearAndSwirlPicture(item.pixels(), item.snapshot, width, height,
                         StrengthOf(item.frame, item.show()), &angles);
    // Going out, the weakest swirl of the second frame needs every angle; the first, of
    // strength 0, needs none and is quick: it fills half of them, so that the two share the
    // work.
    if (!item.show() && item.frame == 1 && angles.Fits(width, height)) {
      angles.FillRows(0, height / 2);
    }
  } else {
    ClearPicture(item.pixels(), width, height);
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}

int CWhirlPoolEffect::Release() {
  angles.Clear();
  return 1;
}
