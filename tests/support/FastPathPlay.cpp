/*
 * Plays animations with the fast paths on or off so that the resulting pixels can be compared. One
 * function runs two whole plays through PlayAnimation and compares them itself. The other drives
 * an effect by hand through Init, DrawFrame and Release on a guarded target that it alters between
 * frames, and leaves the comparison to its caller.
 */
#include "support/FastPathPlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "frame/Animation.h"
#include "frame/Factory.h"
#include "raster/FastPath.h"
#include "support/PictureDifference.h"

namespace testing_support {

void ExpectFastPlayMatchesPlain(uint32_t type, int32_t width, int32_t height, int show,
                                const Picture& picture) {
  SCOPED_TRACE(testing::Message() << "type " << type << ", " << width << " x " << height
                                  << (show ? ", coming in" : ", going out"));
  PlayedAnimation plain, fast;
  {
    ScopedFastPaths paths(false);
    plain = PlayAnimation(type, width, height, show, picture);
  }
  {
    ScopedFastPaths paths(true);
    fast = PlayAnimation(type, width, height, show, picture);
  }
  ASSERT_TRUE(plain.added && fast.added);
  EXPECT_TRUE(plain.guardsIntact && fast.guardsIntact);
  EXPECT_EQ(FirstDifference(fast.afterAdd, plain.afterAdd, width), "") << "after AddAnimation";
  // Fatal, because the loop below indexes both lists by the plain play's frame count.
  ASSERT_EQ(fast.frames.size(), plain.frames.size());
  for (size_t i = 0; i < plain.frames.size(); ++i) {
    ASSERT_EQ(FirstDifference(fast.frames[i], plain.frames[i], width), "") << "frame " << i + 1;
  }
}

ScribbledPlay PlayScribbled(uint32_t type, int32_t width, int32_t height, int show, bool fast) {
  const ScopedFastPaths paths(fast);
  FakeClock clock;
  const Picture picture = VariedPicture(width, height);
  Picture snapshot = picture;
  GuardedBuffer target(picture.size());
  std::copy(picture.begin(), picture.end(), target.data());
  const auto scribble = [&](uint32_t round) {
    // The round shifts both the start and the mask: round 7 starts at 7 % 5 = 2 and changes pixels
    // 2, 9, 16 and so on.
    for (size_t i = round % 5; i < target.size(); i += 7) target.data()[i] ^= 0x5A00A5FFu + round;
  };
  AnimationItem item{};
  item.param = AnimationParam{1, 0, 0, width, height, target.data(), type, 1, show};
  item.snapshot = snapshot.data();
  std::unique_ptr<CAnimation> effect(CreateAnimation(type));
  effect->Init(item);
  scribble(0);
  ScribbledPlay played;
  while (!item.finished && played.frames.size() < kMaxPlayedFrames) {
    ++item.frame;
    effect->DrawFrame(item);
    // Saved before the scribble, so a recorded frame holds altered pixels only where the effect
    // left or reused them.
    played.frames.push_back(target.Contents());
    played.guardsIntact = played.guardsIntact && target.GuardsIntact();
    scribble(item.frame);
  }
  effect->Release();
  return played;
}

}  // namespace testing_support
