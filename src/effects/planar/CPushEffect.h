// Push, types 38 to 41: one edge of the picture travels across the target, a tenth of the
// target's extent a frame, and the picture is squeezed between it and the opposite edge.
// Coming in, the picture unfolds from the side opposite the direction of travel until it
// covers the target (frame 10 on); going out, it is pressed against the side it travels
// toward until nothing is left (frames 10 and 11 empty). 38 travels toward column 0, 39
// toward the last column, 40 toward the last row, 41 toward row 0. Target pixels around the
// picture are 0. 11 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CPUSHEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CPUSHEFFECT_H

#include "frame/Animation.h"
#include "projection/Geometry.h"

class CPushEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // The rectangle the picture is drawn into on frame k of a width x height target.
  static RectF FrameRect(uint32_t type, bool show, uint32_t k, int32_t width, int32_t height);

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CPUSHEFFECT_H
