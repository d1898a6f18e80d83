#include "effects/planar/CSepcialBlindsEffect.h"

#include <algorithm>
#include <cmath>

#include "raster/Convert.h"
#include "raster/Raster.h"

CSepcialBlindsEffect::~CSepcialBlindsEffect() = default;

int CSepcialBlindsEffect::Init(const AnimationItem& item) {
  const int32_t extent = LineCount(AxisOf(item.type()), item.width(), item.height());
  stripeSizes.clear();
  // 55 and 210 are 1 + 2 + ... + 10 and 1 + 2 + ... + 20: stripes of q, 2q, 3q ... lines fill
  // the extent.
  const bool twenty = extent >= 210;
  stripeCount = twenty ? 20 : 10;
  const float q = static_cast<float>(static_cast<double>(extent) / (twenty ? 210.0 : 55.0));
  stripeSizes.reserve(static_cast<size_t>(stripeCount));
  int64_t total = 0;
  for (int32_t i = 1; i < stripeCount; ++i) {
    // Formed in double from the float q: near halves the sizes depend on it (for an extent of
    // 245, 3 x q lies just below 3.5).
    const int32_t size = TruncToInt(static_cast<double>(i) * static_cast<double>(q) + 0.5);
    stripeSizes.push_back(size);
    total += size;
  }
  // The largest stripe takes up what the rounding of the others left.
  stripeSizes.push_back(static_cast<int32_t>(extent - total));
  std::sort(stripeSizes.begin(), stripeSizes.end());
  stripeSize = TruncToInt(std::ceil(static_cast<double>(q)));
  activeStart = 0;
  frameCount = stripeCount;
  return 1;
}

namespace {

// Coming in, lines [first, last) show the picture; going out, they are cleared.
void DrawStripeLines(AnimationItem& item, LineAxis axis, int64_t first, int64_t last) {
  if (last <= first) return;
  const int32_t from = static_cast<int32_t>(first);
  const int32_t to = static_cast<int32_t>(last);
  if (item.show()) {
    CopyLines(item.pixels(), item.snapshot, item.width(), item.height(), axis, from, to);
  } else {
    ClearLines(item.pixels(), item.width(), item.height(), axis, from, to);
  }
}

}  // namespace

int CSepcialBlindsEffect::DrawFrame(AnimationItem& item) {
  const LineAxis axis = AxisOf(item.type());
  if (item.show() && item.frame == 1) ClearPicture(item.pixels(), item.width(), item.height());
  // Stripes before frame - 1 are complete: the frame starts at the first one still growing.
  const size_t firstStripe = item.frame - 1;
  int64_t stripeStart = activeStart;
  if (firstStripe < stripeSizes.size()) activeStart += stripeSizes[firstStripe];
  const int64_t grown = static_cast<int64_t>(stripeSize) * (item.frame - 1);
  for (size_t i = firstStripe; i < stripeSizes.size(); ++i) {
    const int64_t first = stripeStart + grown;
    DrawStripeLines(item, axis, first, std::min(first + stripeSize, stripeStart + stripeSizes[i]));
    stripeStart += stripeSizes[i];
  }
  if (IsLastFrame(item)) item.finished = 1;
  return 1;
}

int CSepcialBlindsEffect::Release() {
  stripeSizes.clear();
  stripeSizes.shrink_to_fit();
  return 1;
}
