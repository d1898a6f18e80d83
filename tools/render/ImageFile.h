// Pictures read from PNG or JPEG files, told apart by their first bytes, not by their names.
#ifndef UIANIM_TOOLS_IMAGEFILE_H
#define UIANIM_TOOLS_IMAGEFILE_H

#include <string>

#include "Picture.h"

// Reads a PNG (alpha kept) or a JPEG (opaque); false with a message for anything else.
bool ReadPicture(const std::string& path, Picture& picture, std::string& error);
// The picture scaled to width x height; each target pixel averages a grid of samples of the
// area it covers, weighted by alpha.
Picture ResizePicture(const Picture& source, int width, int height);

#endif
