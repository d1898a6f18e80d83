// Expected frames built line by line, for effects that draw whole rows or whole columns (the
// wipes, blinds and stacks): a frame starts as a copy of some picture (or all zero) and lines
// are then copied into it or cleared, pixel by pixel, independently of the library's own
// primitives. A line is a row or a column, as raster/Lines.h numbers them.
#ifndef UIANIM_TESTS_SUPPORT_LINEFRAMES_H
#define UIANIM_TESTS_SUPPORT_LINEFRAMES_H

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "raster/Lines.h"
#include "support/TestSupport.h"

namespace testing_support {

// A frame under construction, width x height pixels.
class LineFrame {
 public:
  LineFrame(int32_t width, int32_t height, LineAxis axis);  // all zero
  LineFrame(const Picture& start, int32_t width, int32_t height, LineAxis axis);

  // Lines [first, last) take lines from sourceFirst on of source; lines outside the frame
  // are a fault of the test and fail it.
  LineFrame& Put(const Picture& source, int32_t first, int32_t last, int32_t sourceFirst);
  LineFrame& Put(const Picture& source, int32_t first, int32_t last) {
    return Put(source, first, last, first);
  }
  LineFrame& Clear(int32_t first, int32_t last);
  // Replaces the alpha of every pixel of one line by alphaOf(old alpha).
  template <class AlphaOf>
  LineFrame& MapAlpha(int32_t line, AlphaOf alphaOf) {
    for (int32_t k = 0; k < Length(); ++k) {
      uint32_t& pixel = At(line, k);
      pixel = (pixel & 0x00FFFFFFu) | (static_cast<uint32_t>(alphaOf(pixel >> 24) & 0xFF) << 24);
    }
    return *this;
  }

  const Picture& pixels() const { return frame; }
  int32_t Lines() const;   // lines of the frame along its axis
  int32_t Length() const;  // pixels of one line

 private:
  uint32_t& At(int32_t line, int32_t k);
  bool LineInside(int32_t line) const { return line >= 0 && line < Lines(); }

  Picture frame;
  int32_t width;
  int32_t height;
  LineAxis axis;
};

// Pixel-by-pixel comparison; a failure names the first differing pixel, what it holds and what
// was expected (decoded as coded pixels) and how many pixels differ.
::testing::AssertionResult MatchesFrame(const Picture& actual, const Picture& expected,
                                        int32_t width);

// The lines [first, last) in which two frames differ, each line counted whole if any of its
// pixels differ; failure when the differing lines are not one contiguous run. An empty run
// when the frames are equal.
struct LineRun {
  int32_t first = 0;
  int32_t last = 0;
};
::testing::AssertionResult ChangedLines(const Picture& before, const Picture& after, int32_t width,
                                        int32_t height, LineAxis axis, LineRun& run);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_LINEFRAMES_H
