// Writes the native library's frame record (argument 1), for comparison with the Windows
// host's record of the same animations.
#include <cstdio>

#include "FrameLog.h"
#include "UIAnimation.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FRAME-RECORD\n", argv[0]);
    return 2;
  }
  std::string notes;
  const std::string log = PlayFrameLog({GetAnimation, ReleaseAnimation}, notes);
  std::fputs(notes.c_str(), stdout);
  if (log.empty() || !WriteTextFile(argv[1], log)) {
    std::fprintf(stderr, "cannot write the frame record %s\n", argv[1]);
    return 1;
  }
  return 0;
}
