// A contact sheet: every frame of an animation as a numbered tile on a checkerboard (so that
// alpha shows), in rows, under a title line. Frames larger than a tile are shrunk to fit.
#ifndef UIANIM_TOOLS_CONTACTSHEET_H
#define UIANIM_TOOLS_CONTACTSHEET_H

#include <string>
#include <vector>

#include "Capture.h"

class ContactSheet : public FrameSink {
 public:
  explicit ContactSheet(const std::string& title) : title(title) {}

  bool Take(const Picture& frame, std::string& error) override;
  // Lays out the frames taken so far and writes the sheet as a PNG (temporary name, rename).
  bool Write(const std::string& path, std::string& error) const;
  Picture Compose() const;

 private:
  std::string title;
  std::vector<Picture> frames;  // already shrunk to the largest tile size
};

#endif
