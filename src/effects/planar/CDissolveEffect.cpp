#include "effects/planar/CDissolveEffect.h"

#include <algorithm>

#include "frame/Random.h"
#include "raster/FastPath.h"
#include "raster/Raster.h"

namespace {

// x modulo divisor for 0 <= x < 2^31 and divisor >= 1, without a division: the quotient from
// the reciprocal in double precision is off by at most one (its relative error is near 2^-52,
// the quotient below 2^31), and the remainder is put back into [0, divisor).
class ExactRemainder {
 public:
  explicit ExactRemainder(int32_t divisor)
      : divisor(divisor), reciprocal(1.0 / static_cast<double>(divisor)) {}

  int32_t Of(int32_t x) const {
    const int64_t quotient = static_cast<int64_t>(static_cast<double>(x) * reciprocal);
    int64_t remainder = x - quotient * divisor;
    if (remainder < 0) remainder += divisor;
    if (remainder >= divisor) remainder -= divisor;
    return static_cast<int32_t>(remainder);
  }

 private:
  int64_t divisor;
  double reciprocal;
};

// Pairs of random values drawn at a time by the fast path.
constexpr int32_t kPairBlock = 512;

}  // namespace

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

template <class Change>
void CDissolveEffect::ChangeUnmarkedPixelsFast(int32_t count, Change change) {
  const ExactRemainder remainder(pixelCount);
  int32_t values[2 * kPairBlock];
  int32_t picked[kPairBlock];
  uint8_t* const marked = marks.data();
  while (count > 0) {
    // Never more pairs than picks still to make: every pair drawn is one that the plain steps
    // would draw too, so the generator ends where theirs would.
    const int32_t pairs = std::min(count, kPairBlock);
    NextRandoms(values, static_cast<size_t>(2 * pairs));
    int32_t fresh = 0;
    for (int32_t j = 0; j < pairs; ++j) {
      const int32_t index = remainder.Of(values[2 * j] * values[2 * j + 1]);
      // Without a branch: a pair that hits a marked pixel is kept in picked but not counted.
      picked[fresh] = index;
      fresh += marked[index] == 0;
      marked[index] = 1;
    }
    // The picks of a block are distinct pixels, so the order of their changes does not matter.
    for (int32_t j = 0; j < fresh; ++j) change(picked[j]);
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
      ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](int32_t i) { pixels[i] = snapshot[i]; });
    } else {
      for (int32_t step = 0; step < pixelsPerFrame; ++step) {
        const int32_t i = PickUnmarkedPixel();
        pixels[i] = item.snapshot[i];
      }
    }
  } else if (last) {
    ClearPicture(pixels, item.width(), item.height());
  } else if (FastPathsEnabled()) {
    ChangeUnmarkedPixelsFast(pixelsPerFrame, [=](int32_t i) { pixels[i] &= 0x00FFFFFFu; });
  } else {
    for (int32_t step = 0; step < pixelsPerFrame; ++step) {
      pixels[PickUnmarkedPixel()] &= 0x00FFFFFFu;
    }
  }
  if (last) item.finished = 1;
  return 1;
}
