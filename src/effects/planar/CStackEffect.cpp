#include "effects/planar/CStackEffect.h"

#include <algorithm>

#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

constexpr int32_t kStackFrames = 30;
// The frame lists exist for 10 and 11 strips. Extents of 12 to 99 lines can hold 12 or more
// strips of a tenth: only the first 11 move and the lines past them, like the remainder of an
// extent that is not a multiple of the strip size, show or vanish with the whole picture.
constexpr int32_t kMostStrips = 11;

// Rows 0 to 3 serve types 77 to 80.
constexpr CStackEffect::Layout kLayouts[4] = {
    {LineAxis::kColumns, true, true},    // 77
    {LineAxis::kColumns, false, false},  // 78
    {LineAxis::kRows, false, false},     // 79
    {LineAxis::kRows, true, false},      // 80
};

int32_t ToLine(int64_t line) {
  return static_cast<int32_t>(line);
}

}  // namespace

CStackEffect::~CStackEffect() = default;

CStackEffect::Layout CStackEffect::LayoutOf(uint32_t type) {
  return kLayouts[(type - 77) % 4];
}

int CStackEffect::Init(const AnimationItem& item) {
  stripIndex = 0;
  stripFrame = 1;
  const int32_t extent = LineCount(LayoutOf(item.type()).axis, item.width(), item.height());
  stripSize = extent / 10;
  // Below 10 lines there are no strips: the picture only shows (or vanishes) on frame 30.
  stripCount = stripSize == 0 ? 0 : std::min(extent / stripSize, kMostStrips);
  stripFrames.clear();
  if (stripCount > 0) {
    const bool eleven = stripCount == kMostStrips;
    if (eleven) stripFrames.push_back(1);
    stripFrames.insert(stripFrames.end(), {1, 1, 2, 2, 3, 3, 4, 4});
    stripFrames.push_back(eleven ? 4 : 5);
    stripFrames.push_back(5);
  }
  frameCount = kStackFrames;
  return 1;
}

int CStackEffect::Release() {
  stripFrames.clear();
  stripFrames.shrink_to_fit();
  return 1;
}

void CStackEffect::AdvanceStep(int32_t frames) {
  if (++stripFrame > frames) {
    ++stripIndex;
    stripFrame = 1;
  }
}

CStackEffect::StripMove CStackEffect::ComingIn(const Layout& layout, int32_t extent,
                                               int32_t frames) const {
  const int64_t d = extent;
  const int64_t s = stripSize;
  const int64_t c = stripIndex;
  const int64_t f = stripFrame;
  if (layout.openAtEnd) {
    // Strip c comes from the far end and lands right after the c strips piled at line 0.
    const int64_t piled = c * s;
    return {piled, std::max(piled, d - ((d - piled) * f) / frames), 0, piled};
  }
  // Strips are counted from the last line: strip c lands just before the c piled there.
  const int64_t home = d - (c + 1) * s;
  return {std::max<int64_t>(0, home), std::max<int64_t>(0, (home * f) / frames),
          std::max<int64_t>(0, d - c * s), d};
}

CStackEffect::StripMove CStackEffect::GoingOut(const Layout& layout, int32_t extent,
                                               int32_t frames) const {
  const int64_t d = extent;
  const int64_t s = stripSize;
  const int64_t c = stripIndex;
  const int64_t moved = stripFrame - 1;
  if (layout.openAtEnd) {
    // Strips leave from the far end, strip n - 1 first; the block holds the strips gone.
    const int64_t start = (stripCount - c - 1) * s;
    const int64_t travel = layout.stopsWithinPicture ? d - std::min(d, start + s) : d - start;
    return {start, std::min(d, start + (travel * moved) / frames), start, d};
  }
  // Step c moves the strip from line (c - 1) x s toward line 0; step 0 has none.
  const int64_t start = (c - 1) * s;
  return {start, std::max<int64_t>(0, start - (moved * start) / frames), 0, std::min(d, c * s)};
}

void CStackEffect::DrawComingIn(AnimationItem& item, const Layout& layout) {
  const int32_t width = item.width();
  const int32_t height = item.height();
  // The fast path clears only the lines that no copy of the frame lands on.
  const bool painted = FastPathsEnabled();
  if (!painted) ClearPicture(item.pixels(), width, height);
  if (item.frame == static_cast<uint32_t>(frameCount)) {
    CopyPicture(item.pixels(), item.snapshot, width, height);
    return;
  }
  const int64_t step = static_cast<int64_t>(stripCount) - 1 - stripIndex;
  if (step < 0 || step >= static_cast<int64_t>(stripFrames.size())) {
    if (painted) ClearPicture(item.pixels(), width, height);
    return;
  }
  const int32_t frames = stripFrames[static_cast<size_t>(step)];
  const int32_t extent = LineCount(layout.axis, width, height);
  const StripMove move = ComingIn(layout, extent, frames);
  if (painted) {
    LineCopy copies[2];
    size_t count = 0;
    if (stripIndex > 0) {
      copies[count++] = {ToLine(move.blockFirst), ToLine(move.blockLast), ToLine(move.blockFirst)};
    }
    copies[count++] = {ToLine(move.position),
                       ToLine(std::min<int64_t>(extent, move.position + stripSize)),
                       ToLine(move.sourceStart)};
    PaintLines(item.pixels(), item.snapshot, width, height, layout.axis, copies, count);
    AdvanceStep(frames);
    return;
  }
  if (stripIndex > 0) {
    CopyLines(item.pixels(), item.snapshot, width, height, layout.axis, ToLine(move.blockFirst),
              ToLine(move.blockLast));
  }
  CopyLines(item.pixels(), item.snapshot, width, height, layout.axis, ToLine(move.position),
            ToLine(std::min<int64_t>(extent, move.position + stripSize)), ToLine(move.sourceStart));
  AdvanceStep(frames);
}

void CStackEffect::DrawGoingOut(AnimationItem& item, const Layout& layout) {
  const int32_t width = item.width();
  const int32_t height = item.height();
  if (item.frame == static_cast<uint32_t>(frameCount)) {
    ClearPicture(item.pixels(), width, height);
    return;
  }
  if (stripIndex < 0 || static_cast<size_t>(stripIndex) >= stripFrames.size()) return;
  const int32_t frames = stripFrames[static_cast<size_t>(stripIndex)];
  const int32_t extent = LineCount(layout.axis, width, height);
  const StripMove move = GoingOut(layout, extent, frames);
  if (stripIndex > 0) {
    ClearLines(item.pixels(), width, height, layout.axis, ToLine(move.blockFirst),
               ToLine(move.blockLast));
  }
  // A step of one frame only clears: its strip vanishes at once.
  if (frames != 1) {
    CopyLines(item.pixels(), item.snapshot, width, height, layout.axis, ToLine(move.position),
              ToLine(std::min<int64_t>(extent, move.position + stripSize)),
              ToLine(move.sourceStart));
  }
  AdvanceStep(frames);
}

int CStackEffect::DrawFrame(AnimationItem& item) {
  const Layout layout = LayoutOf(item.type());
  if (item.show()) {
    DrawComingIn(item, layout);
  } else {
    DrawGoingOut(item, layout);
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
