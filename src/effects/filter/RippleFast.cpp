// The fast water surface: the same integer arithmetic as the plain one (wrapping adds,
// arithmetic shifts, saturating byte steps), a vector's lanes at a time (RippleKernels.cpp).
// Each entry and pixel depends only on the other map and on itself, so the order of work
// cannot change it.
#include "effects/filter/Ripple.h"
#include "effects/filter/RippleArithmetic.h"
#include "effects/filter/RippleKernels.h"
#include "simd/Levels.h"

namespace {

int32_t* MapOf(RippleState& state, bool second) {
  return (second ? state.heightsB : state.heightsA).data();
}

#if defined(UIANIM_VECTOR_KERNELS)
const RippleKernels& Kernels() {
  return UIANIM_LEVEL_KERNELS(kRippleKernels);
}
#endif

}  // namespace

void PropagateRippleFast(int32_t shift, RippleState& state, int32_t toggle) {
  PropagateRippleBoxFast(shift, state, toggle, {1, state.height - 1, 1, state.width - 1});
}

void PropagateRippleBoxFast(int32_t shift, RippleState& state, int32_t toggle,
                            const RippleBox& box) {
  if (!HasMaps(state)) return;
  int32_t* drawn = MapOf(state, toggle != 0);
  const int32_t* newer = MapOf(state, toggle == 0);
  const ptrdiff_t width = state.width;
  shift = DampingShiftClamped(shift);
  for (int32_t row = box.firstRow; row < box.endRow; ++row) {
    ptrdiff_t i = row * width + box.firstColumn;
    const ptrdiff_t end = row * width + box.endColumn;
#if defined(UIANIM_VECTOR_KERNELS)
    if (i < end) i = Kernels().propagate(newer, drawn, width, i, end, shift);
#endif
    for (; i < end; ++i) drawn[i] = PropagatedHeight(Sum8(newer, i, width), drawn[i], shift);
  }
}

void RenderRippleFast(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int64_t width = state.width;
  RenderRippleRunFast(state, source, target, 0, width * state.height - width);
}

void RenderRippleRunFast(const RippleState& state, const uint32_t* source, uint32_t* target,
                         int64_t first, int64_t end) {
  if (!HasMaps(state)) return;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width;
  const int64_t count = width * state.height;
  int64_t i = first;
#if defined(UIANIM_VECTOR_KERNELS)
  const RippleKernels& kernels = Kernels();
  if (count <= 0x3FFFFFFF) {
    // |i + width x rowStep + columnStep| stays below 2^31 when both steps are at most limit.
    const int32_t limit = static_cast<int32_t>((0x7FFFFFFF - count) / (width + 1));
    for (; i + kernels.lanes <= end; i += kernels.lanes) {
      if (kernels.renderBlock(heights, static_cast<int32_t>(i), static_cast<int32_t>(width),
                              static_cast<int32_t>(count), limit, source, target)) {
        continue;
      }
      for (int64_t j = i; j < i + kernels.lanes; ++j) {
        RenderRipplePixel(heights, j, width, count, source, target);
      }
    }
  }
#endif
  for (; i < end; ++i) RenderRipplePixel(heights, i, width, count, source, target);
}
