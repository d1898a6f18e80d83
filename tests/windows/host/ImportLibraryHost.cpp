// A host linked with the import library (libUIAnimation.dll.a) instead of loading the DLL
// itself: the three names resolve at load time and work.
#include <cstdio>
#include <vector>

#include "UIAnimation.h"

namespace {

class CountingCallback final : public IAnimationCallback {
 public:
  void OnAnimationStart(uint32_t, uint32_t) override { ++starts; }
  void OnAnimationEnd(uint32_t, uint32_t) override { ++ends; }
  void OnAnimationStep() override { ++steps; }
  int CanContinue() override { return 1; }
  int starts = 0, ends = 0, steps = 0;
};

}  // namespace

int main() {
  const char* catalogue = nullptr;
  const bool listed = GetSurportAnimationType(&catalogue) == 80 && catalogue != nullptr;

  IUIAnimation* manager = GetAnimation();
  bool played = false;
  if (manager) {
    std::vector<uint32_t> pixels(5 * 3, 0xFF336699u);
    const AnimationParam param = {1, 0, 0, 5, 3, pixels.data(), 24, 1, 0};
    CountingCallback callback;
    played = manager->AddAnimation(&param) == 1 && manager->Play(&callback) == 1 &&
             callback.starts == 1 && callback.ends == 1 && callback.steps >= 10;
  }
  const bool released = manager && ReleaseAnimation(&manager) == 1 && manager == nullptr;

  const int failed = !listed + !played + !released;
  std::printf("%d passed, %d failed\n", 3 - failed, failed);
  return failed == 0 ? 0 : 1;
}
