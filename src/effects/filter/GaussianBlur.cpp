/*
 * Builds fixed-point Gaussian weights and blurs a picture with them, first down the columns and
 * then along the rows. GaussianBlur chooses between the fast routine and the plain one here. In
 * the plain one, ConvolveLine writes each blurred line to a work buffer, because neighbouring
 * outputs still need the unblurred input.
 */
#include "effects/filter/GaussianBlur.h"

#include <algorithm>
#include <cstddef>

#include "effects/filter/PremultipliedPixel.h"
#include "raster/Convert.h"
#include "raster/ElementaryMath.h"
#include "raster/FastPath.h"

std::vector<int32_t> MakeGaussianKernel(int32_t radius, double sigma) {
  if (radius < 0) return {};
  const size_t size = 2 * static_cast<size_t>(radius) + 1;
  std::vector<float> entries(size, 1.0f);
  for (int32_t j = 1; j <= radius; ++j) {
    const double offset = j / sigma;
    const float entry = static_cast<float>(Exponential(-0.5 * (offset * offset)));
    entries[static_cast<size_t>(radius - j)] = entry;
    entries[static_cast<size_t>(radius) + j] = entry;
  }
  double sum = 0;
  for (float entry : entries) sum += entry;
  std::vector<int32_t> weights(size);
  // Adding 0.5 before truncation rounds each weight to the nearest integer. Radius 1 with sigma 2
  // has entries 0.8825, 1, 0.8825 and gives 20917, 23702, 20917.
  for (size_t i = 0; i < size; ++i) weights[i] = TruncToInt(entries[i] / sum * 65536 + 0.5);
  return weights;
}

namespace {

// out[i] = sum over the taps j of the window [i - radius, i + radius] that lie in [0, count) of
// line[j] x kernel[j - i + radius], each byte shifted right by 16 (low 8 bits kept). The line's
// elements are step pixels apart.
void ConvolveLine(const uint32_t* line, ptrdiff_t step, int32_t count, int32_t radius,
                  const int32_t* kernel, uint32_t* out) {
  for (int32_t i = 0; i < count; ++i) {
    // The 64-bit bounds keep i + radius from overflowing. At i = 0 with radius 2, j runs from 0 to
    // 2 and uses kernel[2] to kernel[4]; the first two weights are dropped.
    const int64_t first = std::max<int64_t>(0, int64_t{i} - radius);
    const int64_t last = std::min<int64_t>(count - 1, int64_t{i} + radius);
    int64_t sums[4] = {0, 0, 0, 0};
    for (int64_t j = first; j <= last; ++j) {
      const uint32_t pixel = line[j * step];
      const int64_t weight = kernel[j - i + radius];
      for (int b = 0; b < 4; ++b) sums[b] += ((pixel >> (8 * b)) & 0xFF) * weight;
    }
    uint32_t result = 0;
    for (int b = 0; b < 4; ++b) result |= static_cast<uint32_t>((sums[b] >> 16) & 0xFF) << (8 * b);
    out[i] = result;
  }
}

}  // namespace

void GaussianBlurPlain(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                       const std::vector<int32_t>& kernel) {
  if (width <= 0 || height <= 0 || radius < 0) return;
  if (kernel.size() != 2 * static_cast<size_t>(radius) + 1) return;
  // One buffer serves both passes, so it must hold the longer of a row and a column.
  std::vector<uint32_t> work(static_cast<size_t>(std::max(width, height)));
  const ptrdiff_t stride = width;

  // Premultiplying keeps the colour of transparent pixels from bleeding into their neighbours.
  // Each column is converted whole before it is convolved, since every output may read several
  // rows.
  for (int32_t column = 0; column < width; ++column) {
    uint32_t* top = pixels + column;
    for (int32_t row = 0; row < height; ++row)
      top[row * stride] = PremultiplyPixel(top[row * stride]);
    ConvolveLine(top, stride, height, radius, kernel.data(), work.data());
    for (int32_t row = 0; row < height; ++row) top[row * stride] = work[static_cast<size_t>(row)];
  }
  // This pass must wait until all columns are done, as it reads their premultiplied results across
  // the row. Dividing the alpha out any earlier would weight the colours wrongly.
  for (int32_t row = 0; row < height; ++row) {
    uint32_t* line = pixels + row * stride;
    ConvolveLine(line, 1, width, radius, kernel.data(), work.data());
    for (int32_t column = 0; column < width; ++column) {
      line[column] = UnpremultiplyPixel(work[static_cast<size_t>(column)]);
    }
  }
}

void GaussianBlur(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                  std::vector<int32_t> kernel) {
  if (FastPathsEnabled()) {
    GaussianBlurFast(pixels, width, height, radius, kernel);
  } else {
    GaussianBlurPlain(pixels, width, height, radius, kernel);
  }
}
