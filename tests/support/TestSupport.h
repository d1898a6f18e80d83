// Shared fixtures of the tests: a clock the test drives, a recording host, pictures that
// encode their own coordinates, buffers fenced by guard bands, and a player that collects
// every frame an effect draws.
#ifndef UIANIM_TESTS_SUPPORT_TESTSUPPORT_H
#define UIANIM_TESTS_SUPPORT_TESTSUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UIAnimation.h"
#include "platform/Platform.h"
#include "raster/CpuFeatures.h"

namespace testing_support {

using Picture = std::vector<uint32_t>;

// The vector code a fast path may run: AVX-512, AVX2 or SSE2. A processor without one of them
// runs the next one down in its place, so a test that goes through all three proves every
// one the processor has.
struct VectorCode {
  const char* name;
  bool avx2, avx512;
};
constexpr VectorCode kVectorCodes[] = {
    {"AVX-512", true, true}, {"AVX2", true, false}, {"SSE2", false, false}};

// Allows the vector code named, and none above it, for the lifetime of the object.
class ScopedVectorCode {
 public:
  explicit ScopedVectorCode(const VectorCode& code) : avx2(code.avx2), avx512(code.avx512) {}

 private:
  ScopedAvx2 avx2;
  ScopedAvx512 avx512;
};

// A clock that stands still until something sleeps or the test advances it. Installed for the
// lifetime of the object.
class FakeClock : public platform::Clock {
 public:
  explicit FakeClock(uint32_t calendarSeconds = 1234567);
  ~FakeClock();
  FakeClock(const FakeClock&) = delete;
  FakeClock& operator=(const FakeClock&) = delete;

  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override {
    now += ms;
    slept += ms;
  }
  uint32_t CalendarSeconds() override { return seconds; }

  void Advance(uint32_t ms) { now += ms; }

  uint32_t now = 5000;
  uint32_t slept = 0;
  uint32_t seconds;
};

// A host callback that logs every call and copies watched buffers at each OnAnimationStep.
// The hooks run inside the callbacks, so a test can re-enter the manager from them.
class RecordingHost : public IAnimationCallback {
 public:
  struct Watch {
    const uint32_t* pixels;
    size_t count;
  };

  void OnAnimationStart(uint32_t key, uint32_t type) override;
  void OnAnimationEnd(uint32_t key, uint32_t type) override;
  void OnAnimationStep() override;
  int CanContinue() override;

  // Buffers copied at each step, one list of frames per watched buffer.
  void WatchBuffer(const uint32_t* pixels, size_t count);

  std::vector<std::string> log;              // "start k t", "end k t", "step", "continue"
  std::vector<std::vector<Picture>> frames;  // frames[watch][step]
  int steps = 0;
  std::function<void(uint32_t key, uint32_t type)> onStart;
  std::function<void(uint32_t key, uint32_t type)> onEnd;
  std::function<void()> onStep;
  std::function<int()> canContinue;  // default: always 1

 private:
  std::vector<Watch> watches;
};

// Pixel (column, row) holds its own coordinates: byte 0 the column's low 8 bits, byte 1 the
// row's low 8 bits, byte 2 the high 4 bits of each, alpha 255 (or the given alpha).
uint32_t CodedPixel(int32_t column, int32_t row, uint32_t alpha = 255);
int32_t CodedColumn(uint32_t pixel);
int32_t CodedRow(uint32_t pixel);
Picture CodedPicture(int32_t width, int32_t height, uint32_t alpha = 255);
// Distinct colours with a spread of alpha values, semi-transparent ones among them.
Picture VariedPicture(int32_t width, int32_t height);
std::string DescribePixel(uint32_t pixel);

// A buffer of count pixels with guard bands of sentinels on both sides.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t count, uint32_t fill = 0);
  uint32_t* data() { return storage.data() + kGuard; }
  const uint32_t* data() const { return storage.data() + kGuard; }
  size_t size() const { return count; }
  bool GuardsIntact() const;
  Picture Contents() const { return Picture(data(), data() + count); }

  static constexpr size_t kGuard = 64;
  static constexpr uint32_t kSentinel = 0xDEADBEEFu;

 private:
  size_t count;
  std::vector<uint32_t> storage;
};

// Every frame of one animation, played through a real manager on a fake clock.
struct PlayedAnimation {
  std::vector<Picture> frames;  // the target after each frame, frame 1 first
  bool added = false;
  bool guardsIntact = true;   // checked after every frame
  Picture afterAdd;           // the target right after AddAnimation
  bool stoppedEarly = false;  // still running after kMaxPlayedFrames frames
};

constexpr size_t kMaxPlayedFrames = 5000;

// Plays type on picture (width x height) in direction show. The snapshot is taken of picture;
// the target then holds target if given (as a host that redrew its buffer), else picture.
PlayedAnimation PlayAnimation(uint32_t type, int32_t width, int32_t height, int show,
                              const Picture& picture, const Picture* target = nullptr);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_TESTSUPPORT_H
