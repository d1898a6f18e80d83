/*
 * Puts a bottom-up 32-bit DIB on the screen as a layered window. Create makes the DIB, its memory
 * DC and the window; the caller then draws into Bits or Canvas and calls Present for each new
 * picture. Procedure runs inside Pump's dispatching and leaves its results in closed, keys, left
 * and top, which Pump, TakeKeys and Present read afterwards. Pump therefore has to be called
 * regularly for keys, dragging and closing to take effect.
 */
#include "LayeredWindow.h"

#include <algorithm>

namespace {

const wchar_t kClassName[] = L"UIAnimationDemoWindow";

bool RegisterWindowClass(WNDPROC procedure) {
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  windowClass.lpszClassName = kClassName;
  // The class stays registered after a window is gone, so a second LayeredWindow finds it there;
  // that counts as success.
  return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

ScreenRect MonitorWorkArea(const std::optional<ScreenPoint>& point) {
  HMONITOR monitor = point ? MonitorFromPoint({point->x, point->y}, MONITOR_DEFAULTTONEAREST)
                           : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info = {};
  // GetMonitorInfoW fails unless cbSize is set beforehand.
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) {
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

// Also cleans up after a Create that failed half-way, hence the tests. The window goes first,
// while the object its messages reach is still whole. The bitmap must be out of the DC before
// DeleteObject, which fails on a selected one.
LayeredWindow::~LayeredWindow() {
  if (handle) DestroyWindow(handle);
  if (canvas) {
    SelectObject(canvas, previousBitmap);
    DeleteDC(canvas);
  }
  if (bitmap) DeleteObject(bitmap);
}

bool LayeredWindow::Create(const ScreenRect& rectangle) {
  width = rectangle.Width();
  height = rectangle.Height();
  left = rectangle.left;
  top = rectangle.top;
  if (!RegisterWindowClass(Procedure)) return false;

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // positive: bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* memory = nullptr;
  bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  canvas = CreateCompatibleDC(nullptr);
  if (!bitmap || !canvas) return false;
  previousBitmap = SelectObject(canvas, bitmap);
  bits = static_cast<uint32_t*>(memory);
  // Zero is a fully transparent pixel, so the first Present shows nothing. Rows of 32-bit pixels
  // need no padding, which makes the DIB one run of width * height values.
  std::fill(bits, bits + static_cast<size_t>(width) * height, 0u);

  // The last argument, this, comes back to Procedure in WM_NCCREATE, which ties the window to the
  // object.
  handle =
      CreateWindowExW(WS_EX_LAYERED | WS_EX_APPWINDOW, kClassName, L"uianim-demo", WS_POPUP, left,
                      top, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!handle) return false;
  Present();
  ShowWindow(handle, SW_SHOWNORMAL);
  return true;
}

void LayeredWindow::SetTitle(const std::wstring& title) {
  SetWindowTextW(handle, title.c_str());
}

void LayeredWindow::Present() {
  // GDI may still hold drawing calls in its batch; flushing brings them into the DIB before it is
  // shown.
  GdiFlush();
  POINT source = {0, 0};
  // Each call also positions the window, so left and top must follow a drag (see WM_MOVE), or the
  // next frame would jump back.
  POINT destination = {left, top};
  SIZE size = {width, height};
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  UpdateLayeredWindow(handle, nullptr, &destination, &size, canvas, &source, 0, &blend, ULW_ALPHA);
}

bool LayeredWindow::Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) closed = true;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return !closed;
}

std::vector<WPARAM> LayeredWindow::TakeKeys() {
  std::vector<WPARAM> taken;
  taken.swap(keys);
  return taken;
}

LRESULT CALLBACK LayeredWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    // Messages that arrive before this one find a null pointer, which is why the cases below test
    // self.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* self = reinterpret_cast<LayeredWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_KEYDOWN:
      if (!self) break;
      if (wParam == VK_ESCAPE) {
        self->closed = true;
      } else {
        self->keys.push_back(wParam);
      }
      return 0;
    case WM_NCHITTEST:
      return HTCAPTION;  // a borderless window dragged by any point
    case WM_MOVE:
      if (self) {
        // The coordinates are packed as signed 16-bit halves: 0xFFF6 has to become -10, not 65526,
        // on a monitor left of or above the primary one.
        self->left = static_cast<short>(LOWORD(lParam));
        self->top = static_cast<short>(HIWORD(lParam));
      }
      break;
    case WM_CLOSE:
      if (self) self->closed = true;
      // Not passing WM_CLOSE on keeps DefWindowProcW from destroying the window, so handle stays
      // valid until the destructor.
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}
