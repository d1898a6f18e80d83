// The viewer as a host application: it adds animations of its window's picture to a manager,
// plays them, presents every frame from OnAnimationStep and answers the window's events from
// CanContinue. Keys pick the type, the direction, the interval and the mode; in the panels
// mode several animations of one type run at once, each with its own interval, and each panel
// shows when its animation ended, so one can see that each keeps its own timing.
#ifndef UIANIM_TOOLS_VIEWER_H
#define UIANIM_TOOLS_VIEWER_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Picture.h"
#include "TypeCatalogue.h"
#include "UIAnimation.h"
#include "ViewerWindow.h"

struct ViewerSettings {
  unsigned type = 0;  // 0: the first type the library accepts
  bool show = true;
  unsigned intervalMs = 30;
  bool panels = false;
  int width = 480, height = 320;      // the content area: one panel, or four quarter panels
  double testSeconds = 0;             // > 0: quit on its own after this long
  std::string screenshot;             // in the test mode, saved just before quitting
  std::vector<SDL_Keycode> testKeys;  // in the test mode, pressed one at a time
};

class Viewer : public IAnimationCallback {
 public:
  explicit Viewer(const ViewerSettings& settings);
  ~Viewer();
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // Runs until the user quits or the test time is over; returns the process exit code.
  int Run();

  void OnAnimationStart(uint32_t key, uint32_t type) override;
  void OnAnimationEnd(uint32_t key, uint32_t type) override;
  void OnAnimationStep() override;
  int CanContinue() override;

 private:
  struct Panel {
    SDL_Rect area;
    Picture picture;  // the window's picture for this panel
    Picture target;   // the buffer the library draws into
    Picture shown;    // what was last uploaded, to present only frames that changed
    unsigned intervalMs;
    bool running = false;
    Uint32 endedAfterMs = 0;
  };

  bool StartAnimations(std::string& error);
  // The block for panel index; its key is index + 1.
  AnimationParam ParamFor(size_t index);
  std::vector<SDL_Rect> PanelAreas() const;
  void UploadChangedPanels(bool force);
  // Redraws the text layer when its text changed; true if it did.
  bool RefreshOverlay();
  Picture DrawOverlay() const;
  std::string StatusLine() const;
  std::string DetailLine() const;
  // "type 7 out, panels, 40 ms": what is playing, as the test mode reports it.
  std::string Describe() const;
  // In the test mode, the next scripted key press, to be read at the next look at the events.
  void PushNextTestKey();
  void HandleEvents();
  void HandleKey(SDL_Keycode key);
  void ChangeType(int step);
  void ChangeInterval(int step);
  void ApplyPendingType();
  void Restart() { restart = true; }
  // Lets the window live between two plays, then replays; ends early on a key or the test end.
  void HoldLastFrame();
  bool TestTimeIsOver() const;
  void FinishTest();
  void UpdateTitle();

  ViewerSettings settings;
  TypeCatalogue catalogue;
  ViewerWindow window;
  IUIAnimation* manager = nullptr;
  std::vector<Panel> panels;
  bool available = false;
  bool quit = false, restart = false;
  size_t nextTestKey = 0;
  std::string pendingDigits;
  std::string overlayText;
  Uint32 playStartMs = 0, testStartMs = 0;
  int exitCode = 0;
};

#endif
