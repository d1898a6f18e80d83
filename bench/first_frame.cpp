// What a host waits for after a click: from AddAnimation to the first OnAnimationStep of Play,
// through the public interface, in real time. And what the animation holds on the heap beyond
// the host's buffer over its whole play (its snapshot included), from the program's counted
// operator new (AllocationCount.cpp).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "AllocationCount.h"
#include "BenchSupport.h"
#include "UIAnimation.h"
#include "frame/Factory.h"
#include "platform/Platform.h"
#include "timer/NoSleepClock.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the time of the first OnAnimationStep; with stopAfterFirst, ends the play there.
class FirstStepHost : public IAnimationCallback {
 public:
  explicit FirstStepHost(bool stopAfterFirst) : stopAfterFirst(stopAfterFirst) {}
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {
    if (!stepped) firstStep = Clock::now();
    stepped = true;
  }
  int CanContinue() override { return stopAfterFirst ? 0 : 1; }

  Clock::time_point firstStep;
  bool stepped = false;

 private:
  bool stopAfterFirst;
};

// The pictures, made once per size: a large one takes longer to make than its first frame.
const std::vector<uint32_t>& CachedPicture(int width, int height, PictureKind kind) {
  static std::map<std::tuple<int, int, PictureKind>, std::vector<uint32_t>> pictures;
  std::vector<uint32_t>& picture = pictures[std::make_tuple(width, height, kind)];
  if (picture.empty()) picture = BenchPicture(width, height, kind);
  return picture;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The peak of heap bytes over one whole play, beyond those held before AddAnimation.
size_t PlayedPeakBytes(IUIAnimation* manager, AnimationParam param) {
  NoSleepClock clock;
  platform::SetClockForTesting(&clock);
  const size_t before = HeapBytesHeld();
  ResetHeapPeak();
  FirstStepHost host(false);
  if (manager->AddAnimation(&param)) manager->Play(&host);
  const size_t peak = HeapPeakBytes() - before;
  platform::SetClockForTesting(nullptr);
  return peak;
}

void FirstFrame(benchmark::State& state, uint32_t type, bool show, int width, int height,
                PictureKind kind, bool countMemory) {
  const std::vector<uint32_t>& picture = CachedPicture(width, height, kind);
  std::vector<uint32_t> target = picture;
  IUIAnimation* manager = GetAnimation();
  const AnimationParam param{1, 0, 0, width, height, target.data(), type, 1, show ? 1 : 0};
  std::vector<double> seconds;
  for (auto _ : state) {
    std::copy(picture.begin(), picture.end(), target.begin());
    FirstStepHost host(true);
    const Clock::time_point start = Clock::now();
    if (!manager->AddAnimation(&param)) {
      state.SkipWithError("type not available");
      break;
    }
    manager->Play(&host);
    const double waited = std::chrono::duration<double>(host.firstStep - start).count();
    state.SetIterationTime(waited);
    seconds.push_back(waited);
    benchmark::DoNotOptimize(target.data());
  }
  state.counters[kFirstFrameCounter] = Median(seconds) * 1000;
  if (countMemory) {
    std::copy(picture.begin(), picture.end(), target.begin());
    const double pictureBytes = 4.0 * width * height;
    state.counters[kMemoryCounter] =
        static_cast<double>(PlayedPeakBytes(manager, param)) / pictureBytes;
  }
  ReleaseAnimation(&manager);
}

}  // namespace

void RegisterFirstFrameBenchmarks(int width, int height, PictureKind kind,
                                  const std::string& suffix, int plays, bool countMemory) {
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    for (bool show : {true, false}) {
      const std::string name = "first/" + std::to_string(type) + (show ? "/in" : "/out") + suffix;
      benchmark::RegisterBenchmark(name.c_str(), FirstFrame, type, show, width, height, kind,
                                   countMemory)
          ->UseManualTime()
          ->Iterations(plays)
          ->Unit(benchmark::kMillisecond);
    }
  }
}
