/*
 * Wipes the picture in or out by working out one band of columns or rows per frame, then copying
 * it from the snapshot or clearing it. InitSchedule must run first, as it sets the step and frame
 * count the other methods read. Bands follow from the frame number alone, so only the target's
 * pixels carry over between frames.
 */
#include "effects/planar/CScanEffect.h"

#include <algorithm>

#include "raster/Raster.h"

namespace {

// Rows 0 to 3 serve types 16 to 19 and 34 to 37.
constexpr CScanEffect::Sweep kSweeps[4] = {
    {LineAxis::kColumns, true},   // 16, 34
    {LineAxis::kColumns, false},  // 17, 35
    {LineAxis::kRows, false},     // 18, 36
    {LineAxis::kRows, true},      // 19, 37
};

constexpr uint32_t kFirstSoftType = 34;
constexpr uint32_t kFirstHardType = 16;

}  // namespace

CScanEffect::Sweep CScanEffect::SweepOf(uint32_t type) {
  // Type 36 gives (36 - 34) % 4 = 2, the row of type 18; the remainder keeps the index inside the
  // table for other types too.
  const uint32_t first = type >= kFirstSoftType ? kFirstSoftType : kFirstHardType;
  return kSweeps[(type - first) % 4];
}

void CScanEffect::InitSchedule(const AnimationItem& item) {
  const int32_t travel = LineCount(SweepOf(item.type()).axis, item.width(), item.height());
  step = travel / 10;
  frameCount = travel % 10 == 0 ? 10 : 11;
}

CScanEffect::Band CScanEffect::BandOfFrame(const AnimationItem& item, const Sweep& sweep) const {
  const int64_t travel = LineCount(sweep.axis, item.width(), item.height());
  const int64_t done = (static_cast<int64_t>(item.frame) - 1) * step;
  const int64_t reached = done + step;
  if (sweep.towardZero) {
    return {static_cast<int32_t>(std::max<int64_t>(travel - reached, 0)),
            static_cast<int32_t>(std::max<int64_t>(travel - done, 0))};
  }
  return {static_cast<int32_t>(std::min(done, travel)),
          static_cast<int32_t>(std::min(reached, travel))};
}

int CScanEffect::Init(const AnimationItem& item) {
  InitSchedule(item);
  return 1;
}

int CScanEffect::DrawFrame(AnimationItem& item) {
  const Sweep sweep = SweepOf(item.type());
  const Band band = BandOfFrame(item, sweep);
  const int32_t width = item.width();
  const int32_t height = item.height();
  if (item.show()) {
    // Later frames must not clear, since they add to the bands already copied.
    if (item.frame == 1) ClearPicture(item.pixels(), width, height);
    CopyLines(item.pixels(), item.snapshot, width, height, sweep.axis, band.first, band.last);
  } else {
    ClearLines(item.pixels(), width, height, sweep.axis, band.first, band.last);
  }
  if (IsLastFrame(item)) item.finished = 1;
  return 1;
}
