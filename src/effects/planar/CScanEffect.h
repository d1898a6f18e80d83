// Wipe, types 16 to 19: the picture stays in place while a hard-edged band of a tenth of the
// travel sweeps across it, one band per frame. Coming in, frame 1 clears the target and each
// frame copies its band of the picture; going out, each frame clears its band of what the
// target holds. Type 16 sweeps columns from the last one toward column 0, 17 columns away
// from column 0, 18 rows away from row 0, 19 rows toward row 0. 10 frames, 11 when the travel
// is not a multiple of 10 (the last band is then the short remainder). Eleven bands of a
// tenth do not reach a remainder longer than a tenth (travel 19: lines 11 to 18 are never
// swept), and below 10 lines the bands are empty: coming in the target stays empty.
#ifndef UIANIM_EFFECTS_PLANAR_CSCANEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSCANEFFECT_H

#include "frame/Animation.h"
#include "raster/Lines.h"

class CScanEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // Which lines a type sweeps and which way.
  struct Sweep {
    LineAxis axis;
    bool towardZero;  // from the last line toward line 0
  };
  // Half-open range of lines [first, last).
  struct Band {
    int32_t first;
    int32_t last;
  };
  // Types 16 to 19 and their soft-edged twins 34 to 37.
  static Sweep SweepOf(uint32_t type);

 protected:
  // Sets frameCount and step from the travel of the item's type.
  void InitSchedule(const AnimationItem& item);
  // The lines of the travel that frame (1 first) handles.
  Band BandOfFrame(const AnimationItem& item, const Sweep& sweep) const;
  bool IsLastFrame(const AnimationItem& item) const {
    return item.frame == static_cast<uint32_t>(frameCount);
  }

  int32_t frameCount = 0;
  int32_t step = 0;  // lines per band: a tenth of the travel
};

#endif  // UIANIM_EFFECTS_PLANAR_CSCANEFFECT_H
