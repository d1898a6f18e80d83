// Reading and writing 32-bit pictures as PNG files (colour bytes 0, 1, 2 as red, green, blue).
#ifndef UIANIM_TOOLS_PNGFILE_H
#define UIANIM_TOOLS_PNGFILE_H

#include <cstdint>
#include <string>
#include <vector>

// Reads a PNG into width x height pixels; returns false and sets error on failure.
bool ReadPng(const std::string& path, std::vector<uint32_t>& pixels, int& width, int& height,
             std::string& error);
// Writes through a temporary name renamed at the end, so no half-written file is left.
bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height,
              std::string& error);

#endif
