// The animation manager: owns the running animations and plays them in time.
#ifndef UIANIM_FRAME_CANIEFFECT_H
#define UIANIM_FRAME_CANIEFFECT_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "UIAnimation.h"
#include "frame/Animation.h"

// The most records a 32-bit address space can hold (52-byte records).
constexpr size_t kMaxAnimationItems = 82595524;
// The largest picture accepted: its copy must stay below 2 GiB, so that every size and index
// an effect computes fits in a signed 32-bit integer.
constexpr uint64_t kMaxPicturePixels = 0x7FFFFFFFu / 4;

class CAniEffect final : public IUIAnimation {
 public:
  CAniEffect() = default;
  ~CAniEffect();
  CAniEffect(const CAniEffect&) = delete;
  CAniEffect& operator=(const CAniEffect&) = delete;

  int AddAnimation(const AnimationParam* param) override;
  int RemoveAnimation(uint32_t key) override;
  int RemoveAllAnimations() override;
  int Play(IAnimationCallback* callback) override;

  // True when object is a manager made by this library (compared by its virtual table, so
  // that a host's own IUIAnimation object is never inspected beyond its first word).
  static bool IsManager(const IUIAnimation* object);

  size_t ItemCount() const { return items.size(); }

 private:
  class ListLock;

  void DrawDueFrames(IAnimationCallback* callback, uint32_t elapsed);
  void EndFinished(IAnimationCallback* callback, bool stop);
  static void FreeItem(AnimationItem& item);

  std::vector<AnimationItem> items;
  size_t walkPosition = 0;
  // Above 0 while OnAnimationStart or OnAnimationEnd runs: a walk holds a position in the
  // list, so adding, removing and playing are refused until it returns.
  int listLockDepth = 0;
};

#endif  // UIANIM_FRAME_CANIEFFECT_H
