#include "effects/planar/CCurtainEffect.h"

#include <algorithm>

#include "effects/planar/RectWarp.h"

int CCurtainEffect::Init(const AnimationItem&) {
  frameCount = 11;
  return 1;
}

RectF CCurtainEffect::FrameRect(bool show, uint32_t k, int32_t width, int32_t height) {
  // k x W / 20 is never rounded before an edge is stored as a float.
  const double u = static_cast<double>(static_cast<int64_t>(k) * width) / 20.0;
  const double last = static_cast<double>(width) - 1;
  RectF r{0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1)};
  if (show) {
    const double centre = 0.5 * last;
    r.left = static_cast<float>(std::max(0.0, centre - u));
    r.right = static_cast<float>(std::min(last, centre + u));
  } else {
    // Once the edges would cross, the left one is held on the right one.
    r.right = static_cast<float>(std::max(0.0, last - u));
    r.left = static_cast<float>(std::min(static_cast<double>(r.right), u));
  }
  return r;
}

int CCurtainEffect::DrawFrame(AnimationItem& item) {
  DrawSnapshotInRect(item, FrameRect(item.show(), item.frame, item.width(), item.height()));
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
