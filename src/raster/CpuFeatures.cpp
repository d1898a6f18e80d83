#include "raster/CpuFeatures.h"

bool ProcessorSupportsAvx2() {
#if defined(UIANIM_RASTER_AVX2)
  static const bool supported = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return supported;
#else
  return false;
#endif
}
