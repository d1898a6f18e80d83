// Our Gaussian blur at radius 9 (sigma 2), for the comparison with OpenCV.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "effects/filter/GaussianBlur.h"

namespace {

void OurBlur(benchmark::State& state, int width, int height, PictureKind kind) {
  const std::vector<uint32_t> picture = BenchPicture(width, height, kind);
  std::vector<uint32_t> target = picture;
  for (auto _ : state) {
    // Each repetition blurs the picture itself, as the blur effect's frames do.
    state.PauseTiming();
    target = picture;
    state.ResumeTiming();
    GaussianBlur(target.data(), width, height, 9, MakeGaussianKernel(9, 2.0));
    benchmark::DoNotOptimize(target.data());
  }
}

}  // namespace

void RegisterPeerBlur(int width, int height, PictureKind kind, const std::string& suffix) {
  benchmark::RegisterBenchmark(("blur/ours" + suffix).c_str(), OurBlur, width, height, kind)
      ->Unit(benchmark::kMillisecond);
}
