#include "effects/filter/ZoomBlur.h"

int ZoomBlurFast(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                 int32_t samples) {
  return ZoomBlurPlain(target, source, width, height, samples);
}
