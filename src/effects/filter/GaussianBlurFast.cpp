#include "effects/filter/GaussianBlur.h"

void GaussianBlurFast(uint32_t* pixels, int32_t width, int32_t height, int32_t radius,
                      const std::vector<int32_t>& kernel) {
  GaussianBlurPlain(pixels, width, height, radius, kernel);
}
