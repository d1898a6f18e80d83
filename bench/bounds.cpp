// Floors of the kinds of work that some types cannot go below, measured on this machine:
//   - the first write of a picture-sized block of pages the system hands out anew, which any
//     animation pays for its snapshot (and the water wave for its two height maps) whenever
//     the allocator takes fresh pages for them;
//   - the whirlpool's arithmetic: its frame at the strength of most work on a picture small
//     enough that source, target and angles stay in the caches, per pixel. Its larger frames
//     pay that for every pixel, and memory on top.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "effects/filter/Swirl.h"

namespace {

void FreshPages(benchmark::State& state, size_t bytes) {
  for (auto _ : state) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
      state.SkipWithError("mmap failed");
      break;
    }
    std::memset(block, 0x5A, bytes);
    benchmark::DoNotOptimize(block);
    benchmark::ClobberMemory();
    munmap(block, bytes);
  }
}

void WhirlpoolInCache(benchmark::State& state) {
  const std::vector<uint32_t> source =
      BenchPicture(kWhirlpoolFloorWidth, kWhirlpoolFloorHeight, PictureKind::kDetail);
  std::vector<uint32_t> target(source.size());
  SwirlAngles angles;
  angles.Compute(kWhirlpoolFloorWidth, kWhirlpoolFloorHeight);
  for (auto _ : state) {
    ClearAndSwirlPicture(target.data(), source.data(), kWhirlpoolFloorWidth, kWhirlpoolFloorHeight,
                         kWhirlpoolFloorStrength, &angles);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

void RegisterFreshPagesFloor(int width, int height, const std::string& suffix) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  benchmark::RegisterBenchmark(("floor/fresh-pages" + suffix).c_str(), FreshPages, bytes)
      ->Unit(benchmark::kMillisecond);
}

void RegisterWhirlpoolFloor() {
  benchmark::RegisterBenchmark("floor/whirlpool-in-cache", WhirlpoolInCache)
      ->Unit(benchmark::kMillisecond);
}
