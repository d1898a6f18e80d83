// Slide, types 6 to 9: the whole picture moves in or out across one edge in ten steps of a
// tenth of its extent along the motion. Coming in, frame 1 is empty and the picture enters
// across the edge it moves away from; going out, frame 1 shows it in place and it leaves
// across the edge it moves toward. Type 6 moves toward column 0, 7 toward the last column, 8
// toward the last row, 9 toward row 0. 11 frames (12 when the extent is not a multiple of 10).
#ifndef UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H

#include "effects/planar/SlideMotion.h"
#include "frame/Animation.h"

class CSlideEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  // The motion of the four slide directions, index 0 to 3 (type 6 to 9 here, 20 to 23 for the
  // inertia slide). An index past the table takes its last row.
  static SlideDirection DirectionOf(uint32_t index);

  // Ten steps of travel / 10 pixels; one frame more for the remainder when there is one.
  void InitSchedule(int32_t travel);

  // The offset of frame, (frame - 1) x step.
  int64_t MovedBy(uint32_t frame) const;

  int32_t frameCount = 0;
  int32_t step = 0;  // pixels moved per frame
};

#endif  // UIANIM_EFFECTS_PLANAR_CSLIDEEFFECT_H
