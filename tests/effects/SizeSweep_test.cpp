// The size sweep: every effect type, in both directions, on the picture sizes that hosts hand
// over without thinking, the awkward ones above all: empty, one pixel wide or high, a few
// pixels, long thin lines, and the sizes where a tenth, a twentieth or a stripe rule changes.
// Every animation must end by itself, draw every frame inside its buffers, write no field of
// its record but `finished`, leave the snapshot alone, and take the number of frames that its
// effect promises for that size (ExpectedFrameCount).
//
// The effects are driven directly, as the manager drives them (Init on a copy of the record,
// DrawFrame for frame 1, 2, 3 ... until finished, Release, delete), with the target fenced by
// guard bands checked after every frame and the snapshot allocated to its exact size, so
// that the sanitizers see any read past it. A smaller set of sizes goes through the real
// manager, every type of a size in one Play.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/Animation.h"
#include "frame/Factory.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

// An animation still running after this many frames is taken as one that never ends.
constexpr int32_t kMaxFrames = 2000;
// The water wave draws its warm-up steps in Init; every other effect leaves the target alone
// until its first frame.
constexpr uint32_t kDrawsInInit = 73;

// ---------------------------------------------------------------------------------------
// Frame counts

// The frames an animation takes: exactly `frames` when `exact`, else from `fewest` to `frames`
// (the animation ends where its damping curve settles).
struct ExpectedFrames {
  int32_t frames;
  bool exact;
  int32_t fewest;
};

// A tenth of the extent moved or swept per frame: one frame more when the extent is not a
// multiple of 10 (the short remainder).
int32_t TenthFrames(int32_t extent, int32_t whenMultiple) {
  return extent % 10 == 0 ? whenMultiple : whenMultiple + 1;
}

// The most frames of an animation timed by a damping curve that starts at `start` pixels. The
// curve time advances by pi/12 a frame and both curves stay within start e^(-0.9 t): once that
// is below one pixel, the swing truncates to 0 on this frame and the next (the inertia slide
// ends) and the damped slide's own test stops it. That happens on frame j (from 0) with
// j = floor(ln(start) / (0.9 pi/12)) + 1 at the latest; one frame more is allowed for the
// single-precision rounding of the curve times.
int32_t CurveFramesAtMost(double start) {
  const double perFrame = 0.9 * 3.14159265358979 / 12.0;
  const int32_t settled = start < 1.0 ? 0 : static_cast<int32_t>(std::log(start) / perFrame) + 1;
  return settled + 2;
}

// Extent along the motion (or across the stripes) of the types whose timing depends on one:
// column-wise types use the width, row-wise ones the height.
int32_t Extent(bool alongWidth, int32_t width, int32_t height) {
  return alongWidth ? width : height;
}

// The frame count of an animation of `type` on a width x height picture. For the tiny pictures
// that the general rules leave open, the counts are the effects' own choices: a band slide
// less than 10 pixels across is one band and keeps the slide's timing; even blinds with an
// extent below 10 have stripes of one line (one frame); a mosaic below 10 pixels both ways has
// tiles of one pixel, and an empty side one empty tile; the stack takes 30 frames whatever its
// strips (none below 10 lines, the first 11 only when there would be 12 or more); the blur
// takes 10 frames however small the picture; the damped slide ends by its curve even where an
// offset falls below 0.
ExpectedFrames ExpectedFrameCount(uint32_t type, int show, int32_t width, int32_t height) {
  const auto exactly = [](int32_t frames) { return ExpectedFrames{frames, true, frames}; };
  if (type >= 1 && type <= 4) return exactly(25);  // flip
  if (type == 5) {                                 // mosaic: one frame per tile
    const int32_t tile = std::max(std::max(width, height) / 10, 1);
    const auto tilesAlong = [tile](int32_t side) {
      return std::max(side / tile + (side % tile != 0 ? 1 : 0), 1);  // an empty side: one tile
    };
    return exactly(tilesAlong(width) * tilesAlong(height));
  }
  if (type >= 6 && type <= 9) return exactly(TenthFrames(Extent(type <= 7, width, height), 11));
  if (type == 10 || type == 11) {  // band slide: timed like the slide, however many bands
    return exactly(TenthFrames(Extent(type == 10, width, height), 11));
  }
  if (type == 12 || type == 13) {  // blinds: one frame per line of a stripe of 1 to 20 lines
    const int32_t extent = Extent(type == 13, width, height);
    return exactly(std::max(std::min(extent / 10, 20), 1));
  }
  if (type == 14 || type == 15) {  // uneven blinds: one frame per stripe
    return exactly(Extent(type == 15, width, height) < 210 ? 10 : 20);
  }
  if (type >= 16 && type <= 19) return exactly(TenthFrames(Extent(type <= 17, width, height), 10));
  if (type >= 20 && type <= 23) {  // inertia slide
    const int32_t extent = Extent(type <= 21, width, height);
    const int32_t entry = TenthFrames(extent, 11);
    if (!show) return exactly(entry);
    const int32_t step = extent / 10;
    // Without a step the swing has nothing to swing: it ends on its first frame.
    if (step == 0) return exactly(entry + 1);
    return {entry + CurveFramesAtMost(step), false, entry + 1};
  }
  if (type == 24) return exactly(10);                // fade
  if (type == 25 || type == 26) return exactly(10);  // zoom, shrink
  if (type == 27) return exactly(12);                // swing
  if (type == 28) return exactly(11);                // funnel
  if (type == 29) return exactly(25);                // noise
  if (type >= 30 && type <= 33) return exactly(13);  // cube
  if (type >= 34 && type <= 37) {                    // soft wipe
    return exactly(TenthFrames(Extent(type <= 35, width, height), 10));
  }
  if (type >= 38 && type <= 41) return exactly(11);  // push
  if (type == 42) return exactly(8);                 // dissolve
  if (type == 43) return exactly(11);                // curtain
  if (type >= 44 && type <= 47) return exactly(17);  // prism
  if (type >= 48 && type <= 51) return exactly(13);  // inside cube
  if (type >= 52 && type <= 55) return exactly(12);  // spatial motion
  if (type == 56) return exactly(24);                // patch flip
  if (type >= 57 && type <= 60) return exactly(25);  // spatial rotate
  if (type == 61) return exactly(12);                // door
  if (type == 62) return exactly(show ? 10 : 11);    // whirlpool
  if (type == 63) return exactly(6);                 // scatter
  if (type >= 64 && type <= 71) {                    // damped slide
    // An empty picture starts below one pixel and ends on its first frame.
    if (width == 0 || height == 0) return exactly(1);
    return {CurveFramesAtMost(std::sqrt(static_cast<double>(width) * height)), false, 1};
  }
  if (type == 72) return exactly(10);                // blur
  if (type == 73) return exactly(51);                // water wave
  if (type == 74) return exactly(4);                 // zoom blur
  if (type == 75 || type == 76) return exactly(12);  // fold
  return exactly(30);                                // stack, 77 to 80
}

// The frame counts stated for the worked sizes, checked against the rule above so that the
// rule itself is held to them.
TEST(SizeSweepExpectedFrames, AgreesWithTheWorkedSizes) {
  struct Case {
    uint32_t type;
    int show;
    int32_t width, height;
    int32_t frames;
  };
  const Case cases[] = {
      {5, 1, 800, 600, 80}, {5, 0, 600, 800, 80}, {5, 1, 1000, 100, 10}, {5, 1, 805, 805, 121},
      {5, 1, 100, 40, 40},  {6, 1, 800, 5, 11},   {7, 0, 805, 5, 12},    {10, 1, 100, 605, 11},
      {12, 1, 10, 100, 10}, {12, 1, 10, 205, 20}, {13, 0, 250, 3, 20},   {14, 1, 10, 209, 10},
      {14, 1, 10, 210, 20}, {15, 0, 211, 10, 20}, {16, 1, 805, 3, 11},   {17, 1, 800, 3, 10},
      {20, 0, 800, 5, 11},  {20, 1, 5, 5, 13},    {22, 0, 5, 5, 12},     {62, 0, 100, 40, 11},
      {62, 1, 100, 40, 10}, {64, 1, 0, 7, 1},     {73, 1, 100, 40, 51},  {77, 1, 5, 5, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + (c.show ? " in " : " out ") +
                 std::to_string(c.width) + " x " + std::to_string(c.height));
    const ExpectedFrames expected = ExpectedFrameCount(c.type, c.show, c.width, c.height);
    EXPECT_TRUE(expected.exact);
    EXPECT_EQ(expected.frames, c.frames);
  }
  // The curve-timed cases: the bounds hold the frame counts worked out for them (24 for an
  // 800-column inertia slide coming in, 24 for a 400 x 400 and 27 for an 800 x 600 damped
  // slide) with little to spare.
  const ExpectedFrames inertia = ExpectedFrameCount(20, 1, 800, 5);
  EXPECT_FALSE(inertia.exact);
  EXPECT_GE(inertia.frames, 24);
  EXPECT_LE(inertia.frames, 24 + 8);
  EXPECT_GE(ExpectedFrameCount(64, 1, 400, 400).frames, 24);
  EXPECT_LE(ExpectedFrameCount(64, 1, 400, 400).frames, 24 + 4);
  EXPECT_GE(ExpectedFrameCount(71, 0, 800, 600).frames, 27);
  EXPECT_LE(ExpectedFrameCount(71, 0, 800, 600).frames, 27 + 4);
}

// ---------------------------------------------------------------------------------------
// Sizes

struct Size {
  int32_t width, height;
  int32_t largeIndex = -1;  // the large pictures, from 0: each is played in one direction a type
  bool operator<(const Size& other) const {
    return std::make_pair(width, height) < std::make_pair(other.width, other.height);
  }
};

std::string Describe(uint32_t type, int show, Size size) {
  return "type " + std::to_string(type) + (show ? " in, " : " out, ") + std::to_string(size.width) +
         " x " + std::to_string(size.height);
}

// Every width and height from 0 to 24; the lines 1 x N and N x 1 up to 300; the sizes where
// the effects' tenths and stripe rules turn, as widths and as heights beside a short side (7,
// below a tenth's threshold) and a modest one (40); and, last, the large worked pictures.
std::vector<Size> SweepSizes() {
  std::set<Size> sizes;
  for (int32_t width = 0; width <= 24; ++width) {
    for (int32_t height = 0; height <= 24; ++height) sizes.insert({width, height});
  }
  for (int32_t n = 1; n <= 300; ++n) {
    sizes.insert({1, n});
    sizes.insert({n, 1});
  }
  for (int32_t turning : {99, 100, 101, 205, 209, 210, 211, 605, 805}) {
    for (int32_t side : {7, 40}) {
      sizes.insert({turning, side});
      sizes.insert({side, turning});
    }
  }
  sizes.insert({100, 40});
  std::vector<Size> sweep(sizes.begin(), sizes.end());
  int32_t largeIndex = 0;
  for (Size large : {Size{1000, 100}, Size{800, 300}, Size{400, 400}, Size{800, 600}}) {
    large.largeIndex = largeIndex++;
    sweep.push_back(large);
  }
  return sweep;
}

// A large picture costs as much as all the small ones together: each type plays it in one
// direction, alternating from picture to picture, so that every type meets every large picture
// and both directions meet large pictures.
bool PlaysSize(uint32_t type, int show, const Size& size) {
  return size.largeIndex < 0 || static_cast<int>((type + size.largeIndex) % 2) == (show ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Driving one effect directly

size_t PixelCount(Size size) {
  return static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
}

// Empty when an animation that ended after `frames` frames took the expected number.
std::string FrameCountFault(const ExpectedFrames& expected, int32_t frames) {
  if (frames >= expected.fewest && frames <= expected.frames) return {};
  return "ended after " + std::to_string(frames) + " frames, expected " +
         (expected.exact ? "" : std::to_string(expected.fewest) + " to ") +
         std::to_string(expected.frames);
}

// The record fields that the effect must not write, as bytes.
struct RecordImage {
  explicit RecordImage(const AnimationItem& item)
      : param(item.param), snapshot(item.snapshot), frame(item.frame), effect(item.effect) {}
  bool operator==(const RecordImage& other) const {
    return std::memcmp(&param, &other.param, sizeof param) == 0 && snapshot == other.snapshot &&
           frame == other.frame && effect == other.effect;
  }
  AnimationParam param;
  uint32_t* snapshot;
  uint32_t frame;
  IAnimation* effect;
};

// What went wrong in one animation; empty when it kept its contract.
std::string PlayDirectly(uint32_t type, int show, Size size, const Picture& picture) {
  const size_t count = PixelCount(size);
  GuardedBuffer target(count);
  std::copy(picture.begin(), picture.end(), target.data());
  // Exactly as large as the picture: a read past it is a sanitizer report.
  std::unique_ptr<uint32_t[]> snapshot(new uint32_t[count]);
  std::copy(picture.begin(), picture.end(), snapshot.get());

  CAnimation* effect = CreateAnimation(type);
  if (!effect) return "the factory made no effect";
  AnimationItem added{};
  added.param =
      AnimationParam{7, 0x1111, 0x2222, size.width, size.height, target.data(), type, 1, show};
  added.snapshot = snapshot.get();
  added.effect = effect;
  effect->Init(added);
  // The manager stores a copy; the record Init saw is gone.
  AnimationItem item = added;
  std::memset(static_cast<void*>(&added), 0xA5, sizeof added);

  std::string fault;
  if (!target.GuardsIntact()) {
    fault = "Init wrote into the target's guard bands";
  } else if (type != kDrawsInInit && !std::equal(picture.begin(), picture.end(), target.data())) {
    fault = "Init changed the target";
  }
  int32_t frame = 0;
  while (fault.empty() && frame < kMaxFrames && !item.finished) {
    ++frame;
    item.frame = static_cast<uint32_t>(frame);
    const RecordImage before(item);
    effect->DrawFrame(item);
    if (!target.GuardsIntact()) {
      fault = "frame " + std::to_string(frame) + " wrote into the target's guard bands";
      break;
    }
    if (!(RecordImage(item) == before)) {
      fault = "frame " + std::to_string(frame) + " wrote a record field other than finished";
      break;
    }
  }
  effect->Release();
  delete effect;
  if (!fault.empty()) return fault;
  if (!item.finished) return "did not end within " + std::to_string(kMaxFrames) + " frames";
  if (!std::equal(picture.begin(), picture.end(), snapshot.get())) return "changed the snapshot";

  return FrameCountFault(ExpectedFrameCount(type, show, size.width, size.height), frame);
}

// Reports the first few faults of a sweep one by one and the rest as a count.
class FaultList {
 public:
  void Add(const std::string& what) {
    if (++count <= kShown) ADD_FAILURE() << what;
  }
  ~FaultList() {
    if (count > kShown) ADD_FAILURE() << count - kShown << " more faults of this kind";
  }

 private:
  static constexpr int kShown = 12;
  int count = 0;
};

using TypeAndShow = std::tuple<uint32_t, int>;

std::string TypeName(const ::testing::TestParamInfo<TypeAndShow>& info) {
  return "Type" + std::to_string(std::get<0>(info.param)) +
         (std::get<1>(info.param) ? "In" : "Out");
}

class SizeSweepEffect : public ::testing::TestWithParam<TypeAndShow> {
 protected:
  // The water wave pauses in Init, and the random effects seed from the calendar: both come
  // from this clock.
  FakeClock clock;
};

TEST_P(SizeSweepEffect, EndsInsideItsBuffersWithItsFrameCount) {
  const uint32_t type = std::get<0>(GetParam());
  const int show = std::get<1>(GetParam());
  if (!FindEffectClass(type)->create) GTEST_SKIP() << "class not available yet";
  static const std::vector<Size> sizes = SweepSizes();
  FaultList faults;
  for (const Size& size : sizes) {
    if (!PlaysSize(type, show, size)) continue;
    const std::string fault =
        PlayDirectly(type, show, size, VariedPicture(size.width, size.height));
    if (!fault.empty()) faults.Add(Describe(type, show, size) + ": " + fault);
  }
}

INSTANTIATE_TEST_SUITE_P(SizeSweep, SizeSweepEffect,
                         ::testing::Combine(::testing::Range(kFirstType, kLastType + 1),
                                            ::testing::Values(1, 0)),
                         TypeName);

// ---------------------------------------------------------------------------------------
// Through the manager

// A host that plays every type of one size at once: the frames of all animations advance one
// per pass, so an animation that ends in pass n took n frames.
class SweepHost : public IAnimationCallback {
 public:
  void OnAnimationStart(uint32_t, uint32_t) override { ++starts; }
  void OnAnimationEnd(uint32_t key, uint32_t) override { endPass[key] = passes; }
  void OnAnimationStep() override {
    ++passes;
    for (size_t key = 0; key < targets.size(); ++key) {
      if (targets[key] && !targets[key]->GuardsIntact() && !firstBadPass[key]) {
        firstBadPass[key] = passes;
      }
    }
  }
  int CanContinue() override { return passes < kMaxFrames ? 1 : 0; }

  std::vector<GuardedBuffer*> targets;  // by key; null where nothing was added
  std::vector<int32_t> endPass;         // 0: never ended
  std::vector<int32_t> firstBadPass;    // 0: the guards held
  int32_t passes = 0;
  int32_t starts = 0;
};

uint32_t KeyOf(uint32_t type, int show) {
  return type * 2 + (show ? 1 : 0);
}

class SizeSweepManager : public ::testing::TestWithParam<Size> {
 protected:
  FakeClock clock;
};

TEST_P(SizeSweepManager, PlaysEveryTypeToItsFrameCountInOnePlay) {
  const Size size = GetParam();
  const Picture picture = VariedPicture(size.width, size.height);
  const size_t keys = KeyOf(kLastType, 1) + 1;
  std::vector<std::unique_ptr<GuardedBuffer>> buffers(keys);
  SweepHost host;
  host.targets.assign(keys, nullptr);
  host.endPass.assign(keys, 0);
  host.firstBadPass.assign(keys, 0);

  IUIAnimation* manager = GetAnimation();
  ASSERT_NE(manager, nullptr);
  int32_t added = 0;
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    if (!FindEffectClass(type)->create) continue;
    for (int show : {1, 0}) {
      const uint32_t key = KeyOf(type, show);
      buffers[key] = std::make_unique<GuardedBuffer>(PixelCount(size));
      std::copy(picture.begin(), picture.end(), buffers[key]->data());
      AnimationParam param{key, 0, 0, size.width, size.height, buffers[key]->data(), type, 1, show};
      ASSERT_EQ(manager->AddAnimation(&param), 1) << Describe(type, show, size);
      host.targets[key] = buffers[key].get();
      ++added;
    }
  }
  if (added == 0) {
    ReleaseAnimation(&manager);
    GTEST_SKIP() << "no class available yet";
  }
  EXPECT_EQ(manager->Play(&host), 1);
  ReleaseAnimation(&manager);
  EXPECT_EQ(host.starts, added);

  FaultList faults;
  for (uint32_t type = kFirstType; type <= kLastType; ++type) {
    for (int show : {1, 0}) {
      const uint32_t key = KeyOf(type, show);
      if (!host.targets[key]) continue;
      const std::string what = Describe(type, show, size) + " through the manager: ";
      const int32_t frames = host.endPass[key];
      if (host.firstBadPass[key]) {
        faults.Add(what + "frame " + std::to_string(host.firstBadPass[key]) +
                   " wrote into the target's guard bands");
      } else if (frames == 0 || frames >= kMaxFrames) {
        faults.Add(what + "did not end within " + std::to_string(kMaxFrames) + " frames");
      } else {
        const std::string fault =
            FrameCountFault(ExpectedFrameCount(type, show, size.width, size.height), frames);
        if (!fault.empty()) faults.Add(what + fault);
      }
    }
  }
}

// Empty, single pixels, lines, sizes on either side of a tenth, and the contract's size.
INSTANTIATE_TEST_SUITE_P(SizeSweep, SizeSweepManager,
                         ::testing::Values(Size{0, 0}, Size{0, 7}, Size{7, 0}, Size{1, 1},
                                           Size{1, 300}, Size{300, 1}, Size{3, 5}, Size{9, 9},
                                           Size{10, 10}, Size{19, 11}, Size{24, 24}, Size{101, 7},
                                           Size{7, 211}, Size{100, 40}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                           return "W" + std::to_string(info.param.width) + "H" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
