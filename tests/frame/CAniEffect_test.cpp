// The manager's play loop, callbacks, timing, removal and refusals, driven through the public
// interface with a scripted effect (it finishes after as many frames as its type number) and a
// clock the test controls.
#include "frame/CAniEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/Factory.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// The manager creates its effects itself, so they can only reach the fixture's log through a
// global. It is null outside a running fixture, which turns Note into a no-op.
std::vector<std::string>* scriptLog = nullptr;
FakeClock* scriptClock = nullptr;

void Note(const std::string& text) {
  if (scriptLog) scriptLog->push_back(text);
}

// The animation's type doubles as its length: Init stores param.type as the frame count, so Add(1,
// 4) needs four draws. Each lifecycle call leaves a log line, which lets tests compare the whole
// order of events.
class ScriptedEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override {
    key = item.param.key;
    frames = item.param.type;
    Note("init " + std::to_string(key));
    return 1;
  }
  int DrawFrame(AnimationItem& item) override {
    std::string text = "draw " + std::to_string(key) + " " + std::to_string(item.frame);
    // Times are logged relative to 5000, so the first draw of a play reads @0 in the expected
    // logs.
    if (scriptClock) text += " @" + std::to_string(scriptClock->now - 5000);
    Note(text);
    // Frames count from 1, so a type 1 animation finishes on its first draw (1 >= 1). The flag
    // only marks the item; the end callback and release follow after the pass's step and continue.
    if (item.frame >= frames) item.finished = 1;
    return 1;
  }
  int Release() override {
    Note("release " + std::to_string(key));
    return 1;
  }
  // Logged apart from Release so that the tests can prove both happen, in that order and once for
  // each item.
  ~ScriptedEffect() override { Note("destroy " + std::to_string(key)); }

 private:
  uint32_t key = 0;
  uint32_t frames = 0;
};

// The type is ignored here because Init reads it from the item's parameters.
CAnimation* MakeScripted(uint32_t) {
  return new ScriptedEffect();
}

class ManagerTest : public ::testing::Test {
 protected:
  // The maker has to be replaced before the first Add, since Init is already logged while the item
  // is being added.
  void SetUp() override {
    SetEffectMakerForTesting(MakeScripted);
    scriptLog = &host.log;
    scriptClock = &clock;
    manager = GetAnimation();
    ASSERT_NE(manager, nullptr);
  }
  // The manager goes first: destroying its waiting items still writes to the log, so the log
  // pointer may be cleared only afterwards. A test that already released the manager leaves null
  // here, which ReleaseAnimation accepts.
  void TearDown() override {
    ReleaseAnimation(&manager);
    SetEffectMakerForTesting(nullptr);
    scriptLog = nullptr;
    scriptClock = nullptr;
  }

  // Adds an animation of `frames` frames (the scripted effect's type) under key.
  int Add(uint32_t key, uint32_t frames, uint32_t interval = 1) {
    // The frame count goes into the type slot. The size of 2 x 2 must match the four pixels of
    // picture.
    AnimationParam param{key, 0, 0, 2, 2, picture, frames, interval, 1};
    return manager->AddAnimation(&param);
  }

  // The log without the per-pass bookkeeping lines, for order checks.
  std::vector<std::string> Events(bool withSteps = false) const {
    std::vector<std::string> events;
    for (const std::string& line : host.log) {
      if (!withSteps && (line == "step" || line == "continue")) continue;
      events.push_back(line);
    }
    return events;
  }

  FakeClock clock;
  RecordingHost host;
  IUIAnimation* manager = nullptr;
  uint32_t picture[4] = {1, 2, 3, 4};
};

using Lines = std::vector<std::string>;

TEST_F(ManagerTest, PlayOnEmptyManagerReturnsAtOnceWithoutCallbacks) {
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_TRUE(host.log.empty());
}

// The refused play leaves the item waiting, with no draw, release or destroy logged; TearDown
// disposes of it later.
TEST_F(ManagerTest, PlayWithNullCallbackDrawsNothing) {
  ASSERT_EQ(Add(1, 3), 1);
  EXPECT_EQ(manager->Play(nullptr), 0);
  EXPECT_EQ(Events(), (Lines{"init 1"}));
}

// The draw comes before the start callback, and a finished item is ended only after the host has
// seen the step and answered CanContinue.
TEST_F(ManagerTest, SingleFrameAnimationRunsOnePassInContractOrder) {
  ASSERT_EQ(Add(9, 1), 1);
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_EQ(Events(true), (Lines{"init 9", "draw 9 1 @0", "start 9 1", "step", "continue",
                                 "end 9 1", "release 9", "destroy 9"}));
}

TEST_F(ManagerTest, FramesFollowElapsedTimeOnePerPass) {
  ASSERT_EQ(Add(1, 4, 30), 1);
  // A slow pass: the host spends 100 ms in the pass that drew frame 2.
  host.onStep = [&] {
    // The newest log line is then the pass's own "step", so the draw is looked up one place before
    // it. The 100 ms move the clock from 30 to 130, and the 1 ms sleep gives 131 for frame 3,
    // which was due at 60. Frame 4, due at 90, still waits for its own pass at 132.
    if (host.log.size() >= 2 && host.log[host.log.size() - 2] == "draw 1 2 @30") clock.Advance(100);
  };
  manager->Play(&host);
  // Frame 1 at once, frame 2 at 30 ms; then the animation is late and catches up one frame per
  // pass (each pass sleeps 1 ms).
  EXPECT_EQ(Events(), (Lines{"init 1", "draw 1 1 @0", "start 1 4", "draw 1 2 @30", "draw 1 3 @131",
                             "draw 1 4 @132", "end 1 4", "release 1", "destroy 1"}));
}

// With no interval to wait for, the 1 ms sleep of each pass sets the pace. Frames are still not
// merged into one pass.
TEST_F(ManagerTest, ZeroIntervalPlaysOneFramePerMillisecond) {
  ASSERT_EQ(Add(1, 3, 0), 1);
  manager->Play(&host);
  EXPECT_EQ(Events(), (Lines{"init 1", "draw 1 1 @0", "start 1 3", "draw 1 2 @1", "draw 1 3 @2",
                             "end 1 3", "release 1", "destroy 1"}));
}

// Items 1 and 2 both finish in the second pass. If taking out item 1 made the loop skip its
// neighbour, the end of item 2 would slip behind "draw 3 3 @2".
TEST_F(ManagerTest, NeighboursFinishingTogetherBothEndInThatPass) {
  ASSERT_EQ(Add(1, 2), 1);
  ASSERT_EQ(Add(2, 2), 1);
  ASSERT_EQ(Add(3, 3), 1);
  manager->Play(&host);
  EXPECT_EQ(
      Events(true),
      (Lines{"init 1",      "init 2",      "init 3",    "draw 1 1 @0", "start 1 2",   "draw 2 1 @0",
             "start 2 2",   "draw 3 1 @0", "start 3 3", "step",        "continue",    "draw 1 2 @1",
             "draw 2 2 @1", "draw 3 2 @1", "step",      "continue",    "end 1 2",     "release 1",
             "destroy 1",   "end 2 2",     "release 2", "destroy 2",   "draw 3 3 @2", "step",
             "continue",    "end 3 3",     "release 3", "destroy 3"}));
}

// A stop differs from a removal: every remaining item still gets its end callback, although only
// one of its five frames was drawn.
TEST_F(ManagerTest, StopInFirstPassEndsEveryItemAfterItsFirstFrame) {
  ASSERT_EQ(Add(1, 5), 1);
  ASSERT_EQ(Add(2, 5), 1);
  host.canContinue = [] { return 0; };
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_EQ(Events(),
            (Lines{"init 1", "init 2", "draw 1 1 @0", "start 1 5", "draw 2 1 @0", "start 2 5",
                   "end 1 5", "release 1", "destroy 1", "end 2 5", "release 2", "destroy 2"}));
}

// The keys 1, 7, 7, 2, 7 put matches side by side and in the last place, the two positions where
// erasing during a walk easily skips an element or runs past the end.
TEST_F(ManagerTest, RemoveByKeyTakesEveryMatchIncludingNeighboursAndTheLast) {
  ASSERT_EQ(Add(1, 5), 1);
  ASSERT_EQ(Add(7, 5), 1);
  ASSERT_EQ(Add(7, 5), 1);
  ASSERT_EQ(Add(2, 5), 1);
  ASSERT_EQ(Add(7, 5), 1);
  host.log.clear();
  EXPECT_EQ(manager->RemoveAnimation(7), 1);
  EXPECT_EQ(Events(),
            (Lines{"release 7", "destroy 7", "release 7", "destroy 7", "release 7", "destroy 7"}));
  // Nothing matches any more, and the result 0 tells the host so.
  EXPECT_EQ(manager->RemoveAnimation(7), 0);
  EXPECT_EQ(manager->RemoveAnimation(42), 0);
  host.log.clear();
  host.canContinue = [] { return 0; };
  manager->Play(&host);
  // The survivors kept their order.
  EXPECT_EQ(Events()[0], "draw 1 1 @0");
  // Index 1 holds "start 1 5", so the second survivor's draw is at index 2.
  EXPECT_EQ(Events()[2], "draw 2 1 @0");
}

// A removed item is released and destroyed without start or end callbacks. The later play finds an
// empty list and adds nothing to the three lines.
TEST_F(ManagerTest, RemovedBeforeFirstFrameIsReleasedWithoutDrawing) {
  ASSERT_EQ(Add(3, 5), 1);
  EXPECT_EQ(manager->RemoveAllAnimations(), 1);
  EXPECT_EQ(Events(), (Lines{"init 3", "release 3", "destroy 3"}));
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_EQ(Events().size(), 3u);
}

TEST_F(ManagerTest, HostMayAddAndRemoveFromStepAndContinue) {
  ASSERT_EQ(Add(1, 3), 1);
  int pass = 0;
  host.onStep = [&] {
    if (++pass == 1) {
      EXPECT_EQ(Add(2, 2), 1);  // starts in the next pass
    }
  };
  host.canContinue = [&] {
    // The counter rises once per step, so this holds for a single CanContinue call and the removal
    // runs once. Item 1 has then drawn frame 2 of 3, and item 2 plays on alone.
    if (pass == 2) {
      EXPECT_EQ(manager->RemoveAnimation(1), 1);  // no end callback for it
    }
    return 1;
  };
  manager->Play(&host);
  EXPECT_EQ(Events(), (Lines{"init 1", "draw 1 1 @0", "start 1 3", "init 2", "draw 1 2 @1",
                             "draw 2 1 @1", "start 2 2", "release 1", "destroy 1", "draw 2 2 @2",
                             "end 2 2", "release 2", "destroy 2"}));
}

// Hosts must cope with an end callback for a key that never had a start: item 2 joins during the
// step of the pass that stops.
TEST_F(ManagerTest, ItemAddedInAStoppingPassEndsWithoutBeingDrawn) {
  ASSERT_EQ(Add(1, 3), 1);
  host.onStep = [&] { Add(2, 3); };
  host.canContinue = [] { return 0; };
  manager->Play(&host);
  EXPECT_EQ(Events(), (Lines{"init 1", "draw 1 1 @0", "start 1 3", "init 2", "end 1 3", "release 1",
                             "destroy 1", "end 2 3", "release 2", "destroy 2"}));
}

TEST_F(ManagerTest, RemoveAllFromContinueEndsPlayAfterThePass) {
  ASSERT_EQ(Add(1, 9), 1);
  ASSERT_EQ(Add(2, 9), 1);
  // RemoveAllAnimations returns 1 here, so the host's answer is to continue. Play ends because the
  // list is empty, not because it was stopped, and the single step shows that no further pass ran.
  host.canContinue = [&] { return manager->RemoveAllAnimations(); };
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_EQ(host.steps, 1);
  EXPECT_EQ(Events(), (Lines{"init 1", "init 2", "draw 1 1 @0", "start 1 9", "draw 2 1 @0",
                             "start 2 9", "release 1", "destroy 1", "release 2", "destroy 2"}));
}

// Start and end callbacks run while the manager is working through its list, so adding, removing
// and a nested Play must all return 0 and change nothing.
TEST_F(ManagerTest, ListChangesFromStartAndEndAreRefused) {
  ASSERT_EQ(Add(1, 2), 1);
  ASSERT_EQ(Add(2, 1), 1);
  std::vector<int> results;
  auto tryChanges = [&](uint32_t) {
    results.push_back(Add(5, 1));
    results.push_back(manager->RemoveAnimation(1));
    results.push_back(manager->RemoveAnimation(2));
    results.push_back(manager->RemoveAllAnimations());
    results.push_back(manager->Play(&host));
  };
  host.onStart = [&](uint32_t key, uint32_t) { tryChanges(key); };
  host.onEnd = [&](uint32_t key, uint32_t) { tryChanges(key); };
  EXPECT_EQ(manager->Play(&host), 1);
  // Two starts and two ends make four callbacks with five attempts each, hence 20 zeros.
  EXPECT_EQ(results, std::vector<int>(20, 0));
  // Every item was drawn to its end and ended exactly once.
  EXPECT_EQ(Events(), (Lines{"init 1", "init 2", "draw 1 1 @0", "start 1 2", "draw 2 1 @0",
                             "start 2 1", "end 2 1", "release 2", "destroy 2", "draw 1 2 @1",
                             "end 1 2", "release 1", "destroy 1"}));
}

// Each play leaves the list empty, so a later round sees nothing of the earlier ones.
TEST_F(ManagerTest, ManagerIsReusableAfterPlay) {
  for (uint32_t round = 1; round <= 3; ++round) {
    ASSERT_EQ(Add(round, 2), 1);
    EXPECT_EQ(manager->Play(&host), 1);
  }
  EXPECT_EQ(Events().size(), 3u * 7u);  // init, two draws, start, end, release, destroy
  EXPECT_EQ(Events().back(), "destroy 3");
}

// Silent means without an end callback; the items are still released and destroyed. The pointer is
// also set to null, so TearDown cannot release the manager twice.
TEST_F(ManagerTest, ReleasingTheManagerDestroysWaitingItemsSilently) {
  ASSERT_EQ(Add(4, 5), 1);
  EXPECT_EQ(ReleaseAnimation(&manager), 1);
  EXPECT_EQ(manager, nullptr);
  EXPECT_EQ(Events(), (Lines{"init 4", "release 4", "destroy 4"}));
}

// The real factory and snapshots, with the fade.
class ManagerRefusalTest : public ::testing::Test {
 protected:
  void TearDown() override { ReleaseAnimation(&manager); }
  IUIAnimation* manager = GetAnimation();
  // Six pixels cover the ordinary 3 x 2 case only. The huge sizes must therefore be refused before
  // any pixel is read.
  uint32_t pixels[6] = {};
};

TEST_F(ManagerRefusalTest, RefusesBadTypesSizesAndPictures) {
  struct Case {
    const char* what;
    uint32_t type;
    int32_t width, height;
    bool nullPixels;
    int expected;
  };
  // The size limits need arithmetic wider than 32 bits: 65536 * 65536 is 2^32, which wraps to 0
  // and would pass as an empty picture, as would -65536 squared. 32768 * 16384 pixels of 4 bytes
  // are exactly 2^31 bytes, the first refused size. A null pixel pointer is accepted only when the
  // area is zero.
  const Case cases[] = {
      {"type 0", 0, 3, 2, false, 0},
      {"type 81", 81, 3, 2, false, 0},
      {"type negative as signed", 0xFFFFFFFFu, 3, 2, false, 0},
      {"negative width", 24, -3, 2, false, 0},
      {"negative height", 24, 3, -2, false, 0},
      {"both negative", 24, -65536, -65536, false, 0},
      {"product overflows 32 bits", 24, 65536, 65536, false, 0},
      {"copy of 2 GiB or more", 24, 32768, 16384, false, 0},
      {"null pixels with a size", 24, 3, 2, true, 0},
      {"empty picture without pixels", 24, 0, 5, true, 1},
      {"zero-sized picture", 24, 7, 0, false, 1},
      {"ordinary picture", 24, 3, 2, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AnimationParam param{1,      0,  0, c.width, c.height, c.nullPixels ? nullptr : pixels,
                         c.type, 30, 1};
    EXPECT_EQ(manager->AddAnimation(&param), c.expected);
  }
  EXPECT_EQ(manager->AddAnimation(nullptr), 0);
  // Only the three accepted cases may be in the list; a refused add leaves no item behind.
  EXPECT_EQ(static_cast<CAniEffect*>(manager)->ItemCount(), 3u);
}

// The fade's last frame restores the picture as it was when added, although the host zeroed its
// buffer before playing. The empty picture plays alongside it without pixels to touch, and both
// finish within the same ten passes.
TEST_F(ManagerRefusalTest, SnapshotIsTakenAtAddAndEmptyPicturesPlay) {
  FakeClock clock;
  AnimationParam empty{2, 0, 0, 0, 0, nullptr, 24, 1, 1};
  ASSERT_EQ(manager->AddAnimation(&empty), 1);
  uint32_t picture[2] = {0xFF112233u, 0x80445566u};
  AnimationParam fade{3, 0xDEAD, 0xBEEF, 2, 1, picture, 24, 1, 1};
  ASSERT_EQ(manager->AddAnimation(&fade), 1);
  picture[0] = picture[1] = 0;  // the host's buffer changes; the snapshot does not
  RecordingHost host;
  EXPECT_EQ(manager->Play(&host), 1);
  EXPECT_EQ(picture[0], 0xFF112233u);
  EXPECT_EQ(picture[1], 0x80445566u);
  EXPECT_EQ(host.steps, 10);
}

// Another implementation of the interface, with a return value of 7 that no manager gives, so a
// call that reaches it is easy to recognise.
class ForeignAnimation : public IUIAnimation {
 public:
  int AddAnimation(const AnimationParam*) override { return 7; }
  int RemoveAnimation(uint32_t) override { return 7; }
  int RemoveAllAnimations() override { return 7; }
  int Play(IAnimationCallback*) override { return 7; }
};

TEST(ReleaseAnimation, ClearsThePointerAndDestroysOnlyManagers) {
  IUIAnimation* none = nullptr;
  EXPECT_EQ(ReleaseAnimation(&none), 1);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(ReleaseAnimation(nullptr), 1);

  // This object lives on the stack, so deleting it would be an error. ReleaseAnimation must clear
  // the caller's pointer but leave an object that is not a manager alone.
  ForeignAnimation foreign;
  IUIAnimation* pointer = &foreign;
  EXPECT_EQ(ReleaseAnimation(&pointer), 1);
  EXPECT_EQ(pointer, nullptr);
  EXPECT_EQ(foreign.Play(nullptr), 7);  // still alive

  IUIAnimation* first = GetAnimation();
  IUIAnimation* second = GetAnimation();
  EXPECT_NE(first, second);
  EXPECT_TRUE(CAniEffect::IsManager(first));
  EXPECT_FALSE(CAniEffect::IsManager(&foreign));
  EXPECT_EQ(ReleaseAnimation(&first), 1);
  EXPECT_EQ(first, nullptr);
  ReleaseAnimation(&second);
}

}  // namespace
