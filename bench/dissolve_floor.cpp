// The dissolve's random-access floor: the memory traffic that its picks cannot avoid. Each
// frame draws random positions until it has changed one eighth of the pixels, and every draw
// (a discarded one too) looks at the pixel's mark; each changed pixel is one 4-byte write
// somewhere in the picture. The floor makes, per frame, as many accesses as the dissolve makes
// draws, each reading one byte of a picture-sized mark array and copying one pixel between two
// picture-sized buffers at the drawn position.
#include <benchmark/benchmark.h>

#include <chrono>
#include <numeric>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "effects/planar/CDissolveEffect.h"
#include "frame/Random.h"

namespace {

using Clock = std::chrono::steady_clock;

// The dissolve's own picks, counted: the draws of every frame and their positions in order.
class DissolveDraws : public CDissolveEffect {
 public:
  DissolveDraws(int32_t width, int32_t height, uint32_t seed) {
    AnimationItem item{};
    item.param.width = width;
    item.param.height = height;
    Init(item);
    SeedRandom(seed);
    for (int32_t frame = 1; frame < frameCount; ++frame) {
      drawsLeft = mostDrawsPerFrame;
      for (int32_t step = 0; step < pixelsPerFrame; ++step) PickUnmarkedPixel();
      perFrame.push_back(static_cast<size_t>(mostDrawsPerFrame - drawsLeft));
    }
    perFrame.push_back(0);  // the last frame completes or clears the picture without picks
    // The same seed gives the same draws again, now kept.
    SeedRandom(seed);
    positions.resize(std::accumulate(perFrame.begin(), perFrame.end(), size_t{0}));
    for (int32_t& position : positions) position = DrawPixelIndex();
    Release();
  }

  std::vector<size_t> perFrame;
  std::vector<int32_t> positions;
};

void DissolveFloor(benchmark::State& state, int32_t width, int32_t height) {
  const DissolveDraws draws(width, height, 1);
  const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  const std::vector<uint8_t> marks(count, 0);
  const std::vector<uint32_t> source = BenchPicture(width, height, PictureKind::kDetail);
  std::vector<uint32_t> target(count, 0);
  FrameTimes times;
  for (auto _ : state) {
    double seconds = 0;
    const int32_t* position = draws.positions.data();
    for (size_t frame = 0; frame < draws.perFrame.size(); ++frame) {
      const Clock::time_point start = Clock::now();
      uint32_t marked = 0;
      for (const int32_t* end = position + draws.perFrame[frame]; position < end; ++position) {
        const size_t i = static_cast<size_t>(*position);
        marked += marks[i];
        target[i] = source[i];
      }
      benchmark::DoNotOptimize(marked);
      benchmark::ClobberMemory();
      const double frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      times.Add(frame, frameSeconds);
      seconds += frameSeconds;
    }
    state.SetIterationTime(seconds / static_cast<double>(draws.perFrame.size()));
  }
  state.counters[kWorstFrameCounter] = times.WorstMedianMs();
}

}  // namespace

void RegisterDissolveFloor(int width, int height, const std::string& suffix) {
  benchmark::RegisterBenchmark(("floor/dissolve" + suffix).c_str(), DissolveFloor, width, height)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}
