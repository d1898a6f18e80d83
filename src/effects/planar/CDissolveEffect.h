// Dissolve, type 42. Frames 1 to 7 each reveal (coming in: copied from the picture onto a
// cleared target) or hide (going out: alpha set to 0) one eighth of the pixels, chosen at
// random among those not yet changed; frame 8 completes the picture or clears it. 8 frames.
#ifndef UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H
#define UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H

#include <vector>

#include "frame/Animation.h"
#include "raster/MarkBits.h"

class CDissolveEffect : public CAnimation {
 public:
  int Init(const AnimationItem& item) override;
  int DrawFrame(AnimationItem& item) override;
  int Release() override;

 protected:
  // Draws pixel indices until one not yet marked comes up, marks it and returns it. Once a
  // frame has drawn mostDrawsPerFrame indices, each further pick draws one index and takes the
  // first unmarked pixel from it on.
  int32_t PickUnmarkedPixel();
  // The same steps as count calls of PickUnmarkedPixel, each followed by change(index). The
  // random values are drawn in blocks, the marks tested and set in their bit form, and the
  // pixels changed afterwards in memory order.
  template <class Change>
  void ChangeUnmarkedPixelsFast(int32_t count, Change change);
  // The picks of count steps, in markWords only.
  void MarkPixelsFast(int32_t count);
  // (r1 x r2) modulo pixelCount of the next two random values.
  int32_t DrawPixelIndex() const;
  // Makes the byte marks or the bit marks the current ones.
  void UseByteMarks();
  void UseWordMarks();

  int32_t frameCount = 0;
  std::vector<uint8_t> marks;  // 1 once a pixel was changed by a random step
  // The fast path's marks in their bit form, and a copy of them as the previous frame left them.
  std::vector<MarkWord> markWords, shownWords;
  bool marksInWords = false;  // whether markWords holds the current marks rather than marks
  int32_t pixelCount = 0;
  int32_t pixelsPerFrame = 0;
  int64_t markedPixels = 0;  // by the frames before the current one
  // The draws a frame makes by the rule alone. Without such a bound the last frames would
  // never end on very large pictures, whose pixels the products of two values below 32768
  // do not all reach; at the usual sizes a frame draws at most about a quarter as many.
  int64_t mostDrawsPerFrame = 0;
  int64_t drawsLeft = 0;  // in the current frame
};

#endif  // UIANIM_EFFECTS_PLANAR_CDISSOLVEEFFECT_H
