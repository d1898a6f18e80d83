// Premultiplying and un-premultiplying one pixel's colour bytes by its alpha, in integers.
#ifndef UIANIM_EFFECTS_FILTER_PREMULTIPLIEDPIXEL_H
#define UIANIM_EFFECTS_FILTER_PREMULTIPLIEDPIXEL_H

#include <cstdint>

// Each colour byte becomes colour x alpha / 255 (integer division); alpha is kept.
inline uint32_t PremultiplyPixel(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= (((pixel >> shift) & 0xFF) * alpha / 255) << shift;
  }
  return result;
}

// Each colour byte becomes colour x 255 / alpha (integer division, low 8 bits kept) unless
// alpha is 0 or 255; alpha is kept.
inline uint32_t UnpremultiplyPixel(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0 || alpha == 255) return pixel;
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) * 255 / alpha) & 0xFF) << shift;
  }
  return result;
}

#endif  // UIANIM_EFFECTS_FILTER_PREMULTIPLIEDPIXEL_H
