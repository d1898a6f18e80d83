#include "effects/filter/CWhirlPoolEffect.h"

#include "raster/FastPath.h"
#include "raster/Raster.h"

int CWhirlPoolEffect::Init(const AnimationItem& item) {
  frameCount = item.show() ? 10 : 11;
  // The table only saves time: without it the swirl computes the same angles per frame. It is
  // filled during the first frames (kFillAheadIn, kFillAheadOut and where they first need it),
  // so that the first frame comes at once: coming in, the strongest swirl needs few.
  if (FastPathsEnabled()) angles.Prepare(item.width(), item.height());
  return 1;
}

// Coming in, frame 3 gives (10 - 3) x 0.1 = 0.7; going out it gives 0.2. The double constants keep
// the unsigned frame from wrapping in the subtraction.
float CWhirlPoolEffect::StrengthOf(uint32_t frame, bool show) {
  const double steps = show ? 10.0 - frame : frame - 1.0;
  return static_cast<float>(steps * static_cast<double>(0.1f));
}

namespace {

// The table's rows filled by each of the first four frames, in tenths of the picture, beyond
// the angles the frames need. Coming in, the strong swirls of the first frames need few
// angles and the weak ones after them every one: the first frame fills nothing ahead, so that
// it comes at once, and the next three fill the table in shares that leave them about as long
// as the heaviest frames that follow. Going out, the first frame (strength 0) needs none and
// the second every one: the first fills a fifth, little enough to come at once, and leaves the
// rest to the second, which the host waits for only a frame's interval after the first.
struct FillAhead {
  int tenthsByFrame[4];
};
constexpr FillAhead kFillAheadIn = {{0, 4, 7, 10}};
constexpr FillAhead kFillAheadOut = {{2, 10, 10, 10}};

}  // namespace

int CWhirlPoolEffect::DrawFrame(AnimationItem& item) {
  const int32_t width = item.width(), height = item.height();
  const FillAhead& ahead = item.show() ? kFillAheadIn : kFillAheadOut;
  const bool fillsAhead = item.frame >= 1 && item.frame <= 4 && angles.Fits(width, height);
  const int32_t filledRows =
      fillsAhead ? static_cast<int32_t>(int64_t{height} * ahead.tenthsByFrame[item.frame - 1] / 10)
                 : 0;
  // Coming in, the frame draws from the rows filled; going out, the first draws none.
  if (fillsAhead && item.show()) angles.FillRows(0, filledRows);
  if (item.show() || item.frame <= 10) {
    ClearAndSwirlPicture(item.pixels(), item.snapshot, width, height,
                         StrengthOf(item.frame, item.show()), &angles);
  } else {
    ClearPicture(item.pixels(), width, height);
  }
  if (fillsAhead && !item.show()) angles.FillRows(0, filledRows);
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}

int CWhirlPoolEffect::Release() {
  angles.Clear();
  return 1;
}
