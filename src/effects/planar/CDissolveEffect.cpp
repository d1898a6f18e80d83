#include "effects/planar/CDissolveEffect.h"

#include <algorithm>

#include "frame/Random.h"
#include "raster/FastPath.h"
#include "raster/MarkBits.h"
#include "raster/Raster.h"

namespace {

// Pairs of random values drawn at a time by the fast path.
constexpr int32_t kPairBlock = 512;

}  // namespace

int CDissolveEffect::Init(const AnimationItem& item) {
  frameCount = 8;
  pixelCount = static_cast<int32_t>(PixelCount(item.width(), item.height()));
  marks.assign(static_cast<size_t>(pixelCount), 0);
  markWords.assign(MarkWordCount(marks.size()), 0);
  pixelsPerFrame = pixelCount / frameCount;
  SeedRandomFromTime();
  return 1;
}

int CDissolveEffect::Release() {
  marks.clear();
  marks.shrink_to_fit();
  markWords.clear();
  markWords.shrink_to_fit();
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

template <class Change>
void CDissolveEffect::ChangeUnmarkedPixelsFast(int32_t count, Change change) {
  PackMarks(marks.data(), marks.size(), markWords.data());
  MarkPixelsFast(count);
  // The picks are distinct pixels, so the order of their changes does not matter.
  ApplyNewMarks(marks.data(), marks.size(), markWords.data(), change);
}

void CDissolveEffect::MarkPixelsFast(int32_t count) {
  int32_t values[2 * kPairBlock];
  int32_t indices[kPairBlock];
  uint64_t* const words = markWords.data();
  while (count > 0) {
    // Never more pairs than picks still to make: every pair drawn is one that the plain steps
    // would draw too, so the generator ends where theirs would.
    const int32_t pairs = std::min(count, kPairBlock);
    NextRandoms(values, static_cast<size_t>(2 * pairs));
    PairIndices(values, static_cast<size_t>(pairs), pixelCount, indices);
    int32_t fresh = 0;
    for (int32_t j = 0; j < pairs; ++j) fresh += SetMarkBit(words, indices[j]);
    count -= fresh;
  }
}

int CDissolveEffect::DrawFrame(AnimationItem& item) {
  uint32_t* pixels = item.pixels();
  const bool last = item.frame == static_cast<uint32_t>(frameCount);
  if (item.show()) {
    if (item.frame == 1) ClearPicture(pixels, item.width(), item.height());
    if (last) {
      CopyPicture(pixels, item.snapshot, item.width(), item.height());
    } else if (FastPathsEnabled()) {
      const uint32_t* snapshot = item.snapshot;
      ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](size_t i) { pixels[i] = snapshot[i]; });
    } else {
      for (int32_t step = 0; step < pixelsPerFrame; ++step) {
        const int32_t i = PickUnmarkedPixel();
        pixels[i] = item.snapshot[i];
      }
    }
  } else if (last) {
    ClearPicture(pixels, item.width(), item.height());
  } else if (FastPathsEnabled()) {
    ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](size_t i) { pixels[i] &= 0x00FFFFFFu; });
  } else {
    for (int32_t step = 0; step < pixelsPerFrame; ++step) {
      pixels[PickUnmarkedPixel()] &= 0x00FFFFFFu;
    }
  }
  if (last) item.finished = 1;
  return 1;
}
