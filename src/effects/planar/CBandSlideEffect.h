// Band slide, types 10 and 11: the picture is cut across the motion into bands of a tenth of
// its extent (the last band takes the remainder), and neighbouring bands slide in opposite
// directions, each like the plain slide. Type 10: bands of rows; even bands move toward the
// last column, odd ones toward column 0. Type 11: bands of columns; even bands move toward
// row 0, odd ones toward the last row. A picture less than 10 pixels across the motion is one
// band. 11 frames (12 when the extent along the motion is not a multiple of 10).
#ifndef UIANIM_EFFECTS_PLANAR_CBANDSLIDEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CBANDSLIDEEFFECT_H

#include "effects/planar/CSlideEffect.h"

class CBandSlideEffect : public CSlideEffect {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

 protected:
  int32_t bandCount = 0;
  int32_t bandSize = 0;  // rows (type 10) or columns (type 11) of every band but the last
};

#endif  // UIANIM_EFFECTS_PLANAR_CBANDSLIDEEFFECT_H
