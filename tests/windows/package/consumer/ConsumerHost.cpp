// Plays one cube (type 30) coming in and checks what a host sees: the cube's 13 frames, each
// different from the one before, the last one the picture. Prints what it saw; exits with 0
// when it is so.
#include <cstdio>
#include <vector>

#include "UIAnimation.h"

namespace {

constexpr int kWidth = 48, kHeight = 32;
constexpr int kCubeFrames = 13;

class FrameCounter : public IAnimationCallback {
 public:
  explicit FrameCounter(const std::vector<uint32_t>& buffer) : buffer(buffer) {}
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {
    if (frames == 0 || buffer != last) {
      last = buffer;
      ++frames;
    }
  }
  int CanContinue() override { return 1; }
  int frames = 0;

 private:
  const std::vector<uint32_t>& buffer;
  std::vector<uint32_t> last;
};

}  // namespace

int main() {
  std::vector<uint32_t> picture(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) picture[i] = 0xFF000000u | (i * 2654435761u >> 8);
  std::vector<uint32_t> buffer = picture;

  IUIAnimation* manager = GetAnimation();
  if (!manager) return std::puts("GetAnimation gave no manager"), 1;
  AnimationParam param = {};
  param.key = 1;
  param.width = kWidth;
  param.height = kHeight;
  param.pixels = buffer.data();
  param.type = 30;
  param.interval = 1;
  param.show = 1;
  FrameCounter counter(buffer);
  const bool played = manager->AddAnimation(&param) == 1 && manager->Play(&counter) == 1;
  ReleaseAnimation(&manager);

  const bool ends_on_picture = buffer == picture;
  std::printf("%d-bit host: %d distinct frames, the last %s the picture\n",
              static_cast<int>(sizeof(void*) * 8), counter.frames,
              ends_on_picture ? "is" : "is not");
  return played && counter.frames == kCubeFrames && ends_on_picture ? 0 : 1;
}
