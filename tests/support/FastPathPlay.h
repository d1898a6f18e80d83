// Playing one animation with the fast paths off and on and comparing every frame.
#ifndef UIANIM_TESTS_SUPPORT_FASTPATHPLAY_H
#define UIANIM_TESTS_SUPPORT_FASTPATHPLAY_H

#include <cstdint>
#include <vector>

#include "support/TestSupport.h"

namespace testing_support {

// Plays type in direction show twice, fast paths off then on, and records a test failure at
// the first frame that differs (or when the frame counts differ or a guard band was hit).
void ExpectFastPlayMatchesPlain(uint32_t type, int32_t width, int32_t height, int show,
                                const Picture& picture);

// Plays an effect frame by frame on a buffer the host changes: after Init and after every
// frame it overwrites a few pixels, as a host may do with its own buffer. The clock is fake,
// so effects that seed from it play the same frames every time.
struct ScribbledPlay {
  std::vector<Picture> frames;
  bool guardsIntact = true;
};
ScribbledPlay PlayScribbled(uint32_t type, int32_t width, int32_t height, int show, bool fast);

}  // namespace testing_support

#endif  // UIANIM_TESTS_SUPPORT_FASTPATHPLAY_H
