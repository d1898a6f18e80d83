#include "effects/planar/CGradualEraseEffect.h"

#include <algorithm>
#include <limits>

#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// Columns of a ramp whose factors are worked out at a time.
constexpr int32_t kRampColumnBlock = 256;

}  // namespace

int CGradualEraseEffect::Init(const AnimationItem& item) {
  InitSchedule(item);
  // With step 0 every band is empty and the slope is never used.
  inverseStep = step == 0 ? std::numeric_limits<float>::infinity()
                          : static_cast<float>(1.0 / static_cast<double>(step));
  prevBandStart = 0;
  prevBandEnd = 0;
  return 1;
}

float CGradualEraseEffect::RampFactor(int32_t t, float inverseStep, bool rising) {
  const double slope = static_cast<double>(t) * static_cast<double>(inverseStep);
  return static_cast<float>(rising ? slope : 1.0 - slope);
}

void CGradualEraseEffect::ApplyColumnRampFast(AnimationItem& item, const Band& band,
                                              bool rising) const {
  const int32_t width = item.width();
  const int32_t height = item.height();
  if (width <= 0 || height <= 0) return;
  // The columns of the band inside the picture, as ScaleAlphaLines cuts them, row by row with
  // one factor per column instead of one column at a time down the rows.
  const int32_t first = std::max(band.first, 0);
  const int32_t last = std::min(band.last, width);
  int32_t factors[kRampColumnBlock];
  for (int32_t left = first; left < last; left += kRampColumnBlock) {
    const int32_t right = std::min(last, left + kRampColumnBlock);
    for (int32_t line = left; line < right; ++line) {
      factors[line - left] = AlphaFactorFixed(RampFactor(line - band.first, inverseStep, rising));
    }
    ScaleAlphaColumns(item.pixels(), PictureStride(width), left, 0, right, height, factors);
  }
}

void CGradualEraseEffect::ApplyRamp(AnimationItem& item, const Sweep& sweep,
                                    const Band& band) const {
  // The ramp climbs away from line b0 when the band's first line borders the empty side:
  // coming in toward line 0, or going out away from it.
  const bool rising = sweep.towardZero == item.show();
  if (sweep.axis == LineAxis::kColumns && FastPathsEnabled()) {
    ApplyColumnRampFast(item, band, rising);
    return;
  }
  for (int32_t line = band.first; line < band.last; ++line) {
    ScaleAlphaLines(item.pixels(), item.width(), item.height(), sweep.axis, line, line + 1,
                    RampFactor(line - band.first, inverseStep, rising));
  }
}

int CGradualEraseEffect::DrawFrame(AnimationItem& item) {
  const Sweep sweep = SweepOf(item.type());
  const Band band = BandOfFrame(item, sweep);
  const int32_t width = item.width();
  const int32_t height = item.height();
  uint32_t* pixels = item.pixels();
  const bool last = IsLastFrame(item);
  if (item.show()) {
    if (item.frame == 1) {
      ClearPicture(pixels, width, height);
    } else {
      CopyLines(pixels, item.snapshot, width, height, sweep.axis, prevBandStart, prevBandEnd);
    }
    CopyLines(pixels, item.snapshot, width, height, sweep.axis, band.first, band.last);
    ApplyRamp(item, sweep, band);
  } else if (last) {
    ClearPicture(pixels, width, height);
  } else {
    ClearLines(pixels, width, height, sweep.axis, prevBandStart, prevBandEnd);
    ApplyRamp(item, sweep, band);
  }
  // The last frame going out cleared everything; the stored band no longer matters.
  if (item.show() || !last) {
    prevBandStart = band.first;
    prevBandEnd = band.last;
  }
  if (last) item.finished = 1;
  return 1;
}
