// A borderless layered window presented from a 32-bit DIB section with per-pixel alpha.
//
// The DIB is bottom-up: row 0 of its memory is the bottom row of the window, as the library's
// directions assume ("upward" moves toward the last row). Its pixels must be premultiplied
// when Present hands them to UpdateLayeredWindow.
#ifndef UIANIM_TOOLS_DEMO_LAYEREDWINDOW_H
#define UIANIM_TOOLS_DEMO_LAYEREDWINDOW_H

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DemoLayout.h"

// The work area (the screen less the taskbar and docked bars) of the monitor nearest to the
// point, or of the primary monitor, where Windows opens a window not placed.
ScreenRect MonitorWorkArea(const std::optional<ScreenPoint>& point);

class LayeredWindow {
 public:
  LayeredWindow() = default;
  LayeredWindow(const LayeredWindow&) = delete;
  LayeredWindow& operator=(const LayeredWindow&) = delete;
  ~LayeredWindow();

  // Creates and shows the window over the rectangle of the screen. False when Windows refuses
  // (no display, no memory).
  bool Create(const ScreenRect& rectangle);

  int Width() const { return width; }
  int Height() const { return height; }
  int Left() const { return left; }
  int Top() const { return top; }
  uint32_t* Bits() { return bits; }
  // A memory DC with the DIB selected, for GDI drawing (top-down logical coordinates).
  HDC Canvas() const { return canvas; }

  void SetTitle(const std::wstring& title);
  // Shows the DIB's current content.
  void Present();
  // Handles the waiting messages; false once the window was closed or Escape pressed.
  bool Pump();
  // The virtual-key codes pressed since the last call.
  std::vector<WPARAM> TakeKeys();

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND handle = nullptr;
  HDC canvas = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ previousBitmap = nullptr;
  uint32_t* bits = nullptr;
  int width = 0, height = 0, left = 0, top = 0;
  bool closed = false;
  std::vector<WPARAM> keys;
};

#endif
