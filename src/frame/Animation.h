// The effect interface, its do-nothing base and the manager's record of one animation.
#ifndef UIANIM_FRAME_ANIMATION_H
#define UIANIM_FRAME_ANIMATION_H

#include <cstdint>

#include "UIAnimation.h"

class IAnimation;

// The manager's record of one animation: the host's block as it was passed, then the
// manager's own fields. 52 bytes in a 32-bit build.
struct AnimationItem {
  AnimationParam param;
  uint32_t* snapshot;  // the manager's copy of the picture, width x height pixels
  uint32_t frame;      // last frame drawn; raised by one right before each DrawFrame
  int32_t finished;    // set nonzero by the effect in the DrawFrame of its last frame
  IAnimation* effect;  // the effect that draws this animation

  int32_t width() const { return param.width; }
  int32_t height() const { return param.height; }
  uint32_t type() const { return param.type; }
  bool show() const { return param.show != 0; }
  uint32_t* pixels() const { return param.pixels; }
};

// What every effect implements. Init runs once on a copy of the item before it is stored
// (keep no pointer to it); DrawFrame runs for frame 1, 2, 3 ... once each, in order, and sets
// item.finished on the last frame; Release frees what Init allocated. Results are unused.
class IAnimation {
 public:
  virtual int DrawFrame(AnimationItem& item) = 0;
  virtual int Init(const AnimationItem& item) = 0;
  virtual int Release() = 0;

 protected:
  ~IAnimation() = default;
};

// The base of every effect: do-nothing operations and the virtual destructor through which
// the manager destroys an effect.
//
// Effects hold what Init allocates in owning members (std::vector, std::unique_ptr), so that
// an Init that throws std::bad_alloc part way leaves nothing behind once the object is gone.
class CAnimation : public IAnimation {
 public:
  int DrawFrame(AnimationItem&) override { return 0; }
  int Init(const AnimationItem&) override { return 0; }
  int Release() override { return 0; }
  virtual ~CAnimation() = default;
};

#endif  // UIANIM_FRAME_ANIMATION_H
