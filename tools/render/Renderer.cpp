/*
 * Plays animations and turns the captured frames into files, spread over several threads.
 * RenderAnimations hands out list positions through an atomic counter, and each thread runs
 * RenderAnimation, which passes its frames to a set of sinks and writes the results only after a
 * complete play. The threads share the outcome list, the progress count and the stop request; a
 * failed write or play raises that request, so the remaining positions are claimed but not played.
 */
#include "Renderer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "AnimatedWebp.h"
#include "Capture.h"
#include "ContactSheet.h"
#include "FrameFolder.h"
#include "OutputFiles.h"

namespace {

const char* DirectionWord(bool show) {
  return show ? "in" : "out";
}

std::string Describe(const Animation& animation) {
  return "type " + std::to_string(animation.type) + " " + DirectionWord(animation.show);
}

std::string SheetTitle(const Animation& animation, unsigned intervalMs) {
  return "TYPE " + std::to_string(animation.type) + " " + DirectionWord(animation.show) + "  " +
         std::to_string(intervalMs) + " MS A FRAME";
}

// Tells, at most once a second, how far a long single animation has come.
class FrameProgress : public FrameSink {
 public:
  explicit FrameProgress(const std::string& what) : what(what) {}
  bool Take(const Picture&, std::string&) override {
    ++frames;
    const auto now = std::chrono::steady_clock::now();
    // lastReport starts at construction, so an animation that finishes within a second prints
    // nothing.
    if (now - lastReport >= std::chrono::seconds(1)) {
      std::fprintf(stderr, "uianim-render: %s: %d frames so far\n", what.c_str(), frames);
      lastReport = now;
    }
    return true;
  }

 private:
  std::string what;
  int frames = 0;
  std::chrono::steady_clock::time_point lastReport = std::chrono::steady_clock::now();
};

RenderOutcome Outcome(const Animation& animation, RenderStatus status, int frames,
                      const std::string& error) {
  return RenderOutcome{animation, status, frames, error};
}

RenderStatus StatusOfPlay(PlayStatus status) {
  switch (status) {
    case PlayStatus::Played:
      return RenderStatus::Done;
    case PlayStatus::Refused:
      return RenderStatus::NotAvailable;
    case PlayStatus::Stopped:
      return RenderStatus::Stopped;
    case PlayStatus::SinkFailed:
      return RenderStatus::WriteFailed;
    // Failed leaves the switch and shares the final return, which also covers a value outside the
    // enumeration; without a default label the compiler can warn about an enumerator added later.
    case PlayStatus::Failed:
      break;
  }
  return RenderStatus::PlayFailed;
}

void ReportProgress(const RenderOutcome& outcome, size_t done, size_t total) {
  std::string state;
  switch (outcome.status) {
    case RenderStatus::Done:
      state = std::to_string(outcome.frames) + " frames";
      break;
    case RenderStatus::NotAvailable:
      state = "not available";
      break;
    default:
      state = "failed: " + outcome.error;
  }
  std::fprintf(stderr, "uianim-render: [%zu/%zu] %s: %s\n", done, total,
               Describe(outcome.animation).c_str(), state.c_str());
}

}  // namespace

std::string BaseName(const Animation& animation) {
  char name[32];
  // At least two digits, so type 7 shown gives "type07-in" and names sort by number up to 99; the
  // longest possible result, with a ten-digit type, is 18 characters and fits.
  std::snprintf(name, sizeof name, "type%02u-%s", animation.type, DirectionWord(animation.show));
  return name;
}

std::string WebpName(const Animation& animation) {
  return BaseName(animation) + ".webp";
}

std::string SheetName(const Animation& animation) {
  return BaseName(animation) + "-sheet.png";
}

RenderOutcome RenderAnimation(const Picture& picture, const Animation& animation,
                              const OutputPlan& plan, bool showFrameProgress) {
  AnimatedWebp webp(picture.width, picture.height, plan.intervalMs);
  ContactSheet sheet(SheetTitle(animation, plan.intervalMs));
  FrameFolder frames(JoinPath(plan.folder, BaseName(animation)));
  FrameProgress progress(Describe(animation));
  // The sinks are locals held by address, so they must outlive PlayAndCapture; the frame folder
  // and the progress line join only on request.
  std::vector<FrameSink*> sinks = {&webp, &sheet};
  if (plan.frames) sinks.push_back(&frames);
  if (showFrameProgress) sinks.push_back(&progress);

  const PlayReport report = PlayAndCapture(picture, animation.type, animation.show, sinks);
  const RenderStatus status = StatusOfPlay(report.status);
  if (status != RenderStatus::Done) return Outcome(animation, status, report.frames, report.error);

  std::string error;
  // The chain stops at the first failure, so error keeps that failure's message and the frame
  // folder is committed only after both pictures are written.
  const bool written = webp.Write(JoinPath(plan.folder, WebpName(animation)), error) &&
                       sheet.Write(JoinPath(plan.folder, SheetName(animation)), error) &&
                       (!plan.frames || frames.Commit(error));
  return Outcome(animation, written ? RenderStatus::Done : RenderStatus::WriteFailed, report.frames,
                 error);
}

std::vector<RenderOutcome> RenderAnimations(const Picture& picture,
                                            const std::vector<Animation>& animations,
                                            const OutputPlan& plan, int jobs) {
  std::vector<RenderOutcome> outcomes(animations.size());
  const bool several = animations.size() > 1;
  std::atomic<size_t> next{0};
  std::mutex reportLock;
  size_t done = 0;
  auto work = [&]() {
    // next++ returns the old value atomically, so no two threads get the same position; each
    // thread leaves once its number reaches the list size.
    for (size_t i = next++; i < animations.size(); i = next++) {
      RenderOutcome outcome = StopRequested()
                                  ? Outcome(animations[i], RenderStatus::Stopped, 0, "")
                                  : RenderAnimation(picture, animations[i], plan, !several);
      const bool failed =
          outcome.status == RenderStatus::WriteFailed || outcome.status == RenderStatus::PlayFailed;
      // One failure ends the whole run: the animations still playing stop at their next pass.
      if (failed) RequestStop();
      std::lock_guard<std::mutex> hold(reportLock);
      ++done;
      // After a stop, the animations that were given up need no line each.
      if (several && outcome.status != RenderStatus::Stopped) {
        ReportProgress(outcome, done, animations.size());
      }
      // Moved last, since the report above still reads it; the slot follows the input order
      // however the threads finish, and the vector never grows.
      outcomes[i] = std::move(outcome);
    }
  };
  const size_t threads =
      std::min<size_t>(animations.size(), static_cast<size_t>(std::max(1, jobs)));
  std::vector<std::thread> workers;
  // The calling thread works too: with 5 animations and 8 jobs, threads is 5 and four are started.
  // An empty list starts none and work returns at once.
  for (size_t t = 1; t < threads; ++t) workers.emplace_back(work);
  work();
  for (std::thread& worker : workers) worker.join();
  return outcomes;
}
