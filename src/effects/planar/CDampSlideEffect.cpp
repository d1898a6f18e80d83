#include "effects/planar/CDampSlideEffect.h"

#include <algorithm>
#include <iterator>

#include "motion/FloatMath.h"
#include "raster/Convert.h"
#include "raster/Displace.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

constexpr uint32_t kFirstType = 64;

// The side each axis is displaced toward: -1 column or row 0, +1 the last, 0 the axis does
// not move. Coming in, the picture lies offset pixels toward that side; going out, offset
// pixels of it remain inside, at that side.
struct AxisSides {
  int32_t columns;
  int32_t rows;
};

struct DampMotion {
  AxisSides comingIn;
  AxisSides goingOut;
};

// Corners keep their corner both ways; edges keep their direction of motion.
constexpr DampMotion kMotions[] = {
    {{-1, -1}, {-1, -1}},  // 64: column 0 and row 0
    {{+1, -1}, {+1, -1}},  // 65: last column and row 0
    {{-1, +1}, {-1, +1}},  // 66: column 0 and last row
    {{+1, +1}, {+1, +1}},  // 67: last column and last row
    {{+1, 0}, {-1, 0}},    // 68: moves toward column 0
    {{-1, 0}, {+1, 0}},    // 69: moves toward the last column
    {{0, -1}, {0, +1}},    // 70: moves toward the last row
    {{0, +1}, {0, -1}},    // 71: moves toward row 0
};

const DampMotion& MotionOf(uint32_t type) {
  return kMotions[std::min<uint32_t>(type - kFirstType, std::size(kMotions) - 1)];
}

// rint(distance) - 1, in 64 bits so that no value overflows.
int64_t OffsetOf(float distance) {
  return static_cast<int64_t>(RoundHalfEven(distance)) - 1;
}

// The shift of one axis. The offset is held to [0, extent]: on elongated pictures the smaller
// offset reaches -1 before the animation ends, and the larger one starts beyond the extent;
// the block drawn is then the whole axis or none of it, never a wider one.
int64_t AxisShift(int32_t side, bool comingIn, int64_t offset, int32_t extent) {
  const int64_t kept = std::clamp<int64_t>(offset, 0, extent);
  return side * (comingIn ? kept : extent - kept);
}

}  // namespace

int CDampSlideEffect::Init(const AnimationItem& item) {
  const float width = static_cast<float>(item.width());
  const float height = static_cast<float>(item.height());
  // An empty picture has no shape; its curve starts at 0 and it ends on frame 1.
  aspect = height > 0.0f ? width / height : 0.0f;
  stepsPerHalfPeriod = 6.0f;
  curveTime = 0.0f;
  curve = std::make_unique<Motion::CCriticalDamp>();
  curve->start = Motion::SqrtF(width * height);
  curve->slope = 0.0f;
  curve->damping = 0.9f;
  curve->omega = 2.0f;
  return 1;
}

int CDampSlideEffect::Release() {
  curve.reset();
  return 1;
}

int CDampSlideEffect::DrawFrame(AnimationItem& item) {
  const float distance = curve->Position(curveTime);
  // The distance splits along the diagonal: cos(atan(W/H)) = H / diagonal for the columns.
  const float angle = Motion::AtanF(aspect);
  const int64_t columnOffset = OffsetOf(distance * Motion::CosF(angle));
  const int64_t rowOffset = OffsetOf(distance * Motion::SinF(angle));

  // Coming in, the drawn block only grows, so the zeros of frame 1 stay where it has not been.
  const bool comingIn = item.show();
  const bool cleared = !comingIn || item.frame == 1;
  const AxisSides sides =
      comingIn ? MotionOf(item.type()).comingIn : MotionOf(item.type()).goingOut;
  const int64_t shiftColumns = AxisShift(sides.columns, comingIn, columnOffset, item.width());
  const int64_t shiftRows = AxisShift(sides.rows, comingIn, rowOffset, item.height());
  if (cleared && FastPathsEnabled()) {
    // The clear and the copy in one pass: only what the picture leaves uncovered is cleared.
    PaintDisplaced(item.pixels(), item.snapshot, item.width(), item.height(),
                   PixelWindow{0, 0, item.width(), item.height()}, shiftColumns, shiftRows);
  } else {
    if (cleared) ClearPicture(item.pixels(), item.width(), item.height());
    CopyDisplaced(item.pixels(), item.snapshot, item.width(), item.height(), shiftColumns,
                  shiftRows);
  }

  curveTime = Motion::NextCurveTime(*curve, curveTime, stepsPerHalfPeriod);
  if ((columnOffset == 0 && rowOffset == 0) || distance < 1.0f) item.finished = 1;
  return 1;
}
