// The frames of one animation as PNG files frame-001.png, frame-002.png ... in a folder of
// their own. They are written into a temporary folder that takes the final name only when the
// animation is complete; a folder that is never committed is removed with this object.
#ifndef UIANIM_TOOLS_FRAMEFOLDER_H
#define UIANIM_TOOLS_FRAMEFOLDER_H

#include <string>

#include "Capture.h"

class FrameFolder : public FrameSink {
 public:
  explicit FrameFolder(const std::string& folder);
  ~FrameFolder() override;
  FrameFolder(const FrameFolder&) = delete;
  FrameFolder& operator=(const FrameFolder&) = delete;

  bool Take(const Picture& frame, std::string& error) override;
  // Moves the complete set of frames to the final folder name.
  bool Commit(std::string& error);

  static std::string FrameFileName(int frameNumber);

 private:
  std::string folder, temporary;
  bool created = false, committed = false;
  int frames = 0;
};

#endif
