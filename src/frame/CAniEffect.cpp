/*
 * Owns a list of animation records and plays them until the list is empty. AddAnimation checks the
 * host's block, copies its picture and attaches an effect; Play then repeats a pass of drawing due
 * frames, calling the host back, ending finished items and sleeping. The start and end callbacks
 * run under a lock depth that makes changes to the list fail, because both walks hold a reference
 * into it.
 */
#include "frame/CAniEffect.h"

#include <cstring>
#include <new>
#include <stdexcept>

#include "frame/Factory.h"
#include "platform/Platform.h"
#include "raster/Raster.h"

// Counts depth in its constructor and destructor, so the lock is dropped even when a callback
// throws.
class CAniEffect::ListLock {
 public:
  explicit ListLock(CAniEffect& manager) : manager(manager) { ++manager.listLockDepth; }
  ~ListLock() { --manager.listLockDepth; }
  ListLock(const ListLock&) = delete;
  ListLock& operator=(const ListLock&) = delete;

 private:
  CAniEffect& manager;
};

namespace {

void DestroyEffect(IAnimation* effect) {
  if (!effect) return;
  effect->Release();
  // The cast is needed because IAnimation's destructor is protected and not virtual; CAnimation's
  // is virtual.
  delete static_cast<CAnimation*>(effect);
}

// A zero interval would divide by zero in the due test; it plays as 1 ms per frame.
uint32_t EffectiveInterval(const AnimationItem& item) {
  return item.param.interval ? item.param.interval : 1;
}

const void* VirtualTableOf(const void* object) {
  const void* table = nullptr;
  std::memcpy(&table, object, sizeof table);
  return table;
}

}  // namespace

CAniEffect::~CAniEffect() {
  for (AnimationItem& item : items) FreeItem(item);
}

// The record has no destructor, so each one must pass through here before it leaves the list.
// Nulling both pointers makes a second call do nothing.
void CAniEffect::FreeItem(AnimationItem& item) {
  delete[] item.snapshot;
  item.snapshot = nullptr;
  DestroyEffect(item.effect);
  item.effect = nullptr;
}

bool CAniEffect::IsManager(const IUIAnimation* object) {
  if (!object) return false;
  const CAniEffect probe;
  return VirtualTableOf(object) == VirtualTableOf(&probe);
}

int CAniEffect::AddAnimation(const AnimationParam* param) {
  if (!param || listLockDepth > 0) return 0;
  // Unsigned: type 0 wraps to a huge value and fails the same test as 81.
  if (param->type - kFirstType > kLastType - kFirstType) return 0;
  if (param->width < 0 || param->height < 0) return 0;
  // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
  const uint64_t pixelCount = static_cast<uint64_t>(param->width) * param->height;
  if (pixelCount > kMaxPicturePixels) return 0;
  if (pixelCount > 0 && !param->pixels) return 0;
  if (items.size() >= kMaxAnimationItems) throw std::length_error("vector<T> too long");

  AnimationItem item{};
  item.param = *param;
  // An empty picture still gets a non-null, zero-length array, so it is accepted.
  item.snapshot = new (std::nothrow) uint32_t[static_cast<size_t>(pixelCount)];
  if (!item.snapshot) return 0;
  CopyPicture(item.snapshot, param->pixels, param->width, param->height);
  item.frame = 0;
  item.finished = 0;
  item.effect = CreateAnimation(param->type);
  if (!item.effect) {
    delete[] item.snapshot;
    return 0;
  }
  try {
    item.effect->Init(item);
    items.push_back(item);
  } catch (const std::bad_alloc&) {
    // An effect's tables, or the list itself, could not grow: refuse and free everything.
    FreeItem(item);
    return 0;
  }
  return 1;
}

int CAniEffect::RemoveAnimation(uint32_t key) {
  if (listLockDepth > 0) return 0;
  int removed = 0;
  walkPosition = 0;
  while (walkPosition < items.size()) {
    if (items[walkPosition].param.key == key) {
      FreeItem(items[walkPosition]);
      // The next item moves into this position, so it is not advanced; every item with the key
      // goes.
      items.erase(items.begin() + static_cast<ptrdiff_t>(walkPosition));
      removed = 1;
    } else {
      ++walkPosition;
    }
  }
  return removed;
}

int CAniEffect::RemoveAllAnimations() {
  if (listLockDepth > 0) return 0;
  for (AnimationItem& item : items) FreeItem(item);
  items.clear();
  return 1;
}

int CAniEffect::Play(IAnimationCallback* callback) {
  if (!callback || listLockDepth > 0) return 0;
  const uint32_t start = platform::NowMs();
  uint32_t elapsed = 0;
  while (!items.empty()) {
    DrawDueFrames(callback, elapsed);
    callback->OnAnimationStep();
    const bool stop = callback->CanContinue() == 0;
    // A stop ends all items, which empties the list and so ends the loop.
    EndFinished(callback, stop);
    platform::SleepMs(1);
    elapsed = platform::NowMs() - start;
  }
  return 1;
}

void CAniEffect::DrawDueFrames(IAnimationCallback* callback, uint32_t elapsed) {
  for (walkPosition = 0; walkPosition < items.size(); ++walkPosition) {
    AnimationItem& item = items[walkPosition];
    if (item.frame == 0) {
      item.frame = 1;
      item.effect->DrawFrame(item);
      const ListLock lock(*this);
      callback->OnAnimationStart(item.param.key, item.param.type);
    } else if (elapsed / EffectiveInterval(item) >= item.frame) {
      ++item.frame;
      item.effect->DrawFrame(item);
    }
  }
}

void CAniEffect::EndFinished(IAnimationCallback* callback, bool stop) {
  size_t position = 0;
  while (position < items.size()) {
    AnimationItem& item = items[position];
    if (!item.finished && !stop) {
      ++position;
      continue;
    }
    {
      const ListLock lock(*this);
      callback->OnAnimationEnd(item.param.key, item.param.type);
    }
    // Freed only after the host has been told, and with the lock already released.
    FreeItem(items[position]);
    items.erase(items.begin() + static_cast<ptrdiff_t>(position));
  }
}
