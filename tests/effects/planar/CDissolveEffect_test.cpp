// The dissolve's choice of pixels: exactly the rule of random pairs at the usual sizes, and a
// bounded number of draws per frame, after which each pick goes on from the drawn pixel to the
// next one not yet changed, identically in the plain and the fast path.
#include "effects/planar/CDissolveEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/CpuFeatures.h"
#include "raster/FastPath.h"
#include "support/PictureDifference.h"
#include "support/TestSupport.h"

using namespace testing_support;

namespace {

constexpr uint32_t kSeconds = 1766400000u;

// The dissolve with a bound of draws per frame set by the test.
class BoundedDissolve : public CDissolveEffect {
 public:
  explicit BoundedDissolve(int64_t bound) : bound(bound) {}
  int Init(const AnimationItem& item) override {
    const int result = CDissolveEffect::Init(item);
    if (bound >= 0) mostDrawsPerFrame = bound;
    return result;
  }

 private:
  int64_t bound;
};

// Every frame of a dissolve of a picture whose pixels are all nonzero (bound < 0: the
// effect's own bound).
std::vector<Picture> PlayDissolve(int32_t width, int32_t height, int show, int64_t bound,
                                  bool fast) {
  const ScopedFastPaths paths(fast);
  FakeClock clock(kSeconds);
  Picture snapshot = CodedPicture(width, height);
  GuardedBuffer target(snapshot.size());
  std::copy(snapshot.begin(), snapshot.end(), target.data());
  AnimationItem item{};
  item.param = AnimationParam{1, 0, 0, width, height, target.data(), 42, 1, show};
  item.snapshot = snapshot.data();
  BoundedDissolve effect(bound);
  effect.Init(item);
  std::vector<Picture> frames;
  while (!item.finished && frames.size() < 8) {
    ++item.frame;
    effect.DrawFrame(item);
    frames.push_back(target.Contents());
    EXPECT_TRUE(target.GuardsIntact()) << "frame " << item.frame;
  }
  effect.Release();
  return frames;
}

// The frames of the rule itself: pairs drawn one after another by the library's generator,
// seeded from the clock, until each frame has its share of new pixels.
std::vector<Picture> RuleFrames(int32_t width, int32_t height, int show) {
  const Picture picture = CodedPicture(width, height);
  const int32_t count = width * height, share = count / 8;
  uint32_t state = kSeconds;
  const auto draw = [&state] {
    state = state * 214013u + 2531011u;
    return static_cast<int32_t>((state >> 16) & 0x7FFF);
  };
  std::vector<bool> marked(static_cast<size_t>(count), false);
  Picture shown = show ? Picture(picture.size(), 0) : picture;
  std::vector<Picture> frames;
  for (int frame = 1; frame <= 7; ++frame) {
    for (int32_t picked = 0; picked < share;) {
      const int32_t first = draw();
      const int32_t i = (first * draw()) % count;
      if (marked[static_cast<size_t>(i)]) continue;
      marked[static_cast<size_t>(i)] = true;
      shown[static_cast<size_t>(i)] =
          show ? picture[static_cast<size_t>(i)] : picture[static_cast<size_t>(i)] & 0x00FFFFFFu;
      ++picked;
    }
    frames.push_back(shown);
  }
  frames.push_back(show ? picture : Picture(picture.size(), 0));
  return frames;
}

// The pixels of a frame that the dissolve has changed: shown coming in, hidden going out.
size_t ChangedPixels(const Picture& frame, int show) {
  size_t changed = 0;
  for (uint32_t pixel : frame) changed += show ? pixel != 0 : (pixel >> 24) == 0;
  return changed;
}

TEST(CDissolveEffect, FollowsTheRuleOfRandomPairsExactly) {
  for (auto [width, height] : {std::pair<int32_t, int32_t>{200, 150}, {33, 1}, {64, 64}}) {
    for (int show : {1, 0}) {
      for (bool fast : {false, true}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) +
                     (show ? ", coming in" : ", going out") + (fast ? ", fast" : ", plain"));
        const std::vector<Picture> frames = PlayDissolve(width, height, show, -1, fast);
        const std::vector<Picture> expected = RuleFrames(width, height, show);
        ASSERT_EQ(frames.size(), expected.size());
        for (size_t i = 0; i < frames.size(); ++i) {
          ASSERT_EQ(FirstDifference(frames[i], expected[i], width), "") << "frame " << i + 1;
        }
      }
    }
  }
}

// Bounds of no draws at all (every pick goes on from its drawn pixel), of a few and of a
// hundred: each frame still changes its share of distinct pixels, the fast path (with and
// without AVX2) the same ones as the plain path.
TEST(CDissolveEffect, PicksGoOnToTheNextFreePixelOnceTheFrameDrewItsBound) {
  for (int64_t bound : {0, 3, 100}) {
    for (auto [width, height] : {std::pair<int32_t, int32_t>{5, 7}, {64, 33}, {37, 41}}) {
      for (int show : {1, 0}) {
        SCOPED_TRACE("bound " + std::to_string(bound) + ", " + std::to_string(width) + " x " +
                     std::to_string(height) + (show ? ", coming in" : ", going out"));
        const std::vector<Picture> plain = PlayDissolve(width, height, show, bound, false);
        ASSERT_EQ(plain.size(), 8u);
        const size_t share = static_cast<size_t>(width * height / 8);
        for (size_t frame = 1; frame <= 7; ++frame) {
          EXPECT_EQ(ChangedPixels(plain[frame - 1], show), frame * share) << "frame " << frame;
        }
        for (bool avx2 : {true, false}) {
          const ScopedAvx2 vectors(avx2);
          const std::vector<Picture> fast = PlayDissolve(width, height, show, bound, true);
          ASSERT_EQ(fast.size(), plain.size());
          for (size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(FirstDifference(fast[i], plain[i], width), "")
                << "frame " << i + 1 << (avx2 ? "" : ", SSE2");
          }
        }
      }
    }
  }
}

}  // namespace
