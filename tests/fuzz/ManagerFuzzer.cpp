// libFuzzer target: turns its input into a sequence of manager operations (adds of any type,
// direction and small or thin picture size, removals, plays) and a host whose callbacks
// re-enter the manager, stop it, or try the changes the contract forbids. Every target buffer
// is fenced by guard bands that must stay intact.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "UIAnimation.h"
#include "platform/Platform.h"

namespace {

// Reading past the end yields 0 instead of failing, so an operation that began on the last byte
// can still complete.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data(data), size(size) {}
  bool Empty() const { return position >= size; }
  uint8_t Byte() { return position < size ? data[position++] : 0; }

 private:
  const uint8_t* data;
  size_t size;
  size_t position = 0;
};

// Time moves only when the manager sleeps, and the calendar is constant, so no result depends on
// real time.
class StillClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now; }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t CalendarSeconds() override { return 99; }
  uint32_t now = 0;
};

constexpr size_t kGuard = 16;
constexpr uint32_t kSentinel = 0xA5A5A5A5u;

// The picture sits between two guard bands. A 3 x 2 target has 38 words: 0 to 15 guard, 16 to 21
// pixels, 22 to 37 guard. CheckGuards walks inwards from both ends at once and aborts on a changed
// word, which the fuzzer reports as a crash.
struct Target {
  std::vector<uint32_t> storage;
  int32_t width = 0, height = 0;
  uint32_t* pixels() { return storage.data() + kGuard; }
  void CheckGuards() const {
    for (size_t i = 0; i < kGuard; ++i) {
      if (storage[i] != kSentinel || storage[storage.size() - 1 - i] != kSentinel) std::abort();
    }
  }
};

class FuzzHost;

struct Session {
  Input& input;
  IUIAnimation* manager;
  std::vector<std::unique_ptr<Target>> targets;  // kept alive until the session ends
  // Nonzero while a play started by Operation is running.
  int depth = 0;

  void Add();
  void Operation(FuzzHost* host);
  void CheckAll() const {
    for (const auto& target : targets) target->CheckGuards();
  }
};

class FuzzHost : public IAnimationCallback {
 public:
  explicit FuzzHost(Session& session) : session(session) {}
  void OnAnimationStart(uint32_t, uint32_t) override { Forbidden(); }
  void OnAnimationEnd(uint32_t, uint32_t) override { Forbidden(); }
  void OnAnimationStep() override {
    session.CheckAll();
    if (session.input.Byte() % 4 == 0) session.Operation(this);
  }
  int CanContinue() override {
    // The limit bounds a play whose host keeps adding items. Once input runs out, every byte reads
    // 0, which selects Add in both the step and the continue callback.
    if (++passes > 300) return 0;
    const uint8_t choice = session.input.Byte();
    if (choice % 5 == 0) session.Operation(this);
    return choice % 23 != 7;
  }

 private:
  // Changes the contract forbids here; the manager must refuse them harmlessly.
  void Forbidden() {
    // One byte decides all three attempts, so they can combine: 77 tries an add and a removal, 0
    // tries everything.
    const uint8_t choice = session.input.Byte();
    if (choice % 7 == 0) session.Add();
    if (choice % 11 == 0) session.manager->RemoveAnimation(choice & 3);
    if (choice % 13 == 0) session.manager->RemoveAllAnimations();
  }

  Session& session;
  int passes = 0;
};

void Session::Add() {
  if (targets.size() > 64) return;
  const uint8_t shape = input.Byte();
  // Sizes run from 0 to 40, so empty pictures occur too. Shapes 0 and 1 replace them with strips
  // one pixel wide or high and up to 300 long (1 + 255 + 44).
  int32_t width = input.Byte() % 41, height = input.Byte() % 41;
  if (shape % 8 == 0) width = 1, height = 1 + input.Byte() + input.Byte() % 45;
  if (shape % 8 == 1) height = 1, width = 1 + input.Byte() + input.Byte() % 45;
  auto target = std::make_unique<Target>();
  target->width = width;
  target->height = height;
  const size_t count = static_cast<size_t>(width) * height;
  target->storage.assign(count + 2 * kGuard, kSentinel);
  for (size_t i = 0; i < count; ++i) target->pixels()[i] = static_cast<uint32_t>(i * 2654435761u);
  // Four possible keys make duplicates and successful removals frequent. Types reach from 0 to 83,
  // so values on both sides of the valid 1 to 80 are tried.
  AnimationParam param{static_cast<uint32_t>(input.Byte() & 3),
                       0,
                       0,
                       width,
                       height,
                       target->pixels(),
                       static_cast<uint32_t>(input.Byte() % 84),
                       static_cast<uint32_t>(input.Byte() % 4),
                       input.Byte() & 1};
  manager->AddAnimation(&param);
  targets.push_back(std::move(target));
}

// A null host marks a call from the top level. Playing and replacing the manager are limited to
// it, because a callback runs inside Play and releasing the manager there would destroy it while
// its own code is still on the stack.
void Session::Operation(FuzzHost* host) {
  switch (input.Byte() % 6) {
    case 0:
    case 1:
      Add();
      break;
    case 2:
      manager->RemoveAnimation(input.Byte() & 3);
      break;
    case 3:
      manager->RemoveAllAnimations();
      break;
    case 4:
      if (!host && depth == 0) {
        ++depth;
        FuzzHost player(*this);
        manager->Play(input.Byte() % 16 == 0 ? nullptr : &player);
        --depth;
      }
      break;
    default:
      if (!host && depth == 0) {
        ReleaseAnimation(&manager);
        manager = GetAnimation();
      }
      break;
  }
  CheckAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Static because the platform keeps the pointer after this function returns.
  static StillClock clock;
  platform::SetClockForTesting(&clock);
  Input input(data, size);
  Session session{input, GetAnimation(), {}};
  for (int steps = 0; !input.Empty() && steps < 64; ++steps) session.Operation(nullptr);
  FuzzHost host(session);
  session.manager->Play(&host);  // whatever is left plays to its end
  session.CheckAll();
  // The manager is released before the session goes out of scope, while the target buffers its
  // items point to still exist.
  ReleaseAnimation(&session.manager);
  return 0;
}
