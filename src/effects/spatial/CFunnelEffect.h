// Funnel, type 28: the picture pours through a funnel whose spout lies on column 0. Coming in,
// its last columns appear squeezed into a short funnel at column 0 (frames 1 to 7, an eighth
// of the width more each frame), then the whole picture stands in a funnel whose spout opens
// (frames 8 to 10), and frame 11 is the picture itself. Going out the same runs the other way:
// the spout closes (frames 1 to 3), the picture drains into it from its first columns on
// (frames 4 to 10) and frame 11 is empty. Columns beyond the funnel's mouth are 0. 11 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CFUNNELEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CFUNNELEFFECT_H

#include "frame/Animation.h"

class CFunnelEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  // Throws std::bad_alloc when a frame's scratch block cannot be allocated.
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CFUNNELEFFECT_H
