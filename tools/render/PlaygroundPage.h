// The gallery's playground.html: the library itself, compiled to WebAssembly, playing any
// type live in the browser on the built-in picture or one the user picks. Everything is in
// the one file (the module, its worker's script, the type table), so that it opens from the
// folder by double-click, with no server and no file fetched.
#ifndef UIANIM_TOOLS_PLAYGROUNDPAGE_H
#define UIANIM_TOOLS_PLAYGROUNDPAGE_H

#include <string>

#include "GalleryPage.h"
#include "TypeCatalogue.h"

// Reads uianim-playground.js, the module built beside this executable (UIANIM_BUILD_PLAYGROUND);
// false, with why, when it is not there.
bool ReadPlaygroundModule(std::string& module, std::string& why);

// settings give the page's initial size and interval.
std::string PlaygroundPage(const std::string& module, const TypeCatalogue& catalogue,
                           const GallerySettings& settings);

#endif
