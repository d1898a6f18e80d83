// The playground's WebAssembly module: the library played exactly as a host plays it, inside a
// browser's worker. The worker's script hands in the pictures, and each frame the library
// draws is handed back to it, one call per animation and pass, to be posted to the page.
//
// Frames are paced here, in the callback: a pass returns only once the interval has passed
// for every frame drawn so far, counted from the first pass. Play itself sleeps 1 ms a pass,
// so without this the passes between two frames would hand the same frame again; with it,
// every pass draws exactly one frame of each animation, the same frames a native host gets.
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "BuiltinPicture.h"
#include "UIAnimation.h"

EM_JS(void, ReportStart, (uint32_t key, uint32_t type), { Module['onAnimationStart'](key, type); });
EM_JS(void, ReportEnd, (uint32_t key, uint32_t type), { Module['onAnimationEnd'](key, type); });
EM_JS(void, ReportFrame, (uint32_t key, int frame, const uint32_t* pixels, int width, int height),
      { Module['onAnimationFrame'](key, frame, pixels, width, height); });

namespace {

// The same millisecond count the library's clock gives, so that waiting here until a time
// has come means it has come for Play too.
uint32_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                               static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

struct Entry {
  AnimationParam param;
  bool started = false;
  bool ended = false;
  int frames = 0;
};

class Playground : public IAnimationCallback {
 public:
  ~Playground() {
    if (manager) ReleaseAnimation(&manager);
  }

  int Add(uint32_t key, int width, int height, uint32_t* pixels, uint32_t type, uint32_t interval,
          int show) {
    if (!manager) manager = GetAnimation();
    if (!manager) return 0;
    Entry entry;
    entry.param = {key, 0, 0, width, height, pixels, type, interval, show};
    if (!manager->AddAnimation(&entry.param)) return 0;
    entries.push_back(entry);
    return 1;
  }

  int Play() {
    if (!manager) return 0;
    passes = 0;
    const int played = manager->Play(this);
    ReleaseAnimation(&manager);
    entries.clear();
    return played;
  }

  void OnAnimationStart(uint32_t key, uint32_t type) override {
    for (Entry& entry : entries) {
      if (entry.param.key == key && !entry.started) {
        entry.started = true;
        break;
      }
    }
    ReportStart(key, type);
  }
  void OnAnimationEnd(uint32_t key, uint32_t type) override {
    for (Entry& entry : entries) {
      if (entry.param.key == key && entry.started && !entry.ended) {
        entry.ended = true;
        break;
      }
    }
    ReportEnd(key, type);
  }
  void OnAnimationStep() override {
    uint32_t interval = 1;
    for (Entry& entry : entries) {
      if (!entry.started || entry.ended) continue;
      ++entry.frames;
      ReportFrame(entry.param.key, entry.frames, entry.param.pixels, entry.param.width,
                  entry.param.height);
      if (entry.param.interval > interval) interval = entry.param.interval;
    }
    if (passes == 0) firstPassMs = NowMs();
    ++passes;
    // A millisecond more, so that the next frame is due even if the library's clock rounds
    // otherwise than this one.
    const uint32_t due = firstPassMs + passes * interval + 1;
    while (static_cast<int32_t>(NowMs() - due) < 0) {
    }
  }
  int CanContinue() override { return 1; }

 private:
  IUIAnimation* manager = nullptr;
  std::vector<Entry> entries;
  uint32_t passes = 0;
  uint32_t firstPassMs = 0;
};

Playground playground;

}  // namespace

extern "C" {

// A buffer for a picture of width x height pixels, or null when it cannot be had (the size
// is counted in 64 bits: this platform's size_t has 32).
EMSCRIPTEN_KEEPALIVE uint32_t* PlaygroundBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
  if (bytes > SIZE_MAX) return nullptr;
  return static_cast<uint32_t*>(malloc(static_cast<size_t>(bytes)));
}

EMSCRIPTEN_KEEPALIVE void PlaygroundFree(uint32_t* buffer) {
  free(buffer);
}

// Draws the tools' built-in picture of that size into the buffer.
EMSCRIPTEN_KEEPALIVE void PlaygroundBuiltinPicture(uint32_t* buffer, int width, int height) {
  const Picture picture = BuiltinPicture(width, height);
  for (size_t i = 0; i < picture.pixels.size(); ++i) buffer[i] = picture.pixels[i];
}

// AddAnimation's answer: 1 when the library took the animation, 0 when it refused it. The
// buffer holds the picture now and every frame later; it must outlive the next Play.
EMSCRIPTEN_KEEPALIVE int PlaygroundAdd(uint32_t key, int width, int height, uint32_t* pixels,
                                       uint32_t type, uint32_t interval, int show) {
  return playground.Add(key, width, height, pixels, type, interval, show);
}

// Plays every animation added since the last Play; returns when all have ended.
EMSCRIPTEN_KEEPALIVE int PlaygroundPlay() {
  return playground.Play();
}
}
