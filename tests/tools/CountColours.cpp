// Tells whether a screenshot shows something: counts the distinct colours of a BMP file.
//   uianim-count-colours SCREENSHOT.bmp MORE_THAN
// Exits 0 when the picture has more than MORE_THAN distinct colours, 1 when it has fewer (a
// blank or single-colour window), 2 when the file cannot be read.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <unordered_set>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: uianim-count-colours SCREENSHOT.bmp MORE_THAN\n");
    return 2;
  }
  SDL_Surface* loaded = SDL_LoadBMP(argv[1]);
  if (!loaded) {
    std::fprintf(stderr, "cannot read '%s': %s\n", argv[1], SDL_GetError());
    return 2;
  }
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!surface) {
    std::fprintf(stderr, "cannot convert '%s': %s\n", argv[1], SDL_GetError());
    return 2;
  }
  std::unordered_set<Uint32> colours;
  for (int y = 0; y < surface->h; ++y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                        y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) colours.insert(row[x] & 0xFFFFFFu);
  }
  std::printf("%s: %dx%d, %zu distinct colours\n", argv[1], surface->w, surface->h, colours.size());
  SDL_FreeSurface(surface);
  return colours.size() > std::strtoul(argv[2], nullptr, 10) ? 0 : 1;
}
