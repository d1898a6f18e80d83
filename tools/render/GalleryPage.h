// The gallery's index.html: one card per type with its two animations (in and out) over a
// checkerboard, its number, catalogue names, class, frame counts and durations. A script in
// the page checks, once everything has loaded, that every animation decoded, and writes the
// result into the element #load-check (data-status "ok" or "broken").
#ifndef UIANIM_TOOLS_GALLERYPAGE_H
#define UIANIM_TOOLS_GALLERYPAGE_H

#include <string>
#include <vector>

#include "Renderer.h"
#include "TypeCatalogue.h"

struct GallerySettings {
  int width = 240;
  int height = 160;
  unsigned intervalMs = 30;
  std::string pictureName;  // "the built-in picture" or the input file's name
  bool playground = false;  // playground.html is written beside the page
};

// outcomes holds both directions of every type it shows, in any order.
std::string GalleryPage(const std::vector<RenderOutcome>& outcomes, const TypeCatalogue& catalogue,
                        const GallerySettings& settings);

#endif
