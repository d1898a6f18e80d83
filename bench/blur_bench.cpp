// Our Gaussian blur at radius 9 (sigma 2), for the comparison with OpenCV.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"

#if __has_include("effects/filter/GaussianBlur.h")
#include "effects/filter/GaussianBlur.h"
#define UIANIM_HAVE_BLUR 1
#endif

namespace {

#ifdef UIANIM_HAVE_BLUR
void OurBlur(benchmark::State& state, int width, int height) {
  const std::vector<uint32_t> picture = BenchPicture(width, height);
  std::vector<uint32_t> target = picture;
  for (auto _ : state) {
    GaussianBlur(target.data(), width, height, 9, MakeGaussianKernel(9, 2.0));
    benchmark::DoNotOptimize(target.data());
  }
}
#endif

}  // namespace

void RegisterPeerBlur(int width, int height, const std::string& suffix) {
#ifdef UIANIM_HAVE_BLUR
  benchmark::RegisterBenchmark(("blur/ours" + suffix).c_str(), OurBlur, width, height)
      ->Unit(benchmark::kMillisecond);
#else
  (void)width, (void)height, (void)suffix;
#endif
}
