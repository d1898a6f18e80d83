// Spatial motion, types 52 to 55: two copies of the picture travel round a diamond-shaped
// path that reaches 2000 pixels behind the picture plane, in the plane of the columns (52,
// 53) or the rows (54, 55) and depth; one copy face up, the other turned over (mirrored, its
// columns reversed). Coming in, the face-up copy comes from the far point round one side to
// the front while the turned one leaves the front round the other side; going out, the roles
// swap, so the last frame shows the picture mirrored. The farther copy is drawn first; the
// rest of the target is 0. 12 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CSPATIALMOTIONEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CSPATIALMOTIONEFFECT_H

#include "frame/Animation.h"

class CSpatialmotionEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t frameCount = 0;
  int32_t step = 0;       // sideways distance per frame in pixels
  int32_t depthStep = 0;  // distance in depth per frame
};

#endif  // UIANIM_EFFECTS_SPATIAL_CSPATIALMOTIONEFFECT_H
