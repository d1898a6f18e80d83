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
  if (!HasMaps(state)) return;
  int32_t* drawn = MapOf(state, toggle != 0);
  const int32_t* newer = MapOf(state, toggle == 0);
  const ptrdiff_t width = state.width;
  shift = DampingShiftClamped(shift);
  for (int32_t row = 1; row < state.height - 1; ++row) {
    ptrdiff_t i = row * width + 1;
    const ptrdiff_t end = row * width + width - 1;
#if defined(UIANIM_VECTOR_KERNELS)
    i = Kernels().propagate(newer, drawn, width, i, end, shift);
#endif
    for (; i < end; ++i) drawn[i] = PropagatedHeight(Sum8(newer, i, width), drawn[i], shift);
  }
}

void RenderRippleFast(const RippleState& state, const uint32_t* source, uint32_t* target) {
  if (!HasMaps(state)) return;
  const int32_t* heights = DrawnHeights(state);
  const int64_t width = state.width;
  const int64_t count = width * state.height;
  int64_t i = 0;
#if defined(UIANIM_VECTOR_KERNELS)
  const RippleKernels& kernels = Kernels();
  if (count <= 0x3FFFFFFF) {
    // |i + width x rowStep + columnStep| stays below 2^31 when both steps are at most limit.
    const int32_t limit = static_cast<int32_t>((0x7FFFFFFF - count) / (width + 1));
    for (; i + kernels.lanes <= count - width; i += kernels.lanes) {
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
  for (; i < count - width; ++i) RenderRipplePixel(heights, i, width, count, source, target);
}
