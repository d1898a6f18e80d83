// Reading and writing pictures as 8-bit RGBA PNG files (bytes 0, 1, 2 as red, green, blue).
#ifndef UIANIM_TOOLS_PNGFILE_H
#define UIANIM_TOOLS_PNGFILE_H

#include <string>

#include "Picture.h"

// Reads any PNG as RGBA; returns false and sets error when the file is not a readable PNG.
bool ReadPng(const std::string& path, Picture& picture, std::string& error);
// Writes through a temporary name renamed at the end, so no half-written file is left.
bool WritePng(const std::string& path, const Picture& picture, std::string& error);

#endif
