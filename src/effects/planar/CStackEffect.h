// Stack, types 77 to 80: the picture is cut into strips of a tenth of its extent (columns for
// 77 and 78, rows for 79 and 80) that move one at a time. Coming in, strips arrive from one
// side and pile up from the other, the first taking five frames and the last ones one; going
// out, strips leave one at a time toward a side, the first vanishing at once and the later
// ones sliding for up to five frames. Type 77 (and 80 with rows) piles up from line 0 and
// leaves toward the last line; 78 (and 79) the other way round. Frame 30 shows the whole
// picture (coming in) or clears it (going out): 30 frames whatever the size.
#ifndef UIANIM_EFFECTS_PLANAR_CSTACKEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CSTACKEFFECT_H

#include <vector>

#include "frame/Animation.h"
#include "raster/Lines.h"

class CStackEffect : public CAnimation {
 public:
  CStackEffect() = default;
  ~CStackEffect() override;

  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

  // Where a type's strips go: its lines and the side strips come from and leave toward.
  struct Layout {
    LineAxis axis;
    bool openAtEnd;  // the last line's side (77, 80); else line 0's side (78, 79)
    // Going out toward the last line: a strip stops when its last line reaches the last line
    // of the picture (77), or travels on until its first line would pass it (80).
    bool stopsWithinPicture;
  };
  static Layout LayoutOf(uint32_t type);

  // One frame of a strip step: the moving strip's source lines from sourceStart on are drawn
  // at lines from position on; the block [blockFirst, blockLast) is copied in place (coming
  // in: the strips already arrived) or cleared (going out).
  struct StripMove {
    int64_t sourceStart;
    int64_t position;
    int64_t blockFirst;
    int64_t blockLast;
  };

 protected:
  StripMove ComingIn(const Layout& layout, int32_t extent, int32_t frames) const;
  StripMove GoingOut(const Layout& layout, int32_t extent, int32_t frames) const;
  void DrawComingIn(AnimationItem& item, const Layout& layout);
  void DrawGoingOut(AnimationItem& item, const Layout& layout);
  // Moves on to the next frame of the step of `frames` frames, or to the next step.
  void AdvanceStep(int32_t frames);

  int32_t frameCount = 0;
  int32_t stripCount = 0;            // n: the extent over stripSize, at most 11
  int32_t stripSize = 0;             // s: lines per strip, a tenth of the extent
  std::vector<int32_t> stripFrames;  // frames of each strip step, summing to 30
  int32_t stripIndex = 0;            // c: the step in progress
  int32_t stripFrame = 1;            // f: the frame within the step, from 1
};

#endif  // UIANIM_EFFECTS_PLANAR_CSTACKEFFECT_H
