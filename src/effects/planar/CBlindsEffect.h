// Blinds, types 12 (stripes of rows) and 13 (stripes of columns): the picture is cut into
// stripes of a tenth of its extent (at most 20 lines, at least 1), the last one shorter when
// the extent is not a multiple of that size. Every frame handles the next line of every
// stripe at once: coming in, frame 1 clears the target and each frame copies those lines of
// the picture; going out, each frame clears those lines of what the target holds. As many
// frames as a stripe has lines: 20 for extents of 200 or more, 1 below 20.
#ifndef UIANIM_EFFECTS_PLANAR_CBLINDSEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CBLINDSEFFECT_H

#include "frame/Animation.h"
#include "raster/Lines.h"

// Line j of each of stripeCount stripes of stripeSize lines (line i x stripeSize + j of the
// picture, stopping at the first that lies past the picture), in a width x height target and,
// for the copies, a source of the same size. Each returns 1.
int ClearBlindRows(uint32_t* target, int32_t width, int32_t height, int32_t stripeSize,
                   int32_t stripeCount, int32_t line);
int ClearBlindColumns(uint32_t* target, int32_t width, int32_t height, int32_t stripeSize,
                      int32_t stripeCount, int32_t line);
int CopyBlindRows(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                  int32_t stripeSize, int32_t stripeCount, int32_t line);
int CopyBlindColumns(uint32_t* target, const uint32_t* source, int32_t width, int32_t height,
                     int32_t stripeSize, int32_t stripeCount, int32_t line);

class CBlindsEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;

  // Rows for types 12 and 14, columns for 13 and 15.
  static LineAxis AxisOf(uint32_t type);

 protected:
  bool IsLastFrame(const AnimationItem& item) const {
    return item.frame == static_cast<uint32_t>(frameCount);
  }

  int32_t frameCount = 0;
  int32_t stripeCount = 0;
  int32_t stripeSize = 0;  // lines per stripe; for the uneven blinds, lines added per frame
};

#endif  // UIANIM_EFFECTS_PLANAR_CBLINDSEFFECT_H
