/*
 * Shows one effect type in a window and replays it until the user quits. Run repeats one cycle:
 * StartAnimations lays out the panels and registers their buffers with the library, Play calls
 * back into the viewer, and HoldLastFrame waits before the next round. During Play,
 * OnAnimationStep uploads changed pixels and CanContinue handles input; during the hold the same
 * key handling runs in its own loop. The flags quit and restart end either phase early, and
 * changed settings reach the playback in the next StartAnimations.
 */
#include "Viewer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BitmapFont.h"
#include "BuiltinPicture.h"

namespace {

const unsigned kIntervalSteps[] = {1,  2,  5,   10,  15,  20,  30,  40,  50,
                                   60, 80, 100, 150, 200, 300, 500, 1000};
constexpr int kPanelGap = 8;
constexpr Uint32 kHoldMs = 1200;
// In the panels mode, panel k plays at the chosen interval times this factor.
const unsigned kPanelIntervalFactors[] = {1, 2, 3, 4};

const char kHelpLine[] = "<- -> TYPE  0-9 ENTER  D UP DOWN  + - MS  M PANELS  SPACE  Q QUIT";

// Tries the type on a throwaway manager with a 16 x 12 picture, so the viewer's own manager is
// untouched. The animation is removed before the manager is released and while the picture still
// exists, since the library keeps the buffer's address.
bool Accepts(unsigned type) {
  IUIAnimation* probe = GetAnimation();
  if (!probe) return false;
  Picture picture = BuiltinPicture(16, 12);
  const AnimationParam param{1, 0, 0, 16, 12, picture.pixels.data(), type, 1, 1};
  const bool accepted = probe->AddAnimation(&param) != 0;
  probe->RemoveAllAnimations();
  ReleaseAnimation(&probe);
  return accepted;
}

unsigned FirstAcceptedType() {
  for (unsigned type = kFirstType; type <= kLastType; ++type) {
    if (Accepts(type)) return type;
  }
  return kFirstType;
}

void FillRect(Picture& picture, int left, int top, int w, int h, uint32_t colour) {
  // Clamping both ends keeps a box that sticks out of the picture from writing outside it: with
  // left -3 and w 10 the columns 0 to 6 are filled.
  for (int y = std::max(0, top); y < std::min(picture.height, top + h); ++y) {
    for (int x = std::max(0, left); x < std::min(picture.width, left + w); ++x) {
      picture.At(x, y) = colour;
    }
  }
}

// A label on a dark translucent box, readable over any picture.
void DrawLabel(Picture& overlay, int left, int top, const std::string& text, int scale) {
  FillRect(overlay, left, top, TextWidth(text, scale) + 8, kGlyphHeight * scale + 8,
           PackPixel(0, 0, 0, 170));
  DrawText(overlay, left + 4, top + 4, text, PackPixel(255, 255, 255, 255), scale);
}

}  // namespace

Viewer::Viewer(const ViewerSettings& chosen) : settings(chosen) {
  if (settings.type == 0) settings.type = FirstAcceptedType();
}

Viewer::~Viewer() {
  // The destructor body runs before the members go, so the panels' buffers still exist while the
  // manager that was given them is released.
  if (manager) ReleaseAnimation(&manager);
}

int Viewer::Run() {
  std::string error;
  manager = GetAnimation();
  if (!manager) {
    std::fprintf(stderr, "uianim-viewer: the library made no manager\n");
    return 1;
  }
  if (!window.Open(settings.width, settings.height, error)) {
    std::fprintf(stderr, "uianim-viewer: %s\n", error.c_str());
    return 1;
  }
  testStartMs = SDL_GetTicks();
  while (!quit) {
    restart = false;
    if (!StartAnimations(error)) {
      std::fprintf(stderr, "uianim-viewer: %s\n", error.c_str());
      return 1;
    }
    playStartMs = SDL_GetTicks();
    if (available) manager->Play(this);
    // Play may end without another callback, so the final pixels and end times are uploaded and
    // presented here.
    RefreshOverlay();
    UploadChangedPanels(true);
    window.Present();
    if (!quit && !restart) HoldLastFrame();
  }
  return exitCode;
}

std::vector<SDL_Rect> Viewer::PanelAreas() const {
  const int m = ViewerWindow::kMargin;
  if (!settings.panels) return {SDL_Rect{m, m, settings.width, settings.height}};
  // A width of 320 gives (320 - 8) / 2 = 156 for each column, the second starting 164 pixels after
  // the first; an odd remainder leaves one pixel unused.
  const int w = (settings.width - kPanelGap) / 2, h = (settings.height - kPanelGap) / 2;
  std::vector<SDL_Rect> areas;
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      areas.push_back(SDL_Rect{m + column * (w + kPanelGap), m + row * (h + kPanelGap), w, h});
    }
  }
  return areas;
}

bool Viewer::StartAnimations(std::string& error) {
  const std::vector<SDL_Rect> areas = PanelAreas();
  if (!window.SetPanels(areas, error)) return false;
  // The old animations point into the buffers of panels, so they are removed before the vector is
  // cleared.
  manager->RemoveAllAnimations();
  panels.clear();
  for (size_t i = 0; i < areas.size(); ++i) {
    Panel panel;
    panel.area = areas[i];
    // picture stays as drawn, while target is the copy the library animates; the plain picture is
    // needed again if a type is refused.
    panel.picture = BuiltinPicture(areas[i].w, areas[i].h);
    panel.target = panel.picture;
    panel.intervalMs = settings.intervalMs * (settings.panels ? kPanelIntervalFactors[i] : 1);
    panels.push_back(std::move(panel));
  }
  // Added only once every panel is in place: the library keeps the buffers' addresses.
  available = true;
  for (size_t i = 0; i < panels.size(); ++i) {
    Panel& panel = panels[i];
    const AnimationParam param = ParamFor(i);
    panel.running = manager->AddAnimation(&param) != 0;
    available = available && panel.running;
  }
  if (!available) {
    manager->RemoveAllAnimations();
    for (Panel& panel : panels) {
      panel.running = false;
      panel.target = panel.picture;
    }
    std::fprintf(stderr, "uianim-viewer: type %u is not available: the library refused it\n",
                 settings.type);
  }
  UpdateTitle();
  RefreshOverlay();
  UploadChangedPanels(true);
  window.Present();
  return true;
}

AnimationParam Viewer::ParamFor(size_t index) {
  Panel& panel = panels[index];
  AnimationParam param = {};
  // Keys are the index plus one, and OnAnimationEnd subtracts it again; both must change together.
  param.key = static_cast<uint32_t>(index + 1);
  param.width = panel.area.w;
  param.height = panel.area.h;
  param.pixels = panel.target.pixels.data();
  param.type = settings.type;
  param.interval = panel.intervalMs;
  param.show = settings.show ? 1 : 0;
  return param;
}

void Viewer::OnAnimationStart(uint32_t, uint32_t) {}

void Viewer::OnAnimationEnd(uint32_t key, uint32_t) {
  if (key >= 1 && key <= panels.size()) {
    panels[key - 1].running = false;
    panels[key - 1].endedAfterMs = SDL_GetTicks() - playStartMs;
  }
}

void Viewer::OnAnimationStep() {
  UploadChangedPanels(false);
}

int Viewer::CanContinue() {
  HandleEvents();
  if (RefreshOverlay()) window.Present();
  if (TestTimeIsOver()) FinishTest();
  // Returning 0 asks the library to stop, which brings Run back to its loop for a restart or the
  // exit.
  return quit || restart ? 0 : 1;
}

// Compares each target with the last uploaded copy and skips equal panels, so a step that changed
// nothing costs no upload and no present. With force everything is uploaded, and the caller
// presents.
void Viewer::UploadChangedPanels(bool force) {
  bool changed = force;
  for (size_t i = 0; i < panels.size(); ++i) {
    Panel& panel = panels[i];
    if (!force && panel.shown.pixels == panel.target.pixels) continue;
    panel.shown = panel.target;
    window.Upload(i, panel.target);
    changed = true;
  }
  if (changed && !force) window.Present();
}

std::string Viewer::StatusLine() const {
  std::string line = "TYPE " + std::to_string(settings.type) + "  " +
                     (settings.show ? "IN" : "OUT") + "  " + std::to_string(settings.intervalMs) +
                     " MS";
  if (!available) line += "  NOT AVAILABLE";
  return line;
}

std::string Viewer::DetailLine() const {
  std::string line =
      EffectClassName(settings.type) + std::string("  ") + EnglishName(settings.type);
  if (settings.panels) line += "   PANELS AT 1 2 3 AND 4 TIMES THE INTERVAL";
  if (!pendingDigits.empty()) line += "   GO TO TYPE " + pendingDigits + " (ENTER)";
  return line;
}

Picture Viewer::DrawOverlay() const {
  Picture overlay(window.Width(), window.Height());
  const int left = ViewerWindow::kMargin;
  const int top = window.Height() - ViewerWindow::kStatusBarHeight;
  DrawText(overlay, left, top, StatusLine(), PackPixel(240, 240, 240, 255), 2);
  DrawText(overlay, left, top + 20, DetailLine(), PackPixel(210, 210, 220, 255), 1);
  DrawText(overlay, left, top + 32, kHelpLine, PackPixel(150, 155, 170, 255), 1);
  if (settings.panels) {
    for (const Panel& panel : panels) {
      std::string label = std::to_string(panel.intervalMs) + " MS";
      if (available && !panel.running) {
        label += "  ENDED AT " + std::to_string(panel.endedAfterMs) + " MS";
      }
      DrawLabel(overlay, panel.area.x + 4, panel.area.y + 4, label, 1);
    }
  }
  return overlay;
}

// The joined text serves as a key for the drawing, which is redone only when a line, a running
// flag or an end time changes. Anything new that DrawOverlay shows must be reflected here, or it
// would stay stale on screen.
bool Viewer::RefreshOverlay() {
  std::string text = StatusLine() + DetailLine();
  for (const Panel& panel : panels)
    text += "|" + std::to_string(panel.running) + std::to_string(panel.endedAfterMs);
  if (text == overlayText) return false;
  overlayText = text;
  window.SetOverlay(DrawOverlay());
  return true;
}

void Viewer::UpdateTitle() {
  std::string title =
      "uianim-viewer: type " + std::to_string(settings.type) + " " + EffectClassName(settings.type);
  title += std::string(" ") + EnglishName(settings.type);
  const std::string& name = catalogue.DescriptionOf(settings.type);
  if (!name.empty()) title += " \u201C" + name + "\u201D";
  title += settings.show ? ", in, " : ", out, ";
  title += std::to_string(settings.intervalMs) + " ms a frame";
  window.SetTitle(title);
}

void Viewer::HandleEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT) quit = true;
    if (event.type == SDL_KEYDOWN) HandleKey(event.key.keysym.sym);
  }
  // Queued after the poll loop, so scripted keys arrive one per pass and take the same route as
  // real ones.
  PushNextTestKey();
}

void Viewer::HandleKey(SDL_Keycode key) {
  if (key >= SDLK_0 && key <= SDLK_9) {
    // At most two digits are kept; they wait for Enter, so typing 1 and 2 leads to type 12 and not
    // to type 1 on the way.
    if (pendingDigits.size() < 2) pendingDigits += static_cast<char>('0' + (key - SDLK_0));
    return;
  }
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
    if (pendingDigits.size() < 2) pendingDigits += static_cast<char>('1' + (key - SDLK_KP_1));
    return;
  }
  switch (key) {
    case SDLK_q:
    case SDLK_ESCAPE:
      quit = true;
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      ApplyPendingType();
      break;
    case SDLK_BACKSPACE:
      if (!pendingDigits.empty()) pendingDigits.pop_back();
      break;
    case SDLK_LEFT:
      ChangeType(-1);
      break;
    case SDLK_RIGHT:
      ChangeType(1);
      break;
    case SDLK_UP:
      settings.show = true;
      Restart();
      break;
    case SDLK_DOWN:
      settings.show = false;
      Restart();
      break;
    case SDLK_d:
      settings.show = !settings.show;
      Restart();
      break;
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS:
      ChangeInterval(1);
      break;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      ChangeInterval(-1);
      break;
    case SDLK_m:
      settings.panels = !settings.panels;
      Restart();
      break;
    case SDLK_SPACE:
      Restart();
      break;
    default:
      break;
  }
}

void Viewer::ChangeType(int step) {
  const int count = static_cast<int>(kLastType);
  // Wraps at both ends: from type 1, a step of -1 gives (0 - 1 + count) % count + 1 = count.
  // Adding count keeps the left operand of % from being negative.
  settings.type =
      static_cast<unsigned>((static_cast<int>(settings.type) - 1 + step + count) % count) + 1;
  pendingDigits.clear();
  Restart();
}

void Viewer::ApplyPendingType() {
  // std::stoi throws on an empty string, so no input becomes 0. A number outside the type range is
  // dropped without a restart.
  const unsigned type = pendingDigits.empty() ? 0 : static_cast<unsigned>(std::stoi(pendingDigits));
  pendingDigits.clear();
  if (type < kFirstType || type > kLastType) return;
  settings.type = type;
  Restart();
}

void Viewer::ChangeInterval(int step) {
  const size_t count = sizeof kIntervalSteps / sizeof kIntervalSteps[0];
  unsigned next = settings.intervalMs;
  // Takes the nearest table entry beyond the current value, which need not be in the table: 25
  // goes up to 30 and down to 20. The loops end once next differs; at 1000 going up or 1 going
  // down nothing differs and the value stays.
  if (step > 0) {
    for (size_t i = 0; i < count && next == settings.intervalMs; ++i) {
      if (kIntervalSteps[i] > settings.intervalMs) next = kIntervalSteps[i];
    }
  } else {
    for (size_t i = count; i-- > 0 && next == settings.intervalMs;) {
      if (kIntervalSteps[i] < settings.intervalMs) next = kIntervalSteps[i];
    }
  }
  settings.intervalMs = next;
  Restart();
}

void Viewer::HoldLastFrame() {
  const Uint32 start = SDL_GetTicks();
  // A refused type waits for a key; a played one replays after a moment.
  while (!quit && !restart && (!available || SDL_GetTicks() - start < kHoldMs)) {
    SDL_Event event;
    // The 20 ms timeout paces the loop and lets test keys, the test time and the hold limit be
    // checked without input.
    if (SDL_WaitEventTimeout(&event, 20)) {
      if (event.type == SDL_QUIT) quit = true;
      if (event.type == SDL_KEYDOWN) HandleKey(event.key.keysym.sym);
    }
    PushNextTestKey();
    if (TestTimeIsOver()) FinishTest();
    RefreshOverlay();
    window.Present();
  }
}

void Viewer::PushNextTestKey() {
  if (nextTestKey >= settings.testKeys.size()) return;
  SDL_Event event;
  SDL_zero(event);
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = settings.testKeys[nextTestKey++];
  SDL_PushEvent(&event);
}

std::string Viewer::Describe() const {
  return "type " + std::to_string(settings.type) + (settings.show ? " in" : " out") +
         (settings.panels ? ", panels, " : ", ") + std::to_string(settings.intervalMs) + " ms";
}

bool Viewer::TestTimeIsOver() const {
  // A testSeconds of 0 turns the limit off; 2 ends the test once 2000 ms have passed since Run
  // began its loop.
  return settings.testSeconds > 0 && SDL_GetTicks() - testStartMs >= settings.testSeconds * 1000.0;
}

void Viewer::FinishTest() {
  quit = true;
  if (settings.screenshot.empty()) return;
  RefreshOverlay();
  UploadChangedPanels(true);
  std::string error;
  if (window.PresentAndSave(settings.screenshot, error)) {
    std::printf("uianim-viewer: screenshot of %s saved to %s\n", Describe().c_str(),
                settings.screenshot.c_str());
  } else {
    std::fprintf(stderr, "uianim-viewer: %s\n", error.c_str());
    exitCode = 1;
  }
  // Cleared so that a further call, possible while Play is still ending, does not save the picture
  // again.
  settings.screenshot.clear();
}
