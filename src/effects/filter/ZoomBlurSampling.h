// The pieces of the zoom blur that its plain and fast implementations share.
#ifndef UIANIM_EFFECTS_FILTER_ZOOMBLURSAMPLING_H
#define UIANIM_EFFECTS_FILTER_ZOOMBLURSAMPLING_H

#include <cstdint>
#include <vector>

#include "raster/Convert.h"

// scale k = float(1 + k x 0.02f), for k = 0 .. samples - 1.
std::vector<float> ZoomScales(int32_t samples);

// centre + round_half_even(scale x (coordinate - centre)) if it lies in [0, size), else -1.
int64_t ZoomSampleCoordinate(float scale, int32_t centre, int32_t coordinate, int32_t size);

// The sums over the samples of one target pixel.
struct ZoomSums {
  uint64_t weightedColour[3] = {0, 0, 0};  // colour byte x alpha
  uint64_t alpha = 0;
  uint64_t count = 0;

  void Add(uint32_t pixel) {
    const uint32_t a = pixel >> 24;
    for (int b = 0; b < 3; ++b) weightedColour[b] += ((pixel >> (8 * b)) & 0xFF) * a;
    alpha += a;
    ++count;
  }
};

// The target pixel from its sums (count >= 1); previous is what the target held.
uint32_t AverageZoomSamples(const ZoomSums& sums, uint32_t previous);

// The implementations of the fast zoom blur; ZoomBlurFast runs the best one the processor
// has. ZoomBlurFastOn runs the one named, for tests, and returns false (doing nothing) when
// the build or the processor lacks it.
enum class ZoomBlurPath { kScalar, kSse2, kAvx2, kAvx512, kNeon };
ZoomBlurPath BestZoomBlurPath();
bool ZoomBlurFastOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
                    int32_t height, int32_t samples);
// ZoomBlurFrame on the path named, as ZoomBlurFastOn.
bool ZoomBlurFrameOn(ZoomBlurPath path, uint32_t* target, const uint32_t* source, int32_t width,
                     int32_t height, int32_t samples, int32_t alphaFactor);

#endif  // UIANIM_EFFECTS_FILTER_ZOOMBLURSAMPLING_H
