// The per-entry and per-pixel arithmetic of the water surface, shared by the plain and the fast
// implementations so that both wrap and saturate alike.
#ifndef UIANIM_EFFECTS_FILTER_RIPPLEARITHMETIC_H
#define UIANIM_EFFECTS_FILTER_RIPPLEARITHMETIC_H

#include <cstddef>
#include <cstdint>

#include "effects/filter/Ripple.h"

// The two's-complement reading of a 32-bit pattern.
inline int32_t WrapToInt32(uint32_t bits) {
  return bits <= 0x7FFFFFFFu ? static_cast<int32_t>(bits) : -static_cast<int32_t>(~bits) - 1;
}

// The sum of the eight neighbours of entry i, modulo 2^32.
inline uint32_t Sum8(const int32_t* heights, ptrdiff_t i, ptrdiff_t width) {
  uint32_t sum = 0;
  for (ptrdiff_t offset :
       {-width - 1, -width, -width + 1, ptrdiff_t{-1}, ptrdiff_t{1}, width - 1, width, width + 1}) {
    sum += static_cast<uint32_t>(heights[i + offset]);
  }
  return sum;
}

// The shift of the damping term, clamped so that it is defined.
inline int32_t DampingShiftClamped(int32_t shift) {
  return shift < 0 ? 0 : shift > 31 ? 31 : shift;
}

// v = (n >> 2) - old, then v - (v >> shift), with n the sum of the eight neighbours and the
// shift already clamped.
inline int32_t PropagatedHeight(uint32_t neighbours, int32_t old, int32_t shift) {
  const int32_t quarter = WrapToInt32(neighbours) >> 2;
  const int32_t v = WrapToInt32(static_cast<uint32_t>(quarter) - static_cast<uint32_t>(old));
  return WrapToInt32(static_cast<uint32_t>(v) - static_cast<uint32_t>(v >> shift));
}

// The source pixel shaded by the horizontal slope dx: a rising slope darkens the colour by the
// low byte of dx and lowers alpha by its second byte; a falling one lightens all four bytes by
// the low byte of -dx. Each byte saturates.
inline uint32_t ShadePixel(uint32_t pixel, int32_t dx) {
  uint32_t result = 0;
  if (dx >= 0) {
    const uint32_t colourStep = static_cast<uint32_t>(dx) & 0xFF;
    const uint32_t alphaStep = (static_cast<uint32_t>(dx) >> 8) & 0xFF;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t byte = (pixel >> shift) & 0xFF, step = shift < 24 ? colourStep : alphaStep;
      result |= (byte > step ? byte - step : 0) << shift;
    }
  } else {
    const uint32_t step = (0u - static_cast<uint32_t>(dx)) & 0xFF;
    for (int shift = 0; shift < 32; shift += 8) {
      const uint32_t byte = ((pixel >> shift) & 0xFF) + step;
      result |= (byte < 255 ? byte : 255) << shift;
    }
  }
  return result;
}

// Draws pixel i (of a picture with `count` pixels, rows `width` apart, i < count - width)
// through the heights: the source pixel displaced by the slope, shaded; nothing when the
// displaced index falls outside (0, count).
inline void RenderRipplePixel(const int32_t* heights, int64_t i, int64_t width, int64_t count,
                              const uint32_t* source, uint32_t* target) {
  const int32_t dx = WrapToInt32(static_cast<uint32_t>(heights[i]) - heights[i + 1]);
  const int32_t dy = WrapToInt32(static_cast<uint32_t>(heights[i]) - heights[i + width]);
  const int64_t s = i + width * (dy >> 3) + (dx >> 3);
  if (s <= 0 || s >= count) return;
  target[i] = ShadePixel(source[s], dx);
}

// True when both maps hold width x height entries (and there are some).
bool HasMaps(const RippleState& state);
// The map D that the next step draws through.
const int32_t* DrawnHeights(const RippleState& state);

#endif  // UIANIM_EFFECTS_FILTER_RIPPLEARITHMETIC_H
