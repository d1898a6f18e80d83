// Small helpers shared by the filter effects' frame schedules.
#ifndef UIANIM_EFFECTS_FILTER_FILTERFRAMES_H
#define UIANIM_EFFECTS_FILTER_FILTERFRAMES_H

#include <cstdint>

#include "raster/Raster.h"

// The 16.16 factor of an alpha fraction that is first rounded to float:
// trunc(float(fraction) x 65536).
inline int32_t FloatAlphaFactor(double fraction) {
  return AlphaFactorFixed(static_cast<float>(fraction));
}

// Scales the alpha of every pixel of a width x height picture by the 16.16 factor.
inline void ScalePictureAlpha(uint32_t* pixels, int32_t width, int32_t height, int32_t factor) {
  ScaleAlphaPixels(pixels, PixelCount(width, height), factor);
}

#endif  // UIANIM_EFFECTS_FILTER_FILTERFRAMES_H
