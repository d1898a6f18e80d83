#include "effects/planar/CNoiseEffect.h"

#include "frame/Random.h"
#include "raster/Convert.h"
#include "raster/FastPath.h"
#include "raster/PixelRuns.h"
#include "raster/Raster.h"

namespace {

// Adds the low byte of noise to each colour byte, modulo 256; alpha is kept.
uint32_t AddGrey(uint32_t pixel, int32_t noise) {
  const uint32_t grey = static_cast<uint32_t>(noise) & 0xFF;
  uint32_t result = pixel & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    result |= ((((pixel >> shift) & 0xFF) + grey) & 0xFF) << shift;
  }
  return result;
}

// The picture copied into the target with its noise added, each pixel's random value drawn
// from the library's generator in turn, in one pass.
void CopyWithNoise(uint32_t* target, const uint32_t* source, size_t count, int32_t amplitude) {
  const GreyNoisePlan plan = PlanGreyNoise(amplitude);
  uint32_t state = RandomState();
  FastRunKernels().addDrawnGreyNoise(target, source, count, plan, state, RandomStepLeaps());
  SeedRandom(state);
}

}  // namespace

int CNoiseEffect::Init(const AnimationItem& item) {
  frameCount = 25;
  noiseAmplitude = item.show() ? 100 : 0;
  SeedRandomFromTime();
  return 1;
}

int CNoiseEffect::DrawFrame(AnimationItem& item) {
  uint32_t* pixels = item.pixels();
  const size_t count = PixelCount(item.width(), item.height());
  if (FastPathsEnabled()) {
    noiseAmplitude += item.show() ? -4 : 4;
    CopyWithNoise(pixels, item.snapshot, count, noiseAmplitude);
    if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
    return 1;
  }
  CopyPicture(pixels, item.snapshot, item.width(), item.height());
  noiseAmplitude += item.show() ? -4 : 4;
  for (size_t i = 0; i < count; ++i) {
    const double spread = NextRandom() * 0.000061037019 - 1;
    pixels[i] = AddGrey(pixels[i], TruncToInt(spread * noiseAmplitude));
  }
  if (item.frame == static_cast<uint32_t>(frameCount)) item.finished = 1;
  return 1;
}
