// Spatial rotate, types 57 to 60: the picture is the front face of a box as deep as the
// picture is wide and orbits once around the box's axis, 15 degrees a frame, about Y (57
// toward column 0 first, 58 the other way) or X (59 toward row 0 first, 60 the other way).
// Seen from behind it shows mirrored; it passes partly beyond the target, which is cleared to
// 0 every frame. The first and last frames are the picture itself; in and out look the same.
// 25 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CSPATIALROTATEEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CSPATIALROTATEEFFECT_H

#include "frame/Animation.h"

class CSpatialRotateEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CSPATIALROTATEEFFECT_H
