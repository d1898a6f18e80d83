// The demo host: one layered window showing panels that come in and go out with one effect
// type, each panel its own animation with its own interval, all driven by one Play.
#ifndef UIANIM_TOOLS_DEMO_DEMO_H
#define UIANIM_TOOLS_DEMO_DEMO_H

#include <cstdint>
#include <string>
#include <vector>

#include "DemoLayout.h"
#include "DemoOptions.h"
#include "LayeredWindow.h"
#include "UIAnimation.h"

// The exit codes besides 0.
enum DemoExit { kBadCommandLine = 2, kRefused = 3, kNoWindow = 4 };

class Demo final : public IAnimationCallback {
 public:
  explicit Demo(const DemoOptions& options);
  ~Demo();
  Demo(const Demo&) = delete;
  Demo& operator=(const Demo&) = delete;

  // Plays rounds (in, then out) until Escape or the window is closed, or once with --once.
  // Returns the process's exit code; says why on failure in error.
  int Run(std::string& error);

  void OnAnimationStart(uint32_t key, uint32_t type) override;
  void OnAnimationEnd(uint32_t key, uint32_t type) override;
  void OnAnimationStep() override;
  int CanContinue() override;

 private:
  struct Panel {
    std::vector<uint32_t> pixels;  // the library's target: the picture, then every frame
    unsigned intervalMs = 0;
    ScreenPoint origin;  // its top-left corner in the window
  };

  // Plays every panel in one direction; false when the library refused or the user quit.
  bool PlayRound(bool show, std::string& error);
  void Compose();
  void DrawCaption();
  void UpdateNames();
  std::wstring Intervals() const;
  bool HandleKeys();
  void Linger(unsigned milliseconds);
  void HoldFrame();
  void ReportLastFrameIn();
  uint64_t PanelChecksumInWindow(const Panel& panel);
  uint32_t* PanelInWindow(const Panel& panel);

  DemoOptions options;
  DemoLayout layout;
  std::vector<uint32_t> picture;  // at the panels' size, scaled down to fit the screen
  std::vector<Panel> panels;
  LayeredWindow window;
  IUIAnimation* manager = nullptr;
  std::wstring catalogueLine;
  bool restart = false;
  bool quit = false;
  // The hold (test switch): distinct frames of the first panel counted while it comes in.
  bool firstInRound = true;
  bool showing = true;
  int distinctFrames = 0;
  uint64_t lastChecksum = 0;
};

#endif
