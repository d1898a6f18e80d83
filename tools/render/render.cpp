// uianim-render: plays one effect through the library, as a host would, and writes every
// frame as a PNG file.
//
//   uianim-render --type N [--direction in|out] [--size WxH] [--input picture.png]
//                 [--out folder]
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BuiltinPicture.h"
#include "PngFile.h"
#include "UIAnimation.h"

namespace {

struct Options {
  unsigned type = 0;
  bool show = true;
  int width = 320;
  int height = 200;
  std::string input;
  std::string out = "frames";
};

int Fail(const std::string& message) {
  std::fprintf(stderr, "uianim-render: %s\n", message.c_str());
  return 2;
}

void Usage() {
  std::fprintf(stderr,
               "usage: uianim-render --type N [--direction in|out] [--size WxH] "
               "[--input picture.png] [--out folder]\n");
}

bool ParseUnsigned(const char* text, unsigned long& value) {
  char* end = nullptr;
  errno = 0;
  value = std::strtoul(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && text[0] != '-';
}

bool ParseArguments(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + flag;
      return false;
    }
    const char* value = argv[++i];
    unsigned long number = 0;
    if (flag == "--type") {
      if (!ParseUnsigned(value, number) || number < 1 || number > 80) {
        error = std::string("unknown type '") + value + "' (types are 1 to 80)";
        return false;
      }
      options.type = static_cast<unsigned>(number);
    } else if (flag == "--direction") {
      if (std::strcmp(value, "in") && std::strcmp(value, "out")) {
        error = std::string("direction must be in or out, not '") + value + "'";
        return false;
      }
      options.show = std::strcmp(value, "in") == 0;
    } else if (flag == "--size") {
      int w = 0, h = 0;
      char tail = 0;
      if (std::sscanf(value, "%dx%d%c", &w, &h, &tail) != 2 || w < 1 || h < 1 || w > 8192 ||
          h > 8192) {
        error = std::string("impossible size '") + value + "' (WxH, 1 to 8192 each)";
        return false;
      }
      options.width = w;
      options.height = h;
    } else if (flag == "--input") {
      options.input = value;
    } else if (flag == "--out") {
      options.out = value;
    } else {
      error = "unknown option " + flag;
      return false;
    }
  }
  if (options.type == 0) {
    error = "--type is required";
    return false;
  }
  return true;
}

// Records the target after every pass. Played at 1 ms per frame, every pass draws one frame.
class FrameRecorder : public IAnimationCallback {
 public:
  FrameRecorder(const uint32_t* pixels, size_t count) : pixels(pixels), count(count) {}
  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override { frames.emplace_back(pixels, pixels + count); }
  int CanContinue() override { return 1; }

  std::vector<std::vector<uint32_t>> frames;

 private:
  const uint32_t* pixels;
  size_t count;
};

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseArguments(argc, argv, options, error)) {
    Usage();
    return Fail(error);
  }
  std::vector<uint32_t> picture;
  int width = options.width, height = options.height;
  if (!options.input.empty()) {
    if (!ReadPng(options.input, picture, width, height, error)) return Fail(error);
  } else {
    picture = BuiltinPicture(width, height);
  }
  if (mkdir(options.out.c_str(), 0777) != 0 && errno != EEXIST) {
    return Fail("cannot create folder '" + options.out + "': " + std::strerror(errno));
  }

  std::vector<uint32_t> target = picture;
  IUIAnimation* manager = GetAnimation();
  if (!manager) return Fail("cannot create an animation manager");
  AnimationParam param{
      1, 0, 0, width, height, target.data(), options.type, 1, options.show ? 1 : 0};
  if (!manager->AddAnimation(&param)) {
    ReleaseAnimation(&manager);
    return Fail("the library refused type " + std::to_string(options.type));
  }
  FrameRecorder recorder(target.data(), target.size());
  manager->Play(&recorder);
  ReleaseAnimation(&manager);

  for (size_t i = 0; i < recorder.frames.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%03zu.png", i + 1);
    if (!WritePng(options.out + name, recorder.frames[i].data(), width, height, error)) {
      return Fail(error);
    }
  }
  std::printf("type %u %s: %zu frames written to %s/\n", options.type, options.show ? "in" : "out",
              recorder.frames.size(), options.out.c_str());
  return 0;
}
