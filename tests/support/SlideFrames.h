// Expected frames of the plain slide (types 6 to 9), written from its table of copied blocks,
// and a check that an animation plays to its end inside its buffers. Shared by the tests of
// the slide family, whose straight motions copy exactly like the plain slide.
#ifndef UIANIM_TESTS_SUPPORT_SLIDEFRAMES_H
#define UIANIM_TESTS_SUPPORT_SLIDEFRAMES_H

#include <cstdint>

#include "support/BlockFrames.h"
#include "support/TestSupport.h"

namespace testing_support {

// The travel of a slide type: the width for types moving along columns, else the height.
int32_t SlideTravel(uint32_t type, int32_t width, int32_t height);

// The block slide type (6 to 9) copies after d pixels of travel, 0 <= d < travel: coming in
// (show) the part that has entered, going out the part still inside.
CopiedBlock SlideBlock(uint32_t type, bool show, int32_t d, int32_t width, int32_t height);

// The whole frame after d pixels: the block above, or once d reaches the travel the whole
// picture (show) or an empty target.
Picture SlideFrame(const Picture& picture, uint32_t type, bool show, int64_t d, int32_t width,
                   int32_t height);

// Plays type in direction show on a coded width x height picture: it must be accepted, end
// on its own, and never write outside the target (reads outside the snapshot are the
// sanitizer's to find). Returns the frames for further checks.
PlayedAnimation PlayToEnd(uint32_t type, int32_t width, int32_t height, int show);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_SLIDEFRAMES_H
