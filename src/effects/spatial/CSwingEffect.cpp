#include "effects/spatial/CSwingEffect.h"

#include <limits>

#include "effects/spatial/ScratchBlock.h"
#include "effects/spatial/TurnFrame.h"
#include "projection/QuadBuilders.h"
#include "projection/Warp.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// The block of target pixels that the swung panel's quad covers, one past the end. Empty
// when the bounds cannot be held in 32-bit pixel indices (a quad that is not a number).
RectI PanelBlock(const QuadF& quad) {
  const RectI bounds = RoundRect(QuadBounds(quad));
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  if (bounds.right == kMax || bounds.bottom == kMax) return RectI{};
  return RectI{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
}

}  // namespace

int CSwingEffect::Init(const AnimationItem&) {
  frameCount = 12;
  return 1;
}

int CSwingEffect::DrawFrame(AnimationItem& item) {
  const int32_t frame = static_cast<int32_t>(item.frame);
  const bool last = frame == frameCount;
  uint32_t* pixels = item.pixels();
  const int32_t width = item.width(), height = item.height();
  // Going out the panel has swung away on the last frame, which is left empty.
  const bool drawn = PixelCount(width, height) > 0 && (item.show() || !last);
  const bool fast = FastPathsEnabled();
  if (!drawn || (!fast && !item.show())) ClearPicture(pixels, width, height);
  if (drawn) {
    const int32_t steps = item.show() ? frame - frameCount : 1 - frame;
    const RectF panel = PictureRect(item);
    const PointF hinge{panel.right, RectCenter(panel).y};
    QuadF quad;
    ProjectRect(panel, hinge, TurnedCamera(TurnAxis::kY, FrameAngle(steps, 24)), quad);
    const RectI block = PanelBlock(quad);
    const RectI source{0, 0, width - 1, height - 1};
    if (fast) {
      DrawBlockOnOrigin(
          pixels, width, height, block, [&](RectI window, uint32_t* dst, ptrdiff_t dstRowPixels) {
            return WarpToQuadWindow(quad, source, item.snapshot, window, dst, dstRowPixels, 0, 1);
          });
    } else {
      ScratchBlock scratch(static_cast<int64_t>(block.right) - block.left,
                           static_cast<int64_t>(block.bottom) - block.top);
      if (item.show()) ClearPicture(pixels, width, height);
      if (scratch.width() > 0 && scratch.height() > 0) {
        WarpToQuad(quad, source, item.snapshot, block, scratch.data(), 0, 1);
        // The hinge keeps rows 0 to H - 1 and the far edge only comes closer to it, so the
        // block starts on row 0 and fits the target; the copy is clipped to the target all the
        // same.
        scratch.CopyToOrigin(pixels, width, height);
      }
    }
  }
  if (last) item.finished = 1;
  return 1;
}
