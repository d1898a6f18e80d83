// Curtain, type 43: the picture's left and right edges move symmetrically about the centre
// column, a twentieth of the width each a frame, the picture squeezed between them. Coming in,
// it opens from the centre column until it covers the target (frame 10 on); going out, its
// edges close in on the centre (frames 10 and 11 empty). Target pixels around the picture are
// 0. 11 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CCURTAINEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CCURTAINEFFECT_H

#include "frame/Animation.h"
#include "projection/Geometry.h"

class CCurtainEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // The rectangle the picture is drawn into on frame k of a width x height target.
  static RectF FrameRect(bool show, uint32_t k, int32_t width, int32_t height);

 protected:
  int32_t frameCount = 0;
};

#endif  // UIANIM_EFFECTS_PLANAR_CCURTAINEFFECT_H
