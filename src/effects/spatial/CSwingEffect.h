// Swing, type 27: the picture swings about the vertical line through its last column, its
// first column receding into the screen, 7.5 degrees a frame. The swung panel is drawn with
// its bounding box placed on the target's origin, so its far edge is always on column 0 and
// the columns beyond the box are 0. Coming in it swings from 82.5 degrees (frame 1) to flat
// (frame 12); going out from flat (frame 1) to 75 degrees (frame 11), and frame 12 is empty.
// 12 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CSWINGEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CSWINGEFFECT_H

#include "frame/Animation.h"

class CSwingEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  // Throws std::bad_alloc when the frame's scratch block cannot be allocated.
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CSWINGEFFECT_H
