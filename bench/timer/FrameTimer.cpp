// Milliseconds per frame of every effect type and direction, drawn as the manager draws them
// (Init once, not timed, then DrawFrame for frame 1, 2, 3 ... until the effect reports its last
// frame), best of a few plays, on whatever core the caller pins it to. It needs no benchmark
// library, so that the very code of the DLL (built by the cross compiler, with the Windows
// run-time's memset, memcpy and allocator) can be timed under Wine beside the native 32-bit
// library: scripts/bench-dll.sh builds it for both and prints the two side by side.
//
//   uianim-frame-timer [--size WxH] [--repeat N] [--type N]... [--smoke]
//
// prints one line per type and direction, "type direction frames ms-per-frame class", and a
// first line "floor memcpy ms" with the cost of copying one frame. --smoke plays every type
// once on a small picture (CI).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NoSleepClock.h"
#include "frame/Animation.h"
#include "frame/Factory.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// An opaque picture with detail everywhere and some semi-transparent pixels.
std::vector<uint32_t> TimerPicture(int32_t width, int32_t height) {
  std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t r = (x * 7 + y) & 0xFF, g = (y * 5) & 0xFF, b = (x ^ y) & 0xFF;
      const uint32_t a = ((x / 16 + y / 16) % 5 == 0) ? 128 : 255;
      picture[static_cast<size_t>(y) * width + x] = r | (g << 8) | (b << 16) | (a << 24);
    }
  }
  return picture;
}

struct Timing {
  uint32_t frames = 0;
  double msPerFrame = 0;
};

// The three pictures of the plays, allocated once and placed alike in every build: from a
// page boundary, the snapshot and the target each a quarter page further than a whole number
// of pages on. Where the source and target of a copy lie at the same place in a page, every
// load waits for the store before it, and how the allocator places them would decide the
// times more than the code does.
class Buffers {
 public:
  explicit Buffers(const std::vector<uint32_t>& source) : count(source.size()) {
    constexpr size_t kPage = 1024, kQuarter = 256;  // in pixels
    const size_t spacing = (count + kPage - 1) / kPage * kPage + kQuarter;
    storage.resize(3 * spacing + kPage);
    const size_t skip = (kPage - reinterpret_cast<uintptr_t>(storage.data()) / 4 % kPage) % kPage;
    picture = storage.data() + skip;
    snapshot = picture + spacing;
    target = snapshot + spacing;
    std::copy(source.begin(), source.end(), picture);
  }
  // The snapshot and the target as the manager hands them to a new animation.
  void Reset() {
    std::copy(picture, picture + count, snapshot);
    std::copy(picture, picture + count, target);
  }

  size_t count;
  uint32_t *picture, *snapshot, *target;

 private:
  std::vector<uint32_t> storage;
};

// One whole animation; the time of its frames, per frame.
Timing PlayOnce(uint32_t type, bool show, int32_t width, int32_t height, Buffers& buffers) {
  buffers.Reset();
  uint32_t *snapshot = buffers.snapshot, *target = buffers.target;
  AnimationItem item{};
  item.param = AnimationParam{1, 0, 0, width, height, target, type, 1, show ? 1 : 0};
  item.snapshot = snapshot;
  std::unique_ptr<CAnimation> effect(CreateAnimation(type));
  if (!effect) return {};
  effect->Init(item);
  const Clock::time_point start = Clock::now();
  uint32_t frame = 0;
  while (!item.finished && frame < 10000) {
    item.frame = ++frame;
    effect->DrawFrame(item);
  }
  const double seconds = SecondsSince(start);
  effect->Release();
  return {frame, frame ? seconds * 1000 / frame : 0};
}

double CopyFloorMs(const Buffers& buffers, int repeat) {
  double best = 1e30;
  for (int i = 0; i < 10 * repeat; ++i) {
    const Clock::time_point start = Clock::now();
    std::memcpy(buffers.target, buffers.picture, buffers.count * sizeof(uint32_t));
    best = std::min(best, SecondsSince(start) * 1000);
  }
  return best;
}

bool ParseSize(const char* text, int32_t& width, int32_t& height) {
  int w = 0, h = 0;
  if (std::sscanf(text, "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0) return false;
  width = w;
  height = h;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t width = 1920, height = 1080;
  int repeat = 3;
  std::vector<uint32_t> types;  // all when empty
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--smoke") {
      width = 48;
      height = 32;
      repeat = 1;
    } else if (argument == "--size" && i + 1 < argc && ParseSize(argv[i + 1], width, height)) {
      ++i;
    } else if (argument == "--repeat" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      repeat = std::atoi(argv[++i]);
    } else if (argument == "--type" && i + 1 < argc && std::atoi(argv[i + 1]) > 0) {
      types.push_back(static_cast<uint32_t>(std::atoi(argv[++i])));
    } else {
      std::fprintf(stderr, "usage: %s [--size WxH] [--repeat N] [--type N]... [--smoke]\n",
                   argv[0]);
      return 2;
    }
  }
  NoSleepClock clock;
  platform::SetClockForTesting(&clock);
  Buffers buffers(TimerPicture(width, height));
  std::printf("floor memcpy %.4f\n", CopyFloorMs(buffers, repeat));
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    if (!types.empty() && std::find(types.begin(), types.end(), type) == types.end()) continue;
    const EffectClassInfo* info = FindEffectClass(type);
    for (bool show : {true, false}) {
      Timing best;
      for (int i = 0; i < repeat; ++i) {
        const Timing timing = PlayOnce(type, show, width, height, buffers);
        if (i == 0 || timing.msPerFrame < best.msPerFrame) best = timing;
      }
      std::printf("%u %s %u %.4f %s\n", type, show ? "in" : "out", best.frames, best.msPerFrame,
                  info ? info->className : "?");
      std::fflush(stdout);
    }
  }
  platform::SetClockForTesting(nullptr);
  return 0;
}
