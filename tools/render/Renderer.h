// Rendering animations to files: for each type and direction an animated WebP, a contact
// sheet and (optionally) a folder of PNG frames, several animations at once on worker threads
// (each with its own manager, as the library allows).
#ifndef UIANIM_TOOLS_RENDERER_H
#define UIANIM_TOOLS_RENDERER_H

#include <string>
#include <vector>

#include "Picture.h"

struct Animation {
  unsigned type;
  bool show;
};

// "type24-in", the stem of every file written for the animation.
std::string BaseName(const Animation& animation);
std::string WebpName(const Animation& animation);
std::string SheetName(const Animation& animation);

struct OutputPlan {
  std::string folder;
  unsigned intervalMs = 30;
  bool frames = true;
};

enum class RenderStatus {
  Done,
  NotAvailable,  // the library refused the type
  WriteFailed,
  PlayFailed,
  Stopped,  // interrupted, or given up after another animation failed
};

struct RenderOutcome {
  Animation animation{0, true};
  RenderStatus status = RenderStatus::Stopped;
  int frames = 0;
  std::string error;
};

RenderOutcome RenderAnimation(const Picture& picture, const Animation& animation,
                              const OutputPlan& plan, bool showFrameProgress);

// Renders every animation with up to jobs at once, in any order, and returns the outcomes in
// the order given. Reports each finished animation on stderr when there is more than one.
// After a failure the rest are stopped; a type the library refuses is no failure.
std::vector<RenderOutcome> RenderAnimations(const Picture& picture,
                                            const std::vector<Animation>& animations,
                                            const OutputPlan& plan, int jobs);

#endif
