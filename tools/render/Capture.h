// Playing one animation through the library exactly as a host does, and handing every frame
// it draws to a set of sinks.
//
// The animation is played at 1 ms per frame. Play draws at most one frame per pass and sleeps
// 1 ms per pass, so at that interval every pass draws exactly one frame: the frames are the
// buffer as it stands at each OnAnimationStep. (The water wave already draws into the buffer
// while it is added; only what the passes show counts as frames.)
#ifndef UIANIM_TOOLS_CAPTURE_H
#define UIANIM_TOOLS_CAPTURE_H

#include <string>
#include <vector>

#include "Picture.h"

class FrameSink {
 public:
  virtual ~FrameSink() = default;
  // Receives frames 1, 2, 3 ... in order; false (with error set) stops the animation.
  virtual bool Take(const Picture& frame, std::string& error) = 0;
};

enum class PlayStatus {
  Played,      // every frame was drawn and taken
  Refused,     // the library refused the type (AddAnimation returned 0)
  SinkFailed,  // a sink could not take a frame
  Failed,      // the animation did not end, or no manager could be made
  Stopped,     // a stop was requested (see RequestStop)
};

struct PlayReport {
  PlayStatus status = PlayStatus::Failed;
  int frames = 0;
  std::string error;
};

PlayReport PlayAndCapture(const Picture& picture, unsigned type, bool show,
                          const std::vector<FrameSink*>& sinks);

// True when the library accepts the type for this picture; nothing is played.
bool LibraryAccepts(const Picture& picture, unsigned type, bool show);

// Asks every capture in progress, on any thread, to stop at its next pass. Safe to call from
// a signal handler.
void RequestStop();
bool StopRequested();

#endif
