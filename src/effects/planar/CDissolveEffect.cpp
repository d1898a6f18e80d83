#include "effects/planar/CDissolveEffect.h"

#include "frame/Random.h"
#include "raster/Raster.h"

int CDissolveEffect::Init(const AnimationItem& item) {
  frameCount = 8;
  pixelCount = static_cast<int32_t>(PixelCount(item.width(), item.height()));
  marks.assign(static_cast<size_t>(pixelCount), 0);
  pixelsPerFrame = pixelCount / frameCount;
  SeedRandomFromTime();
  return 1;
}

int CDissolveEffect::Release() {
  marks.clear();
  marks.shrink_to_fit();
  return 1;
}

int32_t CDissolveEffect::PickUnmarkedPixel() {
  for (;;) {
    const int32_t first = NextRandom();
    const int32_t second = NextRandom();
    const int32_t index = (first * second) % pixelCount;
    if (!marks[static_cast<size_t>(index)]) {
      marks[static_cast<size_t>(index)] = 1;
      return index;
    }
  }
}

int CDissolveEffect::DrawFrame(AnimationItem& item) {
  uint32_t* pixels = item.pixels();
  const bool last = item.frame == static_cast<uint32_t>(frameCount);
  if (item.show()) {
    if (item.frame == 1) ClearPicture(pixels, item.width(), item.height());
    if (last) {
      CopyPicture(pixels, item.snapshot, item.width(), item.height());
    } else {
      for (int32_t step = 0; step < pixelsPerFrame; ++step) {
        const int32_t i = PickUnmarkedPixel();
        pixels[i] = item.snapshot[i];
      }
    }
  } else if (last) {
    ClearPicture(pixels, item.width(), item.height());
  } else {
    for (int32_t step = 0; step < pixelsPerFrame; ++step) {
      pixels[PickUnmarkedPixel()] &= 0x00FFFFFFu;
    }
  }
  if (last) item.finished = 1;
  return 1;
}
