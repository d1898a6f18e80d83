// The demo's command line.
#ifndef UIANIM_TOOLS_DEMO_DEMOOPTIONS_H
#define UIANIM_TOOLS_DEMO_DEMOOPTIONS_H

#include <string>

struct DemoOptions {
  unsigned type = 30;
  int width = 320, height = 200;  // one panel's picture
  unsigned intervalMs = 30;       // panel i runs at (i + 1) times this
  int panels = 1;
  bool placed = false;  // --at given: the window's top-left corner on the screen
  int left = 0, top = 0;
  bool once = false;  // one round (in, then out), then exit
  // Test switches: hold the hold-th distinct frame of the first panel coming in, write it to
  // heldFrame (the other panels' frames beside it) and keep them on the screen until the file
  // releaseFile exists (or a minute).
  int hold = 0;
  std::string heldFrame;
  std::string releaseFile;
  bool help = false;
};

constexpr int kMaxPanels = 4;
constexpr int kMaxSide = 2048;

// Reads argv[1..]; false with a message in error on a bad command line.
bool ParseDemoOptions(int argc, char** argv, DemoOptions& options, std::string& error);

extern const char kDemoUsage[];

#endif
