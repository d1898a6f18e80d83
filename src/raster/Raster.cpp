#include "raster/Raster.h"

#include <cstring>

#include "raster/Convert.h"

namespace {

uint32_t* PixelAt(uint32_t* buffer, int32_t stride, int32_t column, int32_t row) {
  return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(buffer) +
                                     static_cast<ptrdiff_t>(row) * stride) +
         column;
}

const uint32_t* PixelAt(const uint32_t* buffer, int32_t stride, int32_t column, int32_t row) {
  return PixelAt(const_cast<uint32_t*>(buffer), stride, column, row);
}

}  // namespace

void ClearRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
               int32_t bottom) {
  if (right <= left || bottom <= top) return;
  const size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int32_t row = top; row < bottom; ++row) {
    std::memset(PixelAt(buffer, stride, left, row), 0, bytes);
  }
}

void CopyRect(uint32_t* destination, int32_t destinationStride, int32_t left, int32_t top,
              int32_t right, int32_t bottom, const uint32_t* source, int32_t sourceStride,
              int32_t sourceLeft, int32_t sourceTop) {
  if (right <= left || bottom <= top) return;
  const size_t bytes = static_cast<size_t>(right - left) * 4;
  for (int32_t row = 0; row < bottom - top; ++row) {
    std::memcpy(PixelAt(destination, destinationStride, left, top + row),
                PixelAt(source, sourceStride, sourceLeft, sourceTop + row), bytes);
  }
}

int32_t AlphaFactorFixed(double factor) {
  return TruncToInt(factor * 65536.0);
}

void ScaleAlphaPixels(uint32_t* pixels, size_t count, int32_t k) {
  const uint32_t factor = static_cast<uint32_t>(k);
  for (size_t i = 0; i < count; ++i) {
    const uint32_t alpha = ((AlphaOf(pixels[i]) * factor) >> 16) & 0xFF;
    pixels[i] = (pixels[i] & 0x00FFFFFFu) | (alpha << 24);
  }
}

void ScaleAlphaRect(uint32_t* buffer, int32_t stride, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, float factor) {
  if (right <= left || bottom <= top) return;
  const int32_t k = AlphaFactorFixed(factor);
  for (int32_t row = top; row < bottom; ++row) {
    ScaleAlphaPixels(PixelAt(buffer, stride, left, row), static_cast<size_t>(right - left), k);
  }
}

size_t PixelCount(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(width) * static_cast<size_t>(height);
}

void ClearPicture(uint32_t* pixels, int32_t width, int32_t height) {
  const size_t count = PixelCount(width, height);
  if (count) std::memset(pixels, 0, count * 4);
}

void CopyPicture(uint32_t* target, const uint32_t* source, int32_t width, int32_t height) {
  const size_t count = PixelCount(width, height);
  if (count) std::memcpy(target, source, count * 4);
}
