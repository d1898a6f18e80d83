// Cost of every effect type per frame, beside the floor (copying one frame) and beside
// OpenCV's perspective warp and Gaussian blur, all on one core; the time from AddAnimation to
// the first frame and the memory an animation holds.
//
//   uianim_bench            full run at 1920x1080, 3840x2160 and 800x600, then the summary
//                           table
//   uianim_bench --smoke    every benchmark once on a small picture, and every type's first
//                           frame once at 3840x2160 (CI)
//   uianim_bench --avx2     the same with the AVX2 code in place of the AVX-512 code, as
//                           processors without AVX-512 run it
//   uianim_bench --sse2     the same with the SSE2 code in place of the AVX2 and AVX-512
//                           code, as processors without AVX2 run it
//   uianim_bench --plain    the same with the fast paths off: the straightforward loops
// Other arguments go to Google Benchmark (for example --benchmark_filter=effect/30/).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "frame/Animation.h"
#include "frame/Factory.h"
#include "raster/CpuFeatures.h"
#include "raster/FastPath.h"

namespace {

using Clock = std::chrono::steady_clock;

// A picture size, what the picture shows, how often each type and direction is played (each
// frame's time is its median over the plays) and how often its first frame is timed; a size
// without plays times only the first frames. The budgets of a frame and of the first frame.
struct Size {
  int width, height;
  PictureKind picture;
  int plays, firstPlays;
  bool countMemory;
  double frameBudgetMs, firstFrameBudgetMs;
};

// The sizes of the targets show a panel with its shadow; the smaller one detail only. A frame
// at 3840x2160 is held against a refresh at 60 Hz, the first frame against four times the
// budget at 1920x1080.
std::vector<Size> sizes = {{1920, 1080, PictureKind::kPanel, 30, 15, true, 8.3, 8.3},
                           {3840, 2160, PictureKind::kPanel, 10, 9, true, 16.7, 33},
                           {800, 600, PictureKind::kDetail, 30, 15, true, 8.3, 0}};

std::string SizeName(Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// One whole animation drawn as the manager draws it: Init once (not timed), then frames
// 1, 2, 3 ... until the effect reports its last frame. The reported time is the mean per
// frame; the counter kWorstFrameCounter the worst frame.
void PlayEffect(benchmark::State& state, uint32_t type, bool show, Size size) {
  const std::vector<uint32_t> picture = BenchPicture(size.width, size.height, size.picture);
  std::vector<uint32_t> snapshot = picture;
  std::vector<uint32_t> target = picture;
  uint64_t frames = 0;
  FrameTimes times;
  for (auto _ : state) {
    std::copy(picture.begin(), picture.end(), target.begin());
    AnimationItem item{};
    item.param = AnimationParam{1, 0, 0, size.width, size.height, target.data(), type, 1, show};
    item.snapshot = snapshot.data();
    std::unique_ptr<CAnimation> effect(CreateAnimation(type));
    if (!effect) {
      state.SkipWithError("type not available");
      return;
    }
    effect->Init(item);
    double seconds = 0;
    uint32_t frame = 0;
    while (!item.finished && frame < 10000) {
      item.frame = ++frame;
      const Clock::time_point start = Clock::now();
      effect->DrawFrame(item);
      const double frameSeconds = std::chrono::duration<double>(Clock::now() - start).count();
      times.Add(frame - 1, frameSeconds);
      seconds += frameSeconds;
    }
    effect->Release();
    benchmark::DoNotOptimize(target.data());
    state.SetIterationTime(seconds / frame);
    frames = frame;
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters[kWorstFrameCounter] = times.WorstMedianMs();
}

void CopyFloor(benchmark::State& state, Size size, bool clearFirst) {
  const size_t count = static_cast<size_t>(size.width) * size.height;
  std::vector<uint32_t> source = BenchPicture(size.width, size.height, size.picture);
  std::vector<uint32_t> target(count);
  for (auto _ : state) {
    if (clearFirst) std::memset(target.data(), 0, count * 4);
    std::memcpy(target.data(), source.data(), count * 4);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

void RegisterAll() {
  RegisterWhirlpoolFloor();
  for (Size size : sizes) {
    const std::string suffix = "/" + SizeName(size);
    RegisterFirstFrameBenchmarks(size.width, size.height, size.picture, suffix, size.firstPlays,
                                 size.countMemory);
    if (size.plays == 0) continue;
    benchmark::RegisterBenchmark(("floor/memcpy" + suffix).c_str(), CopyFloor, size, false);
    benchmark::RegisterBenchmark(("floor/memset+memcpy" + suffix).c_str(), CopyFloor, size, true);
    RegisterDissolveFloor(size.width, size.height, suffix);
    RegisterFreshPagesFloor(size.width, size.height, suffix);
    RegisterPeerBenchmarks(size.width, size.height, size.picture, suffix);
    // The blur also on the detail picture where the size shows another.
    if (size.picture != PictureKind::kDetail) {
      RegisterBlurBenchmarks(size.width, size.height, PictureKind::kDetail, suffix + "/detail");
    }
    for (uint32_t type = kFirstType; type <= kLastType; ++type) {
      for (bool show : {true, false}) {
        const std::string name =
            "effect/" + std::to_string(type) + (show ? "/in" : "/out") + suffix;
        // A fixed number of plays: the time reported is one frame's while each iteration plays
        // every frame and copies the picture, so a minimum time would play a cheap type for
        // minutes.
        benchmark::RegisterBenchmark(name.c_str(), PlayEffect, type, show, size)
            ->UseManualTime()
            ->Iterations(size.plays)
            ->Unit(benchmark::kMillisecond);
      }
    }
  }
}

// The vector levels the processor has and the one whose code this run's fast paths ran: the
// AVX-512 code is timed only where the processor has it.
void PrintLevels(bool fast) {
  const char* ran = !fast             ? "none (plain paths)"
                    : Avx512Enabled() ? "AVX-512"
                    : Avx2Enabled()   ? "AVX2"
                                      : "SSE2";
  std::printf("vector levels: processor has SSE2%s%s; this run ran %s\n",
              ProcessorSupportsAvx2() ? ", AVX2" : ", not AVX2",
              ProcessorSupportsAvx512() ? ", AVX-512" : ", not AVX-512 (its code not run)", ran);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args;
  bool smoke = false, avx2 = true, avx512 = true, fast = true;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      smoke = true;
    } else if (std::strcmp(argv[i], "--sse2") == 0) {
      avx2 = false;
    } else if (std::strcmp(argv[i], "--avx2") == 0) {
      avx512 = false;
    } else if (std::strcmp(argv[i], "--plain") == 0) {
      fast = false;
    } else {
      args.push_back(argv[i]);
    }
  }
  static char minTime[] = "--benchmark_min_time=0.000001";
  if (smoke) {
    sizes = {{96, 64, PictureKind::kPanel, 1, 1, true, 8.3, 0},
             {3840, 2160, PictureKind::kPanel, 0, 1, false, 16.7, 33}};
    args.push_back(minTime);
  }
  const ScopedAvx2 vectors(avx2);
  const ScopedAvx512 wideVectors(avx512);
  const ScopedFastPaths paths(fast);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RegisterAll();
  const std::string build = sizeof(void*) == 4 ? "32-bit build, " : "64-bit build, ";
  TableReporter reporter(build + (!fast             ? "plain paths"
                                  : Avx512Enabled() ? "fast paths, AVX-512"
                                  : Avx2Enabled()   ? "fast paths, AVX2"
                                                    : "fast paths, SSE2"));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::vector<TableSize> tableSizes;
  for (Size size : sizes) {
    tableSizes.push_back(
        {SizeName(size), size.picture, size.frameBudgetMs, size.firstFrameBudgetMs});
  }
  reporter.PrintTable(tableSizes);
  PrintLevels(fast);
  benchmark::Shutdown();
  return reporter.Failed() ? 1 : 0;
}
