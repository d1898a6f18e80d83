// Prints, one line, the effect types that the library accepts now (AddAnimation returns 1),
// or with --refused the types it refuses, so that the tools' tests know which types the
// gallery must show as animations and which as "not available". Uses only the public header.
#include <cstdio>
#include <cstring>
#include <vector>

#include "UIAnimation.h"

namespace {

bool Accepts(IUIAnimation* manager, uint32_t type) {
  std::vector<uint32_t> pixels(16 * 12, 0xFF336699u);
  const AnimationParam param{1, 0, 0, 16, 12, pixels.data(), type, 1, 1};
  const bool accepted = manager->AddAnimation(&param) != 0;
  manager->RemoveAllAnimations();
  return accepted;
}

}  // namespace

int main(int argc, char** argv) {
  const bool refused = argc > 1 && std::strcmp(argv[1], "--refused") == 0;
  IUIAnimation* manager = GetAnimation();
  if (!manager) {
    std::fprintf(stderr, "uianim-available-types: the library made no manager\n");
    return 1;
  }
  const char* separator = "";
  for (uint32_t type = 1; type <= 80; ++type) {
    if (Accepts(manager, type) != refused) {
      std::printf("%s%u", separator, type);
      separator = " ";
    }
  }
  std::printf("\n");
  ReleaseAnimation(&manager);
  return 0;
}
