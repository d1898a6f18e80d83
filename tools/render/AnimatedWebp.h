// An animated WebP built frame by frame: lossless, alpha and the colour under invisible
// pixels kept exactly, every frame shown for the same interval, looping forever.
#ifndef UIANIM_TOOLS_ANIMATEDWEBP_H
#define UIANIM_TOOLS_ANIMATEDWEBP_H

#include <string>

#include "Capture.h"

struct WebPAnimEncoder;

class AnimatedWebp : public FrameSink {
 public:
  AnimatedWebp(int width, int height, unsigned intervalMs);
  ~AnimatedWebp() override;
  AnimatedWebp(const AnimatedWebp&) = delete;
  AnimatedWebp& operator=(const AnimatedWebp&) = delete;

  bool Take(const Picture& frame, std::string& error) override;
  // Assembles the frames taken so far and writes them to path (temporary name, then rename).
  bool Write(const std::string& path, std::string& error);

 private:
  WebPAnimEncoder* encoder;
  int width, height;
  unsigned intervalMs;
  int frames = 0;
};

#endif
