#include "effects/planar/CPushEffect.h"

#include <algorithm>

#include "effects/planar/RectWarp.h"

namespace {

// The direction each push type's edge travels in.
struct PushDirection {
  bool alongRows;   // the edge is a row (types 40, 41) rather than a column
  bool towardLast;  // toward the last column or row rather than toward 0
};

constexpr uint32_t kFirstType = 38;
constexpr PushDirection kDirections[] = {
    {false, false},  // 38: toward column 0
    {false, true},   // 39: toward the last column
    {true, true},    // 40: toward the last row
    {true, false},   // 41: toward row 0
};

}  // namespace

int CPushEffect::Init(const AnimationItem&) {
  frameCount = 11;
  return 1;
}

RectF CPushEffect::FrameRect(uint32_t type, bool show, uint32_t k, int32_t width, int32_t height) {
  // The factory makes push effects for 38 to 41 only; any other type pushes like 38.
  const uint32_t row = type - kFirstType;
  const PushDirection& direction = kDirections[row < 4 ? row : 0];
  const int32_t extent = direction.alongRows ? height : width;
  // k x extent / 10 is never rounded before the edge is stored as a float.
  const double travelled = static_cast<double>(static_cast<int64_t>(k) * extent) / 10.0;
  const double last = static_cast<double>(extent) - 1;
  const double edge =
      direction.towardLast ? std::min(last, travelled) : std::max(0.0, last - travelled);

  // Coming in, the edge drags the picture's leading edge; going out, it is the trailing edge
  // pressing the picture against the side it travels toward.
  RectF r{0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1)};
  const bool movesFarEdge = show == direction.towardLast;
  float& moving =
      direction.alongRows ? (movesFarEdge ? r.bottom : r.top) : (movesFarEdge ? r.right : r.left);
  moving = static_cast<float>(edge);
  return r;
}

int CPushEffect::DrawFrame(AnimationItem& item) {
  DrawSnapshotInRect(item,
                     FrameRect(item.type(), item.show(), item.frame, item.width(), item.height()));
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
