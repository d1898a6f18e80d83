/*
 * Plays one animation through the library and hands the drawn buffer to the sinks after each step.
 * PlayAndCapture copies the picture, lets the library draw into the copy's pixels, and passes Play
 * a FrameRecorder that reads the same copy. The recorder's status steers the run: once it is
 * anything but Played, CanContinue returns 0. The stop flag is shared by all captures and is
 * polled from there.
 */
#include "Capture.h"

#include <atomic>

#include "UIAnimation.h"

namespace {

// An animation that is still drawing after this many frames is taken to be stuck.
constexpr int kMostFrames = 10000;

// Nothing here sets it back to false, so a capture begun after a stop request ends as Stopped too.
std::atomic<bool> stopRequested{false};

class FrameRecorder : public IAnimationCallback {
 public:
  // Keeps references, not copies: the picture and the sink list must outlive the recorder.
  FrameRecorder(const Picture& target, const std::vector<FrameSink*>& sinks)
      : target(target), sinks(sinks) {}

  void OnAnimationStart(uint32_t, uint32_t) override {}
  void OnAnimationEnd(uint32_t, uint32_t) override {}
  void OnAnimationStep() override {
    // A step that arrives after a failure is ignored, which keeps the first error and its frame
    // count.
    if (status != PlayStatus::Played) return;
    ++frames;
    if (frames > kMostFrames) {
      Fail(PlayStatus::Failed,
           "the animation did not end within " + std::to_string(kMostFrames) + " frames");
      return;
    }
    for (FrameSink* sink : sinks) {
      std::string error;
      if (!sink->Take(target, error)) {
        Fail(PlayStatus::SinkFailed, error);
        return;
      }
    }
  }
  int CanContinue() override {
    // Only a run still in good order becomes Stopped; an earlier failure keeps its own status and
    // message.
    if (status == PlayStatus::Played && StopRequested()) status = PlayStatus::Stopped;
    return status == PlayStatus::Played ? 1 : 0;
  }

  PlayReport Report() const { return PlayReport{status, frames, error}; }

 private:
  void Fail(PlayStatus failure, const std::string& why) {
    status = failure;
    error = why;
  }

  const Picture& target;
  const std::vector<FrameSink*>& sinks;
  PlayStatus status = PlayStatus::Played;
  int frames = 0;
  std::string error;
};

// Played at 1 ms per frame: see the header.
AnimationParam ParamFor(Picture& target, unsigned type, bool show) {
  AnimationParam param = {};
  param.key = 1;
  param.width = target.width;
  param.height = target.height;
  // Points into the vector of target, so target must not be resized or destroyed while the
  // animation can still draw.
  param.pixels = target.pixels.data();
  param.type = type;
  param.interval = 1;
  param.show = show ? 1 : 0;
  return param;
}

}  // namespace

PlayReport PlayAndCapture(const Picture& picture, unsigned type, bool show,
                          const std::vector<FrameSink*>& sinks) {
  IUIAnimation* manager = GetAnimation();
  if (!manager) return PlayReport{PlayStatus::Failed, 0, "the library made no manager"};
  // The target starts as the picture: an effect that goes out works on what is shown.
  Picture target = picture;
  const AnimationParam param = ParamFor(target, type, show);
  if (!manager->AddAnimation(&param)) {
    ReleaseAnimation(&manager);
    return PlayReport{PlayStatus::Refused, 0, "the library refused type " + std::to_string(type)};
  }
  FrameRecorder recorder(target, sinks);
  manager->Play(&recorder);
  ReleaseAnimation(&manager);
  return recorder.Report();
}

bool LibraryAccepts(const Picture& picture, unsigned type, bool show) {
  IUIAnimation* manager = GetAnimation();
  if (!manager) return false;
  Picture target = picture;
  const AnimationParam param = ParamFor(target, type, show);
  const bool accepted = manager->AddAnimation(&param) != 0;
  manager->RemoveAllAnimations();
  ReleaseAnimation(&manager);
  return accepted;
}

void RequestStop() {
  stopRequested.store(true);
}

bool StopRequested() {
  return stopRequested.load();
}
