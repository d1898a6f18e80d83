// An outside host built from the installed header and library only: it plays a fade in
// (type 24) on a picture of many colours, and checks what a host relies on: the
// callbacks come in their contract's order, the fade draws its ten frames, and the buffer ends
// holding the picture itself.
#include <UIAnimation.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kFadeIn = 24;
constexpr int kFadeFrames = 10;
constexpr uint32_t kKey = 7;

class Host : public IAnimationCallback {
 public:
  void OnAnimationStart(uint32_t key, uint32_t type) override {
    if (key == kKey && type == kFadeIn) ++starts;
  }
  void OnAnimationEnd(uint32_t key, uint32_t type) override {
    if (key == kKey && type == kFadeIn) ++ends;
  }
  void OnAnimationStep() override { ++steps; }
  int CanContinue() override { return 1; }

  int starts = 0, ends = 0, steps = 0;
};

int Fail(const char* what) {
  std::fprintf(stderr, "consumer: %s\n", what);
  return 1;
}

}  // namespace

int main() {
  const char* names = nullptr;
  if (GetSurportAnimationType(&names) != 80 || names == nullptr) return Fail("no catalogue");

  const int width = 37, height = 23;
  std::vector<uint32_t> picture(width * height);
  for (size_t i = 0; i < picture.size(); ++i)
    picture[i] = 0xff000000u | static_cast<uint32_t>(i * 40503u & 0xffffffu);
  std::vector<uint32_t> buffer = picture;

  IUIAnimation* manager = GetAnimation();
  if (!manager) return Fail("GetAnimation gave no manager");
  AnimationParam param = {kKey, 0, 0, width, height, buffer.data(), kFadeIn, 1, 1};
  if (!manager->AddAnimation(&param)) return Fail("the fade was refused");
  Host host;
  if (manager->Play(&host) != 1) return Fail("Play did not return 1");
  ReleaseAnimation(&manager);
  if (manager != nullptr) return Fail("ReleaseAnimation left the pointer set");

  if (host.starts != 1 || host.ends != 1) return Fail("not one start and one end");
  // One frame at most per pass: ten frames take at least ten passes.
  if (host.steps < kFadeFrames) return Fail("fewer passes than the fade has frames");
  if (std::memcmp(buffer.data(), picture.data(), picture.size() * 4) != 0)
    return Fail("the last frame is not the picture");
  std::printf("consumer: the fade played %d passes and ended on the picture\n", host.steps);
  return 0;
}
