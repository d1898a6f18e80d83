// Uneven blinds, types 14 (stripes of rows) and 15 (stripes of columns): the picture is cut
// into 10 stripes (extents below 210) or 20 whose sizes grow in the ratio 1 : 2 : 3 ..., the
// smallest at line 0. With q the extent over 55 (or over 210), every frame adds ceil(q) lines
// to every stripe not yet complete, so stripe i completes on frame i + 1. Coming in, frame 1
// clears the target and the added lines are copied from the picture; going out, they are
// cleared from what the target holds. 10 frames, 20 for extents of 210 or more.
#ifndef UIANIM_EFFECTS_PLANAR_CSEPCIALBLINDSEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSEPCIALBLINDSEFFECT_H

#include <vector>

#include "effects/planar/CBlindsEffect.h"

class CSepcialBlindsEffect : public CBlindsEffect {
 public:
  CSepcialBlindsEffect() = default;
  ~CSepcialBlindsEffect() override;

  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  std::vector<int32_t> stripeSizes;  // lines of each stripe, ascending, stripes from line 0 on
  int32_t activeStart = 0;           // first line of the first stripe the next frame works on
};

#endif  // UIANIM_EFFECTS_PLANAR_CSEPCIALBLINDSEFFECT_H
