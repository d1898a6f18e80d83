/*
 * Owns the SDL window, its renderer and its textures, and composes each frame in layers:
 * checkerboard, panel pictures blended over it, then the window-sized overlay. Open must succeed
 * before the other calls, because they use the renderer and textures it creates; SetPanels then
 * makes the textures that Upload fills. Uploading changes textures only, so a new picture reaches
 * the screen at the next Present or PresentAndSave, which share DrawScene.
 */
#include "ViewerWindow.h"

#include <cstdio>
#include <cstring>

namespace {

// SDL_PIXELFORMAT_RGBA32 is bytes R, G, B, A in memory on every machine: the library's
// pixel layout as the tools read it.
constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_RGBA32;

std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

// Runs in reverse order of creation: textures belong to the renderer and the renderer to the
// window, so each goes before its owner. The null checks allow for an Open that stopped halfway.
ViewerWindow::~ViewerWindow() {
  for (SDL_Texture* texture : panels) SDL_DestroyTexture(texture);
  if (overlay) SDL_DestroyTexture(overlay);
  if (checker) SDL_DestroyTexture(checker);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (videoStarted) SDL_Quit();
}

SDL_Texture* ViewerWindow::NewTexture(int w, int h, SDL_TextureAccess access) {
  SDL_Texture* texture = SDL_CreateTexture(renderer, kPixelFormat, access, w, h);
  if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

bool ViewerWindow::Open(int contentWidth, int contentHeight, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SdlError("cannot open a window (is there a display?)");
    return false;
  }
  // Set right after SDL_Init, so that the destructor calls SDL_Quit even when a later step here
  // fails.
  videoStarted = true;
  // Without a display SDL falls back to a driver that draws nowhere; a viewer nobody can see
  // would run forever. Such a driver is used only when asked for by name (SDL_VIDEODRIVER).
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !SDL_getenv("SDL_VIDEODRIVER")) {
    error = "cannot open a window: no display (set DISPLAY, or run under xvfb-run)";
    return false;
  }
  // A 480x320 content area gives a window of 504x392: 12 pixels of margin on each side, plus 48
  // for the status bar.
  width = contentWidth + 2 * kMargin;
  height = contentHeight + 2 * kMargin + kStatusBarHeight;
  window = SDL_CreateWindow("uianim-viewer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                            height, 0);
  if (!window) {
    error = SdlError("cannot create the window");
    return false;
  }
  renderer = SDL_CreateRenderer(window, -1, 0);
  // The first attempt lets SDL choose a driver; the software renderer is the fallback when that
  // fails.
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    error = SdlError("cannot create a renderer");
    return false;
  }
  Picture board(contentWidth, contentHeight);
  FillCheckerboard(board, 8);
  checker = NewTexture(board.width, board.height, SDL_TEXTUREACCESS_STATIC);
  overlay = NewTexture(width, height, SDL_TEXTUREACCESS_STATIC);
  if (!checker || !overlay) {
    error = SdlError("cannot create textures");
    return false;
  }
  SDL_UpdateTexture(checker, nullptr, board.pixels.data(), board.width * 4);
  return true;
}

void ViewerWindow::SetTitle(const std::string& utf8Title) {
  SDL_SetWindowTitle(window, utf8Title.c_str());
}

// On failure, panels holds just the textures made so far while areas holds the full list;
// DrawScene counts by panels, so its indexes stay within both.
bool ViewerWindow::SetPanels(const std::vector<SDL_Rect>& newAreas, std::string& error) {
  for (SDL_Texture* texture : panels) SDL_DestroyTexture(texture);
  panels.clear();
  areas = newAreas;
  for (const SDL_Rect& area : areas) {
    SDL_Texture* texture = NewTexture(area.w, area.h, SDL_TEXTUREACCESS_STREAMING);
    if (!texture) {
      error = SdlError("cannot create a panel texture");
      return false;
    }
    panels.push_back(texture);
  }
  return true;
}

void ViewerWindow::Upload(size_t panel, const Picture& picture) {
  // The last argument is the row length in bytes: 4 per pixel, with no padding between rows. The
  // index is not checked, so it must be below the count given to SetPanels.
  SDL_UpdateTexture(panels[panel], nullptr, picture.pixels.data(), picture.width * 4);
}

void ViewerWindow::SetOverlay(const Picture& picture) {
  SDL_UpdateTexture(overlay, nullptr, picture.pixels.data(), picture.width * 4);
}

void ViewerWindow::DrawScene() {
  SDL_SetRenderDrawColor(renderer, 40, 42, 48, 255);
  SDL_RenderClear(renderer);
  for (size_t i = 0; i < panels.size(); ++i) {
    // The checkerboard's corner shows through at every panel's size.
    const SDL_Rect corner = {0, 0, areas[i].w, areas[i].h};
    // The area is used unchanged as the destination, so its x and y are window coordinates and
    // must already include any margin.
    SDL_RenderCopy(renderer, checker, &corner, &areas[i]);
    SDL_RenderCopy(renderer, panels[i], nullptr, &areas[i]);
  }
  SDL_RenderCopy(renderer, overlay, nullptr, nullptr);
}

void ViewerWindow::Present() {
  DrawScene();
  SDL_RenderPresent(renderer);
}

bool ViewerWindow::PresentAndSave(const std::string& path, std::string& error) {
  DrawScene();
  SDL_Surface* shot =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  // The pixels are read before SDL_RenderPresent, since the back buffer's contents can't be relied
  // on after it.
  bool saved = shot && SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                            shot->pixels, shot->pitch) == 0;
  const std::string temporary = path + ".part";
  saved = saved && SDL_SaveBMP(shot, temporary.c_str()) == 0;
  // The SDL error text is fetched before the cleanup calls below can replace it.
  if (!saved) error = SdlError(("cannot save the screenshot '" + path + "'").c_str());
  if (shot) SDL_FreeSurface(shot);
  SDL_RenderPresent(renderer);
  if (saved && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot save the screenshot '" + path + "'";
    saved = false;
  }
  if (!saved) std::remove(temporary.c_str());
  return saved;
}
