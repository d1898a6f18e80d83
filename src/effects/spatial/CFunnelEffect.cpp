#include "effects/spatial/CFunnelEffect.h"

#include "effects/spatial/ScratchBlock.h"
#include "projection/Warp.h"
#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// The funnel moves in eighths of the picture: columnStep columns and rowStep rows. At the
// spout the picture is squeezed into rows spoutInset to H - 1 - spoutInset.
struct FunnelSteps {
  int32_t columnStep;
  int32_t rowStep;
  int32_t spoutInset;
};

FunnelSteps StepsOf(int32_t width, int32_t height) {
  const int32_t columnStep = TruncToInt((width - 1) * 0.125);
  const int32_t rowStep = TruncToInt((height - 1) * 0.125);
  return {columnStep, rowStep, 3 * rowStep};
}

enum class FunnelKind { kCopy, kClear, kWhole, kPartial };

// One frame of the schedule. kWhole uses inset, kPartial firstColumn and run.
struct FunnelFrame {
  FunnelKind kind;
  int32_t inset;
  int32_t firstColumn;
  int32_t run;
};

FunnelFrame ScheduleOf(int32_t frame, int32_t frameCount, bool show, const FunnelSteps& steps,
                       int32_t width) {
  if (frame >= frameCount) return {show ? FunnelKind::kCopy : FunnelKind::kClear, 0, 0, 0};
  if (show) {
    if (frame >= 8) return {FunnelKind::kWhole, (frameCount - frame) * steps.rowStep, 0, 0};
    return {FunnelKind::kPartial, 0, (8 - frame) * steps.columnStep, frame * steps.columnStep};
  }
  if (frame <= 3) return {FunnelKind::kWhole, frame * steps.rowStep, 0, 0};
  const int32_t firstColumn = (frame - 3) * steps.columnStep;
  return {FunnelKind::kPartial, 0, firstColumn, width - firstColumn};
}

// The whole picture with its first column squeezed into rows inset to H - 1 - inset.
void DrawWholeFunnel(AnimationItem& item, int32_t inset) {
  const float right = static_cast<float>(item.width() - 1);
  const float bottom = static_cast<float>(item.height() - 1);
  const QuadF quad{{0, static_cast<float>(inset)},
                   {right, 0},
                   {right, bottom},
                   {0, static_cast<float>(item.height() - 1 - inset)}};
  WarpToQuad(quad, RectI{0, 0, item.width() - 1, item.height() - 1}, item.snapshot,
             RectI{0, 0, item.width(), item.height()}, item.pixels(), 0, 1);
}

// Columns firstColumn to W - 1 squeezed into a funnel whose spout has the full inset and whose
// mouth opens with the run, placed with the spout on column 0.
void DrawPartialFunnel(AnimationItem& item, const FunnelSteps& steps, int32_t firstColumn,
                       int32_t run) {
  const int32_t width = item.width(), height = item.height();
  if (firstColumn < 0 || firstColumn >= width) return;
  // Single precision throughout, the slope rounded first: the mouth rows depend on it. A
  // picture one column wide has no slope (and nothing the warp could draw from it).
  const float inset = static_cast<float>(steps.spoutInset);
  const float slope = width > 1 ? inset / static_cast<float>(width - 1) : 0.0f;
  const float spread = slope * static_cast<float>(run);
  const float spoutBottom = static_cast<float>(height - 1 - steps.spoutInset);
  const float mouthTop = static_cast<float>(RoundHalfAway(inset - spread));
  const float mouthBottom = static_cast<float>(RoundHalfAway(spoutBottom + spread));
  const float left = static_cast<float>(firstColumn), right = static_cast<float>(width - 1);
  const QuadF quad{{left, inset}, {right, mouthTop}, {right, mouthBottom}, {left, spoutBottom}};

  const RectI source{firstColumn, 0, width - 1, height - 1};
  const RectI block{firstColumn, 0, width, height};
  if (FastPathsEnabled()) {
    DrawBlockOnOrigin(item.pixels(), width, height, block,
                      [&](RectI window, uint32_t* dst, ptrdiff_t dstRowPixels) {
                        return WarpRegionToQuadWindow(quad, item.snapshot, width, source, window,
                                                      dst, dstRowPixels, 0, 1);
                      });
    return;
  }
  ScratchBlock scratch(width - firstColumn, height);
  ClearPicture(item.pixels(), width, height);
  WarpRegionToQuad(quad, item.snapshot, width, source, block, scratch.data(), 0, 1);
  scratch.CopyToOrigin(item.pixels(), width, height);
}

}  // namespace

int CFunnelEffect::Init(const AnimationItem&) {
  frameCount = 11;
  return 1;
}

int CFunnelEffect::DrawFrame(AnimationItem& item) {
  const int32_t frame = static_cast<int32_t>(item.frame);
  if (PixelCount(item.width(), item.height()) > 0) {
    const FunnelSteps steps = StepsOf(item.width(), item.height());
    const FunnelFrame scheduled = ScheduleOf(frame, frameCount, item.show(), steps, item.width());
    switch (scheduled.kind) {
      case FunnelKind::kCopy:
        CopyPicture(item.pixels(), item.snapshot, item.width(), item.height());
        break;
      case FunnelKind::kClear:
        ClearPicture(item.pixels(), item.width(), item.height());
        break;
      case FunnelKind::kWhole:
        DrawWholeFunnel(item, scheduled.inset);
        break;
      case FunnelKind::kPartial:
        DrawPartialFunnel(item, steps, scheduled.firstColumn, scheduled.run);
        break;
    }
  }
  if (frame == frameCount) item.finished = 1;
  return 1;
}
