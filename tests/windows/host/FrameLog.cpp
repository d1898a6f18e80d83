#include "FrameLog.h"

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The animations compared: every type whose frames depend on nothing but the picture (the
// mosaic, noise and dissolve seed the library's generator from the calendar time), in both
// directions, on three small shapes: wider than high, higher than wide, and a power of two
// each way (the whirlpool's centre pixel). Odd widths leave a tail after every vector block.
constexpr uint32_t kSeededTypes[] = {5, 29, 42};
struct FrameSize {
  int32_t width, height;
};
constexpr FrameSize kSizes[] = {{61, 37}, {41, 64}, {64, 32}};

bool IsSeeded(uint32_t type) {
  for (uint32_t seeded : kSeededTypes) {
    if (type == seeded) return true;
  }
  return false;
}

std::string Hex64(uint64_t value) {
  char text[17];
  for (int i = 15; i >= 0; --i, value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  text[16] = '\0';
  return text;
}

std::string Number(int64_t value) {
  return std::to_string(static_cast<long long>(value));
}

// One animation of a size: its buffer and what the host saw of it.
struct Played {
  uint32_t key = 0;
  uint32_t type = 0;
  int32_t show = 0;
  std::vector<uint32_t> buffer;
  std::string log;
  uint64_t last = 0;
  int frames = 0;
};

uint64_t BufferSum(const std::vector<uint32_t>& buffer) {
  return Fnv1a64(buffer.data(), buffer.size() * sizeof(uint32_t));
}

// Watches every animation of one Play: at each step, a frame line for every buffer that
// changed since the last step.
class FrameRecorder final : public IAnimationCallback {
 public:
  explicit FrameRecorder(std::vector<Played>& played) : played(played) {}

  void OnAnimationStart(uint32_t key, uint32_t type) override {
    if (Played* animation = Find(key)) {
      animation->log += "start key " + Number(key) + " type " + Number(type) + "\n";
    }
  }
  void OnAnimationEnd(uint32_t key, uint32_t type) override {
    if (Played* animation = Find(key)) {
      animation->log += "end key " + Number(key) + " type " + Number(type) + "\n";
    }
  }
  void OnAnimationStep() override {
    for (Played& animation : played) {
      if (animation.key == 0) continue;  // refused
      const uint64_t sum = BufferSum(animation.buffer);
      if (animation.frames > 0 && sum == animation.last) continue;
      animation.last = sum;
      ++animation.frames;
      animation.log += "frame " + Number(animation.frames) + " " + Hex64(sum) + "\n";
    }
  }
  int CanContinue() override { return 1; }

 private:
  Played* Find(uint32_t key) {
    for (Played& animation : played) {
      if (animation.key == key) return &animation;
    }
    return nullptr;
  }

  std::vector<Played>& played;
};

}  // namespace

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
  // The animations of one size play together, in one Play.
  for (const FrameSize& size : kSizes) {
    std::vector<Played> played;
    for (uint32_t type = 1; type <= 80; ++type) {
      if (IsSeeded(type)) continue;
      for (int32_t show = 0; show <= 1; ++show) {
        Played animation;
        animation.type = type;
        animation.show = show;
        animation.buffer.resize(static_cast<size_t>(size.width) * size.height);
        FillHostPicture(animation.buffer.data(), size.width, size.height);
        played.push_back(std::move(animation));
      }
    }
    for (Played& animation : played) {
      // extra1 and extra2 carry values the library must leave alone.
      const AnimationParam param = {++key,          0xDEADBEEFu, 0x80000001u,
                                    size.width,     size.height, animation.buffer.data(),
                                    animation.type, 1,           animation.show};
      if (manager->AddAnimation(&param)) {
        animation.key = key;
      } else {
        animation.log += "refused\n";
        notes += "note: the library refuses type " + Number(animation.type) +
                 " (AddAnimation returned 0); its frames are not compared\n";
      }
    }
    FrameRecorder recorder(played);
    if (manager->Play(&recorder) != 1) log += "play failed\n";
    for (const Played& animation : played) {
      log += "type " + Number(animation.type) + " show " + Number(animation.show) + " size " +
             Number(size.width) + "x" + Number(size.height) + "\n" + animation.log;
      if (animation.key) log += "final " + Hex64(BufferSum(animation.buffer)) + "\n";
    }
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
