// Fold, types 75 (panels of columns, turned about vertical lines) and 76 (panels of rows,
// turned about horizontal lines): the picture folds like a paper fan. It is cut into panels of
// 20 to 60 lines; each turns about its own centre line, neighbours in opposite senses, and the
// turned panels are laid edge to edge and centred in the target. Going out the fan closes from
// 7.5 degrees (frame 1) to edge-on (frame 12); coming in it opens from 82.5 degrees to flat,
// frame 12 being the picture itself. Everything outside the fan is 0. 12 frames.
#ifndef UIANIM_EFFECTS_SPATIAL_CFOLDEFFECT_H
#define UIANIM_EFFECTS_SPATIAL_CFOLDEFFECT_H

#include <vector>

#include "frame/Animation.h"
#include "projection/Geometry.h"
#include "projection/Warp.h"

class CFoldEffect : public CAnimation {
 public:
  CFoldEffect() = default;
  ~CFoldEffect() override = default;

  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  // Projects every panel for fold step t (0 flat, 12 edge-on) into panelQuads.
  void ProjectPanels(bool foldsColumns, int32_t t);
  // Moves the quads edge to edge along the fold axis, the fan centred in a target of
  // extent (W or H) lines.
  void LayOutPanels(bool foldsColumns, int32_t extent);

  int32_t frameCount = 0;
  int32_t panelCount = 0;
  // Source rectangle of each panel, right and bottom inclusive; neighbours share a line.
  std::vector<RectF> panels;
  // The projected quad of each panel, rewritten on every frame.
  std::vector<QuadF> panelQuads;
  // Each panel's source rectangle with its quad, as the warp takes them; sized by Init so that
  // drawing a frame allocates nothing.
  std::vector<RegionWarp> panelWarps;
};

#endif  // UIANIM_EFFECTS_SPATIAL_CFOLDEFFECT_H
