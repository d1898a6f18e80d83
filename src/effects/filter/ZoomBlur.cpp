/*
 * Serves as the exact integer reference for the zoom blur, and holds the scale table and averaging
 * that the fast path shares, so both pick the same samples. The entry point only chooses a path.
 * The plain path builds the scales once, then maps, sums and averages pixel by pixel.
 */
#include "effects/filter/ZoomBlur.h"

#include <vector>

#include "effects/filter/ZoomBlurSampling.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

std::vector<float> ZoomScales(int32_t samples) {
  std::vector<float> scales(static_cast<size_t>(samples > 0 ? samples : 0));
  for (size_t k = 0; k < scales.size(); ++k) {
    scales[k] = static_cast<float>(1 + static_cast<double>(k) * static_cast<double>(0.02f));
  }
  return scales;
}

// Returns -1 for a sample outside the axis: with centre 50, size 100, coordinate 90 and scale
// 1.24, 40 becomes 49.6, rounds to 50 and lands on 100, one past the end.
int64_t ZoomSampleCoordinate(float scale, int32_t centre, int32_t coordinate, int32_t size) {
  const int32_t offset = RoundHalfEven(static_cast<double>(scale) * (int64_t{coordinate} - centre));
  if (offset == kInvalidInt) return -1;
  const int64_t sample = int64_t{centre} + offset;
  return sample >= 0 && sample < size ? sample : -1;
}

// Needs a count of at least 1, which sample 0 ensures. A nonzero average also implies a nonzero
// alpha sum, so the colour division cannot divide by zero.
uint32_t AverageZoomSamples(const ZoomSums& sums, uint32_t previous) {
  const uint64_t alpha = sums.alpha / sums.count;
  if (alpha == 0) return previous & 0x00FFFFFFu;
  uint32_t result = static_cast<uint32_t>(alpha) << 24;
  for (int b = 0; b < 3; ++b) {
    result |= static_cast<uint32_t>((sums.weightedColour[b] / sums.alpha) & 0xFF) << (8 * b);
  }
  return result;
}

int ZoomBlurPlain(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  int32_t samples) {
  if (samples <= 0) {
    CopyPicture(target, source, width, height);
    return 1;
  }
  if (width <= 0 || height <= 0) return 1;
  const std::vector<float> scales = ZoomScales(samples);
  const int32_t cx = width / 2, cy = height / 2;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      ZoomSums sums;
      for (float scale : scales) {
        const int64_t column = ZoomSampleCoordinate(scale, cx, x, width);
        const int64_t row = ZoomSampleCoordinate(scale, cy, y, height);
        // Scales grow with k, so later samples lie no nearer the centre and stopping loses none.
        if (column < 0 || row < 0) break;
        sums.Add(source[row * width + column]);
      }
      uint32_t& pixel = target[static_cast<size_t>(y) * width + x];
      pixel = AverageZoomSamples(sums, pixel);
    }
  }
  return 1;
}

int ZoomBlur(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
             int32_t samples) {
  return FastPathsEnabled() ? ZoomBlurFast(target, source, width, height, samples)
                            : ZoomBlurPlain(target, source, width, height, samples);
}
