// UIAnimation: transition animations drawn on the CPU into a host's own pixel buffer.
//
// A host hands the library a picture of a panel that is about to appear or disappear, an
// effect type (1 to 80), a time per frame and a direction; the library draws every frame of
// the effect into the host's buffer and reports each pass through the host's callback.
//
// Pixels: 32 bits, four bytes in memory order 0, 1, 2, 3. Bytes 0 to 2 are colour, byte 3 is
// alpha (0 invisible, 255 opaque). Colour is NOT multiplied by alpha. A picture of width x
// height pixels is stored row after row with no gap: the row stride is width x 4 bytes, row 0
// first in memory. Which row is the top of the screen is the host's affair.
//
// Frames are straight alpha, like the picture. A host that presents them through a layered
// window (UpdateLayeredWindow with AC_SRC_ALPHA) or AlphaBlend must premultiply each frame
// into the bitmap it presents (colour x alpha / 255), not in the buffer the library draws in.
//
// Ownership: the host owns its AnimationParam block, its pixel buffer and its callback
// object; the library only borrows them. The pixel buffer must stay valid, and keep its size,
// until its animation has ended or been removed. The library copies the picture once, when
// the animation is added, and draws every frame from that copy.
//
// Threads: the library starts no thread and takes no lock. A manager must be used from one
// thread at a time; Play runs on the calling thread and makes every callback from inside it.
// Several managers may play on different threads at the same time.
//
// Usage:
//   IUIAnimation* manager = GetAnimation();
//   AnimationParam param = {key, 0, 0, width, height, pixels, 24 /* fade */, 30 /* ms */, 1};
//   manager->AddAnimation(&param);
//   manager->Play(&myCallback);      // returns when every animation has ended
//   ReleaseAnimation(&manager);      // destroys the manager and sets the pointer to null
#ifndef UIANIMATION_H
#define UIANIMATION_H

#include <stdint.h>

#if defined(_WIN32)
#define UIANIMATION_API
#else
#define UIANIMATION_API __attribute__((visibility("default")))
#endif

// The host's description of one animation: nine 32-bit fields, 36 bytes in a 32-bit build.
// In a build with 64-bit pointers this is the compiler's natural layout of the same fields.
struct AnimationParam {
  uint32_t key;       // the host's identifier; passed back in the callbacks; may repeat
  uint32_t extra1;    // carried unchanged, never read
  uint32_t extra2;    // carried unchanged, never read
  int32_t width;      // picture width in pixels
  int32_t height;     // picture height in rows
  uint32_t* pixels;   // width x height pixels: the picture now, every frame later
  uint32_t type;      // effect type, 1 to 80 (see GetSurportAnimationType)
  uint32_t interval;  // milliseconds per frame; 0 is taken as 1
  int32_t show;       // nonzero: the picture comes in; zero: it goes out
};

// The host's callback object, called only from inside Play, on Play's thread.
class IAnimationCallback {
 public:
  // Right after the first frame of an animation was drawn.
  virtual void OnAnimationStart(uint32_t key, uint32_t type) = 0;
  // When Play ends an animation (finished, or stopped by CanContinue), before it is freed.
  virtual void OnAnimationEnd(uint32_t key, uint32_t type) = 0;
  // Once per pass, after the pass's frames were drawn: present the buffers now.
  virtual void OnAnimationStep() = 0;
  // Once per pass, after OnAnimationStep; returning 0 ends every animation in this pass.
  virtual int CanContinue() = 0;

 protected:
  ~IAnimationCallback() = default;
};

// The animation manager. Destroy it only with ReleaseAnimation.
//
// From OnAnimationStep and CanContinue the host may add and remove animations. From
// OnAnimationStart and OnAnimationEnd it may not: such calls are refused (they return 0 and
// change nothing).
class IUIAnimation {
 public:
  // Copies the block and the picture and prepares the effect. Returns 1 when stored, 0 when
  // refused: a type outside 1 to 80, a negative size, a picture too large to copy, a null
  // pixels pointer for a picture that is not empty, or an allocation failure.
  virtual int AddAnimation(const AnimationParam* param) = 0;
  // Removes every animation with this key, without a callback. Returns 1 if any was removed.
  virtual int RemoveAnimation(uint32_t key) = 0;
  // Removes every animation, without a callback. Returns 1.
  virtual int RemoveAllAnimations() = 0;
  // Plays until no animation is left. Returns 0 at once for a null callback, else 1.
  virtual int Play(IAnimationCallback* callback) = 0;

 protected:
  ~IUIAnimation() = default;
};

#ifdef __cplusplus
extern "C" {
#endif

// A new, empty manager, or null when it cannot be allocated.
UIANIMATION_API IUIAnimation* GetAnimation();
// Destroys the manager held at *manager (if it is one of this library's) and sets *manager to
// null. Returns 1. Must not be called while that manager's Play is running.
UIANIMATION_API int ReleaseAnimation(IUIAnimation** manager);
// Stores at *names the address of the type catalogue and returns 80: 80 NUL-terminated GBK
// strings one after another (768 bytes), entry 1 first. The block is read-only. From entry 64
// on, entry k names the effect that type k - 1 draws; entries 78 to 80 are empty.
UIANIMATION_API int GetSurportAnimationType(const char** names);

#ifdef __cplusplus
}
#endif

#endif  // UIANIMATION_H
