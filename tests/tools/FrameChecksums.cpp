// Prints the FNV-1a 64 checksum of every frame the library draws for one animation of the
// tools' built-in picture, one line each, in hexadecimal: the native frames that the
// playground's test compares the browser's with.
//   uianim-frame-checksums WIDTH HEIGHT TYPE in|out
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "BuiltinPicture.h"
#include "Capture.h"
#include "Checksum.h"

namespace {

class ChecksumPrinter : public FrameSink {
 public:
  bool Take(const Picture& frame, std::string&) override {
    std::printf("%016llx\n", static_cast<unsigned long long>(
                                 Fnv1a64(frame.pixels.data(), frame.pixels.size() * 4)));
    return true;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 || (std::strcmp(argv[4], "in") != 0 && std::strcmp(argv[4], "out") != 0)) {
    std::fprintf(stderr, "usage: uianim-frame-checksums WIDTH HEIGHT TYPE in|out\n");
    return 2;
  }
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]);
  const unsigned type = static_cast<unsigned>(std::atoi(argv[3]));
  ChecksumPrinter printer;
  const PlayReport report = PlayAndCapture(BuiltinPicture(width, height), type,
                                           std::strcmp(argv[4], "in") == 0, {&printer});
  if (report.status != PlayStatus::Played) {
    std::fprintf(stderr, "uianim-frame-checksums: %s\n", report.error.c_str());
    return 1;
  }
  return 0;
}
