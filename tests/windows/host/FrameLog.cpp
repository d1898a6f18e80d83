#include "FrameLog.h"

#include <cstdio>
#include <vector>

namespace {

// The animations compared: the fade in and out, the cube (which draws both directions alike)
// on two shapes; odd widths leave a tail after every vector block.
struct FrameCase {
  uint32_t type;
  int32_t show;
  int32_t width, height;
};
constexpr FrameCase kCases[] = {
    {24, 1, 61, 37},  // fade in
    {24, 0, 61, 37},  // fade out
    {30, 1, 61, 37},  // cube, wider than high
    {30, 0, 41, 64},  // cube, higher than wide
};

std::string Hex64(uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  text[16] = '\0';
  return text;
}

std::string Number(int64_t value) {
  return std::to_string(static_cast<long long>(value));
}

class FrameRecorder final : public IAnimationCallback {
 public:
  FrameRecorder(const std::vector<uint32_t>& buffer, std::string& log) : buffer(buffer), log(log) {}

  void OnAnimationStart(uint32_t key, uint32_t type) override {
    log += "start key " + Number(key) + " type " + Number(type) + "\n";
  }
  void OnAnimationEnd(uint32_t key, uint32_t type) override {
    log += "end key " + Number(key) + " type " + Number(type) + "\n";
  }
  void OnAnimationStep() override {
    const uint64_t sum = Fnv1a64(buffer.data(), buffer.size() * sizeof(uint32_t));
    if (frames > 0 && sum == last) return;
    last = sum;
    ++frames;
    log += "frame " + Number(frames) + " " + Hex64(sum) + "\n";
  }
  int CanContinue() override { return 1; }

 private:
  const std::vector<uint32_t>& buffer;
  std::string& log;
  uint64_t last = 0;
  int frames = 0;
};

}  // namespace

uint64_t Fnv1a64(const void* data, size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

void FillHostPicture(uint32_t* pixels, int32_t width, int32_t height) {
  uint32_t state = 2024;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      state = state * 1664525u + 1013904223u;
      const uint32_t alpha = static_cast<uint32_t>(x * 7 + y * 13) & 0xFF;
      pixels[static_cast<size_t>(y) * width + x] = (state >> 8 & 0xFFFFFF) | alpha << 24;
    }
  }
}

std::string PlayFrameLog(const LibraryEntryPoints& library, std::string& notes) {
  IUIAnimation* manager = library.getAnimation();
  if (!manager) {
    notes += "GetAnimation returned null\n";
    return {};
  }
  std::string log;
  uint32_t key = 100;
  for (const FrameCase& c : kCases) {
    const std::string title = "type " + Number(c.type) + " show " + Number(c.show) + " size " +
                              Number(c.width) + "x" + Number(c.height);
    log += title + "\n";
    std::vector<uint32_t> buffer(static_cast<size_t>(c.width) * c.height);
    FillHostPicture(buffer.data(), c.width, c.height);
    // extra1 and extra2 carry values the library must leave alone.
    const AnimationParam param = {++key,         0xDEADBEEFu, 0x80000001u, c.width, c.height,
                                  buffer.data(), c.type,      1,           c.show};
    if (!manager->AddAnimation(&param)) {
      log += "refused\n";
      notes += "note: the library refuses type " + Number(c.type) +
               " (AddAnimation returned 0); its frames are not compared\n";
      continue;
    }
    FrameRecorder recorder(buffer, log);
    if (manager->Play(&recorder) != 1) log += "play failed\n";
    log += "final " + Hex64(Fnv1a64(buffer.data(), buffer.size() * sizeof(uint32_t))) + "\n";
  }
  library.releaseAnimation(&manager);
  if (manager) log += "ReleaseAnimation left the pointer set\n";
  return log;
}

bool WriteTextFile(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}
