#include "Demo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DemoPixels.h"
#include "TypeNames.h"

namespace {

constexpr unsigned kPauseAfterInMs = 700;
constexpr unsigned kPauseAfterOutMs = 400;
// Ends the wait in HoldFrame even when the release file never appears.
constexpr DWORD kLongestHoldMs = 60000;

// The catalogue entry at a position (1 to 80) decoded from GBK (code page 936); its bytes in
// hexadecimal when the system cannot decode them.
std::wstring CatalogueEntry(unsigned position) {
  const char* entry = nullptr;
  const int count = GetSurportAnimationType(&entry);
  if (!entry || position < 1 || static_cast<int>(position) > count) return L"";
  // Entries have no index; each is found by stepping over the ones before it and their closing
  // zero bytes.
  for (unsigned i = 1; i < position; ++i) entry += std::strlen(entry) + 1;
  const int length = static_cast<int>(std::strlen(entry));
  if (length == 0) return L"";
  // The first call only measures. With MB_ERR_INVALID_CHARS, bad bytes make it return 0 instead of
  // being replaced, which leads to the hexadecimal form below.
  const int wide = MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, entry, length, nullptr, 0);
  if (wide > 0) {
    std::wstring text(wide, L'\0');
    MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, entry, length, &text[0], wide);
    return text;
  }
  std::wstring bytes = L"GBK";
  for (int i = 0; i < length; ++i) {
    wchar_t hex[4];
    swprintf(hex, 4, L" %02X", static_cast<unsigned char>(entry[i]));
    bytes += hex;
  }
  return bytes;
}

// Widens byte by byte, so it is right only for ASCII text such as the English names.
std::wstring Widen(const char* text) {
  return std::wstring(text, text + std::strlen(text));
}

std::string Utf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(size > 0 ? size : 0, '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &bytes[0], size,
                        nullptr, nullptr);
  }
  return bytes;
}

std::wstring Number(unsigned value) {
  return std::to_wstring(value);
}

// Where the hold writes panel number's frame: the first panel's at the file given, the others'
// beside it with the number before the extension (held.pam, held-2.pam, ...).
std::string HeldFrameFile(const std::string& first, int number) {
  if (number == 1) return first;
  const size_t name = first.find_last_of("/\\") + 1;  // 0 when there is no folder
  size_t dot = first.rfind('.');
  if (dot == std::string::npos || dot <= name) dot = first.size();
  return first.substr(0, dot) + "-" + std::to_string(number) + first.substr(dot);
}

}  // namespace

Demo::Demo(const DemoOptions& chosen) : options(chosen) {
  panels.resize(options.panels);
  for (int i = 0; i < options.panels; ++i) panels[i].intervalMs = options.intervalMs * (i + 1);
}

Demo::~Demo() {
  if (manager) ReleaseAnimation(&manager);
}

int Demo::Run(std::string& error) {
  manager = GetAnimation();
  if (!manager) {
    error = "the library could not make a manager";
    return kRefused;
  }
  // Panels that would not fit on the monitor are pictures drawn smaller, so that the library
  // animates them at the size shown, exactly as at any other size.
  const std::optional<ScreenPoint> at =
      options.placed ? std::optional<ScreenPoint>({options.left, options.top}) : std::nullopt;
  layout = LayOutDemo(MonitorWorkArea(at), options.width, options.height, options.panels, at);
  picture = PanelPicture(layout.panelWidth, layout.panelHeight);
  for (int i = 0; i < options.panels; ++i) panels[i].origin = PanelOrigin(layout, i);
  if (!window.Create(layout.window)) {
    error = "cannot open a layered window (error " + std::to_string(GetLastError()) + ")";
    return kNoWindow;
  }
  while (!quit) {
    restart = false;
    UpdateNames();
    if (!PlayRound(true, error)) break;
    if (restart) continue;
    if (options.once) ReportLastFrameIn();
    Linger(kPauseAfterInMs);
    if (restart) continue;
    if (!PlayRound(false, error)) break;
    if (restart) continue;
    Linger(kPauseAfterOutMs);
    if (options.once && !restart) break;
  }
  return error.empty() ? 0 : kRefused;
}

bool Demo::PlayRound(bool show, std::string& error) {
  showing = show;
  distinctFrames = 0;
  for (size_t i = 0; i < panels.size(); ++i) {
    Panel& panel = panels[i];
    panel.pixels = picture;  // the library copies the picture from the target when added
    const AnimationParam param = {static_cast<uint32_t>(i + 1),
                                  0,
                                  0,
                                  layout.panelWidth,
                                  layout.panelHeight,
                                  panel.pixels.data(),
                                  options.type,
                                  panel.intervalMs,
                                  show ? 1 : 0};
    if (!manager->AddAnimation(&param)) {
      error = "the library refuses type " + std::to_string(options.type) + " at " +
              std::to_string(layout.panelWidth) + "x" + std::to_string(layout.panelHeight);
      manager->RemoveAllAnimations();
      return false;
    }
  }
  manager->Play(this);
  if (show && !restart) firstInRound = false;
  return !quit;
}

void Demo::OnAnimationStart(uint32_t, uint32_t) {}

void Demo::OnAnimationEnd(uint32_t, uint32_t) {}

void Demo::OnAnimationStep() {
  Compose();
  window.Present();
  // Counts frames of the first panel that differ from the one before. With hold = 3, a repeated
  // frame adds nothing, the third different one is held, and the count then moves to 4, which
  // closes this branch for the round. Holding comes after Present, so the held frame is the one on
  // the screen.
  if (options.hold > 0 && firstInRound && showing && distinctFrames <= options.hold) {
    const Panel& first = panels[0];
    const uint64_t checksum = Fnv1a64(first.pixels.data(), first.pixels.size() * 4);
    if (distinctFrames == 0 || checksum != lastChecksum) ++distinctFrames;
    lastChecksum = checksum;
    if (distinctFrames == options.hold) {
      HoldFrame();
      ++distinctFrames;  // held once
    }
  }
}

int Demo::CanContinue() {
  // Both flags stick once set, so a later call cannot undo a quit or restart.
  quit = quit || !window.Pump();
  restart = restart || HandleKeys();
  return !quit && !restart;
}

// Each panel premultiplied into its place, its row 0 at its bottom on the screen.
void Demo::Compose() {
  const int width = layout.panelWidth;
  for (const Panel& panel : panels) {
    uint32_t* to = PanelInWindow(panel);
    for (int y = 0; y < layout.panelHeight; ++y, to += window.Width()) {
      const uint32_t* from = &panel.pixels[static_cast<size_t>(y) * width];
      for (int x = 0; x < width; ++x) to[x] = Premultiply(from[x]);
    }
  }
}

// The panel's row 0 in the bottom-up DIB.
uint32_t* Demo::PanelInWindow(const Panel& panel) {
  const int row = window.Height() - panel.origin.y - layout.panelHeight;
  return window.Bits() + static_cast<size_t>(row) * window.Width() + panel.origin.x;
}

// The names of the type, on an opaque strip at the top of the window. GDI leaves the alpha
// bytes of what it draws at 0, so the strip is made opaque afterwards.
void Demo::DrawCaption() {
  HDC canvas = window.Canvas();
  RECT strip = {kMargin, kMargin, window.Width() - kMargin, kMargin + kCaptionHeight};
  HBRUSH background = CreateSolidBrush(RGB(40, 44, 52));
  FillRect(canvas, &strip, background);
  DeleteObject(background);
  HFONT font =
      CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Segoe UI");
  HGDIOBJ previousFont = SelectObject(canvas, font);
  SetBkMode(canvas, TRANSPARENT);
  SetTextColor(canvas, RGB(236, 238, 244));
  const std::wstring lines = L"Type " + Number(options.type) + L": " +
                             Widen(EnglishName(options.type)) + L"\n" + catalogueLine + L"\n" +
                             L"Left/Right: type   Space: replay   Esc: quit   " + Intervals();
  RECT text = {strip.left + 6, strip.top + 3, strip.right - 6, strip.bottom - 2};
  DrawTextW(canvas, lines.c_str(), -1, &text, DT_LEFT | DT_TOP | DT_NOPREFIX);
  // The font must be deselected before it is deleted, since GDI does not delete an object still
  // selected into a device context.
  SelectObject(canvas, previousFont);
  DeleteObject(font);
  // GDI may batch its drawing; flushing makes sure it is finished before the pixels are changed
  // directly.
  GdiFlush();
  uint32_t* bits = window.Bits();
  for (int y = strip.top; y < strip.bottom; ++y) {
    // GDI counts rows from the top and the bitmap from the bottom: in a window 178 high, y = 8 is
    // bitmap row 169.
    uint32_t* row = bits + static_cast<size_t>(window.Height() - 1 - y) * window.Width();
    for (int x = strip.left; x < strip.right; ++x) row[x] |= 0xFF000000u;
  }
}

std::wstring Demo::Intervals() const {
  std::wstring text;
  for (const Panel& panel : panels) text += (text.empty() ? L"" : L", ") + Number(panel.intervalMs);
  return text + L" ms a frame";
}

void Demo::UpdateNames() {
  const unsigned type = options.type;
  const unsigned entry = DescribingEntry(type);
  // Holds for types 1 to 63. Type 64 shows entry 65 with its own entry 64 in brackets, and type 77
  // has no describing entry.
  if (entry == type) {
    catalogueLine = L"Catalogue name: " + CatalogueEntry(type);
  } else {
    const std::wstring own = CatalogueEntry(type);
    catalogueLine = entry ? L"Catalogue entry " + Number(entry) + L": " + CatalogueEntry(entry)
                          : std::wstring(L"No catalogue entry names it");
    catalogueLine += L"   (entry " + Number(type) + L": " + (own.empty() ? L"empty" : own) + L")";
  }
  window.SetTitle(L"uianim-demo: type " + Number(type) + L", " + Widen(EnglishName(type)) +
                  (entry ? L", " + CatalogueEntry(entry) : L""));
  DrawCaption();
}

// Left and Right step through the types, Space replays; true when the round must restart.
bool Demo::HandleKeys() {
  bool changed = false;
  for (WPARAM key : window.TakeKeys()) {
    // The types wrap around, and all waiting keys are applied in turn: two presses of Right from
    // 79 end at 1.
    if (key == VK_RIGHT) options.type = options.type == kLastType ? kFirstType : options.type + 1;
    if (key == VK_LEFT) options.type = options.type == kFirstType ? kLastType : options.type - 1;
    changed = changed || key == VK_RIGHT || key == VK_LEFT || key == VK_SPACE;
  }
  return changed;
}

void Demo::Linger(unsigned milliseconds) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right even when the tick counter wraps to 0 during
  // the pause.
  while (GetTickCount() - start < milliseconds && !quit && !restart) {
    quit = !window.Pump();
    restart = HandleKeys();
    Sleep(10);
  }
}

// Writes every panel's frame as the library drew it, tells where the window and the panels
// are on the screen, and keeps them there until the release file appears.
void Demo::HoldFrame() {
  const int width = layout.panelWidth, height = layout.panelHeight;
  const auto screenLeft = [&](const Panel& panel) { return window.Left() + panel.origin.x; };
  const auto screenTop = [&](const Panel& panel) { return window.Top() + panel.origin.y; };
  // The first panel's file last: once it exists, so do the others.
  for (size_t i = panels.size(); i-- > 0;) {
    const std::string file = HeldFrameFile(options.heldFrame, static_cast<int>(i + 1));
    if (!WritePam(file, panels[i].pixels.data(), width, height)) {
      std::fprintf(stderr, "uianim-demo: cannot write %s\n", file.c_str());
      return;
    }
  }
  std::printf("held frame %d of type %u at %d,%d size %dx%d\n", options.hold, options.type,
              screenLeft(panels[0]), screenTop(panels[0]), width, height);
  std::printf("window at %d,%d size %dx%d\n", window.Left(), window.Top(), window.Width(),
              window.Height());
  for (size_t i = 0; i < panels.size(); ++i) {
    std::printf("panel %d at %d,%d size %dx%d frame %s\n", static_cast<int>(i + 1),
                screenLeft(panels[i]), screenTop(panels[i]), width, height,
                HeldFrameFile(options.heldFrame, static_cast<int>(i + 1)).c_str());
  }
  std::fflush(stdout);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < kLongestHoldMs && window.Pump()) {
    if (!options.releaseFile.empty() &&
        GetFileAttributesA(options.releaseFile.c_str()) != INVALID_FILE_ATTRIBUTES) {
      break;
    }
    Sleep(20);
  }
}

uint64_t Demo::PanelChecksumInWindow(const Panel& panel) {
  std::vector<uint32_t> shown;
  shown.reserve(panel.pixels.size());
  const uint32_t* row = PanelInWindow(panel);
  for (int y = 0; y < layout.panelHeight; ++y, row += window.Width()) {
    shown.insert(shown.end(), row, row + layout.panelWidth);
  }
  return Fnv1a64(shown.data(), shown.size() * 4);
}

// The names shown, and what the window shows of the first panel after it came in beside the
// picture it shows when the effect ends on the picture (both premultiplied, as presented).
void Demo::ReportLastFrameIn() {
  std::vector<uint32_t> expected(picture.size());
  for (size_t i = 0; i < picture.size(); ++i) expected[i] = Premultiply(picture[i]);
  std::printf("names: %s; %s\n", EnglishName(options.type), Utf8(catalogueLine).c_str());
  // Equal checksums mean the panel ended exactly on the picture; Run calls this straight after the
  // round in, while the window still holds its last frame.
  std::printf("last frame in %s picture %s\n", Hex64(PanelChecksumInWindow(panels[0])).c_str(),
              Hex64(Fnv1a64(expected.data(), expected.size() * 4)).c_str());
  std::fflush(stdout);
}
