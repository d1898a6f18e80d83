// The library's three exported functions.
#include <cstddef>
#include <new>

#include "UIAnimation.h"
#include "frame/CAniEffect.h"
#include "frame/Catalogue.h"

#if defined(__i386__) || defined(_M_IX86)
// Hosts rely on these offsets of the 32-bit build.
static_assert(sizeof(AnimationParam) == 36, "AnimationParam is 36 bytes");
static_assert(offsetof(AnimationParam, key) == 0, "key");
static_assert(offsetof(AnimationParam, extra1) == 4, "extra1");
static_assert(offsetof(AnimationParam, extra2) == 8, "extra2");
static_assert(offsetof(AnimationParam, width) == 12, "width");
static_assert(offsetof(AnimationParam, height) == 16, "height");
static_assert(offsetof(AnimationParam, pixels) == 20, "pixels");
static_assert(offsetof(AnimationParam, type) == 24, "type");
static_assert(offsetof(AnimationParam, interval) == 28, "interval");
static_assert(offsetof(AnimationParam, show) == 32, "show");
// The 36-byte host block is followed by four 4-byte fields: 36 + 4 x 4 = 52.
static_assert(sizeof(AnimationItem) == 52, "AnimationItem is 52 bytes");
static_assert(offsetof(AnimationItem, snapshot) == 36, "snapshot");
static_assert(offsetof(AnimationItem, frame) == 40, "frame");
static_assert(offsetof(AnimationItem, finished) == 44, "finished");
static_assert(offsetof(AnimationItem, effect) == 48, "effect");
#endif

extern "C" {

UIANIMATION_API IUIAnimation* GetAnimation() {
  // Returns null when memory runs out. The host owns the manager and gives it back through
  // ReleaseAnimation.
  return new (std::nothrow) CAniEffect();
}

UIANIMATION_API int ReleaseAnimation(IUIAnimation** manager) {
  if (!manager) return 1;
  // A null pointer or a host's own object fails this test and is not deleted, yet the caller's
  // pointer is still cleared below. The cast to the concrete class is valid because the virtual
  // tables matched.
  if (CAniEffect::IsManager(*manager)) delete static_cast<CAniEffect*>(*manager);
  *manager = nullptr;
  return 1;
}

// The count is returned even when names is null, so a host can ask for it alone. The block stays
// the library's: hosts must not free or write it.
UIANIMATION_API int GetSurportAnimationType(const char** names) {
  if (names) *names = CatalogueBlock();
  return kCatalogueEntries;
}

}  // extern "C"
