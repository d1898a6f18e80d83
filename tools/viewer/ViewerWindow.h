// The viewer's SDL window: panels of 32-bit pictures drawn over a checkerboard (so that alpha
// shows), a text overlay, and screenshots of exactly what is presented.
#ifndef UIANIM_TOOLS_VIEWERWINDOW_H
#define UIANIM_TOOLS_VIEWERWINDOW_H

#include <SDL.h>

#include <string>
#include <vector>

#include "Picture.h"

class ViewerWindow {
 public:
  ViewerWindow() = default;
  ~ViewerWindow();
  ViewerWindow(const ViewerWindow&) = delete;
  ViewerWindow& operator=(const ViewerWindow&) = delete;

  // Opens the window with room for a content area of contentWidth x contentHeight plus the
  // status bar; false with error set when there is no display or no renderer.
  bool Open(int contentWidth, int contentHeight, std::string& error);
  void SetTitle(const std::string& utf8Title);

  // Replaces the panels: one texture per rectangle of the content area.
  bool SetPanels(const std::vector<SDL_Rect>& areas, std::string& error);
  // Uploads a panel's picture (its size must be that of its rectangle).
  void Upload(size_t panel, const Picture& picture);
  // The text layer over everything, the size of the whole window; transparent where empty.
  void SetOverlay(const Picture& overlay);

  // Draws and shows the panels and the overlay.
  void Present();
  // Draws the same scene, saves it as a BMP (temporary name, then rename) and shows it.
  bool PresentAndSave(const std::string& path, std::string& error);

  int Width() const { return width; }
  int Height() const { return height; }
  static constexpr int kStatusBarHeight = 48;
  static constexpr int kMargin = 12;

 private:
  void DrawScene();
  SDL_Texture* NewTexture(int w, int h, SDL_TextureAccess access);

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* checker = nullptr;
  SDL_Texture* overlay = nullptr;
  std::vector<SDL_Rect> areas;
  std::vector<SDL_Texture*> panels;
  int width = 0, height = 0;
  bool videoStarted = false;
};

#endif
