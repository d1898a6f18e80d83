/*
 * Works out by plain arithmetic what a slide should leave on the target, and plays real animations
 * for comparison. SlideFrame asks SlideTravel whether the motion is still under way and, if so,
 * has SlideBlock name the one block to copy.
 */
#include "support/SlideFrames.h"

namespace testing_support {

int32_t SlideTravel(uint32_t type, int32_t width, int32_t height) {
  return type == 6 || type == 7 ? width : height;
}

CopiedBlock SlideBlock(uint32_t type, bool show, int32_t d, int32_t width, int32_t height) {
  const int32_t W = width, H = height;
  switch (type) {
    // With width 10 and d 3, coming in gives ColumnBlock(7, 10, 0, H), 3 columns wide, and going
    // out gives ColumnBlock(0, 7, 3, H), the other 7.
    case 6:  // toward column 0
      return show ? ColumnBlock(W - d, W, 0, H) : ColumnBlock(0, W - d, d, H);
    case 7:  // toward the last column
      return show ? ColumnBlock(0, d, W - d, H) : ColumnBlock(d, W, 0, H);
    case 8:  // toward the last row
      return show ? RowBlock(0, d, H - d, W) : RowBlock(d, H, 0, W);
    case 9:  // toward row 0
      return show ? RowBlock(H - d, H, 0, W) : RowBlock(0, H - d, d, W);
  }
  ADD_FAILURE() << "no slide type " << type;
  return {};
}

Picture SlideFrame(const Picture& picture, uint32_t type, bool show, int64_t d, int32_t width,
                   int32_t height) {
  // Compared as 64 bits, so the cast below only sees a d smaller than the travel.
  if (d < SlideTravel(type, width, height)) {
    return FrameOfBlocks(picture, width, height,
                         {SlideBlock(type, show, static_cast<int32_t>(d), width, height)});
  }
  return show ? picture : Picture(picture.size(), 0);
}

PlayedAnimation PlayToEnd(uint32_t type, int32_t width, int32_t height, int show) {
  const PlayedAnimation played =
      PlayAnimation(type, width, height, show, CodedPicture(width, height));
  EXPECT_TRUE(played.added);
  EXPECT_FALSE(played.stoppedEarly);
  EXPECT_TRUE(played.guardsIntact);
  EXPECT_FALSE(played.frames.empty());
  return played;
}

}  // namespace testing_support
