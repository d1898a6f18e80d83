// Hosts that push the contract: random changes from every callback, a manager reused for many
// plays, and managers playing on several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "frame/CAniEffect.h"
#include "frame/Factory.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// A host that, at pseudo-random passes, adds, removes by key, removes all or stops, and tries
// the forbidden changes from OnAnimationStart and OnAnimationEnd. Keys are unique, so the test
// can tell that every item that started ended exactly once unless it was removed.
class ChaoticHost : public IAnimationCallback {
 public:
  ChaoticHost(IUIAnimation* manager, uint32_t seed) : manager(manager), state(seed) {}

  void OnAnimationStart(uint32_t key, uint32_t) override {
    EXPECT_TRUE(started.insert(key).second) << "started twice: " << key;
    TryForbidden();
  }
  void OnAnimationEnd(uint32_t key, uint32_t) override {
    EXPECT_TRUE(ended.insert(key).second) << "ended twice: " << key;
    EXPECT_EQ(removed.count(key), 0u) << "removed item ended: " << key;
    live.erase(key);
    TryForbidden();
  }
  void OnAnimationStep() override { Act(); }
  int CanContinue() override {
    Act();
    return Next() % 97 != 0;
  }

  int Add() {
    const uint32_t key = nextKey++;
    const int32_t width = 1 + Next() % 23, height = 1 + Next() % 17;
    auto& buffer = buffers[key];
    buffer = VariedPicture(width, height);
    AnimationParam param{key,
                         0,
                         0,
                         width,
                         height,
                         buffer.data(),
                         1 + Next() % 80,
                         Next() % 3,
                         static_cast<int32_t>(Next() & 1)};
    const int added = manager->AddAnimation(&param);
    if (added) {
      live.insert(key);
      this->added.insert(key);
    }
    return added;
  }

  std::set<uint32_t> started, ended, removed, live, added;

 private:
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }

  void Act() {
    switch (Next() % 16) {
      case 0:
      case 1:
        Add();
        break;
      case 2:
        if (!live.empty()) {
          const uint32_t key = *std::next(live.begin(), Next() % live.size());
          EXPECT_EQ(manager->RemoveAnimation(key), 1);
          live.erase(key);
          removed.insert(key);
        }
        break;
      case 3:
        if (Next() % 8 == 0) {
          EXPECT_EQ(manager->RemoveAllAnimations(), 1);
          removed.insert(live.begin(), live.end());
          live.clear();
        }
        break;
      default:
        break;
    }
  }

  void TryForbidden() {
    AnimationParam param{999999, 0, 0, 1, 1, &forbiddenPixel, 24, 1, 1};
    EXPECT_EQ(manager->AddAnimation(&param), 0);
    EXPECT_EQ(manager->RemoveAnimation(1), 0);
    EXPECT_EQ(manager->RemoveAllAnimations(), 0);
  }

  IUIAnimation* manager;
  uint32_t state;
  uint32_t nextKey = 1;
  uint32_t forbiddenPixel = 0xFFFFFFFFu;
  std::map<uint32_t, Picture> buffers;
};

TEST(HostileHost, RandomChangesFromEveryCallbackLoseNothing) {
  FakeClock clock;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    IUIAnimation* manager = GetAnimation();
    ChaoticHost host(manager, seed);
    for (int round = 0; round < 3; ++round) {  // the same manager plays again and again
      for (int i = 0; i < 6; ++i) host.Add();
      EXPECT_EQ(manager->Play(&host), 1);
      // Play returned: everything that was added has ended or was removed, not both.
      EXPECT_TRUE(host.live.empty());
      for (uint32_t key : host.added) {
        EXPECT_NE(host.ended.count(key), host.removed.count(key)) << "key " << key;
      }
      EXPECT_EQ(static_cast<CAniEffect*>(manager)->ItemCount(), 0u);
    }
    ReleaseAnimation(&manager);
  }
}

// Time that every thread's sleeps advance; the calendar stands still, so every thread seeds
// its own generator the same way.
class SharedClock : public platform::Clock {
 public:
  uint32_t NowMs() override { return now.load(); }
  void SleepMs(uint32_t ms) override { now += ms; }
  uint32_t CalendarSeconds() override { return 4242; }
  std::atomic<uint32_t> now{0};
};

class QuietHost : public IAnimationCallback {
 public:
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {}
  int CanContinue() override { return 1; }
};

// Plays a random-effect mix on one manager and returns the final buffers.
std::vector<Picture> PlayMix() {
  const uint32_t types[] = {29, 42, 5, 30};
  std::vector<Picture> targets;
  for (size_t i = 0; i < 4; ++i) targets.push_back(VariedPicture(31, 17));
  IUIAnimation* manager = GetAnimation();
  for (size_t i = 0; i < 4; ++i) {
    AnimationParam param{static_cast<uint32_t>(i),   0, 0, 31, 17, targets[i].data(), types[i], 1,
                         static_cast<int32_t>(i & 1)};
    manager->AddAnimation(&param);
  }
  QuietHost host;
  manager->Play(&host);
  ReleaseAnimation(&manager);
  return targets;
}

TEST(HostileHost, ManagersOnSeveralThreadsDrawWhatOneThreadDraws) {
  SharedClock clock;
  platform::SetClockForTesting(&clock);
  const std::vector<Picture> reference = PlayMix();
  std::vector<std::vector<Picture>> results(6);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    threads.emplace_back([&result] { result = PlayMix(); });
  }
  for (std::thread& thread : threads) thread.join();
  platform::SetClockForTesting(nullptr);
  for (const auto& result : results) EXPECT_EQ(result, reference);
}

}  // namespace
