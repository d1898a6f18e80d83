// Pixels as the demo handles them. The library's frames are straight alpha: bytes 0 to 2 blue,
// green and red as a Windows DIB orders them, byte 3 alpha, colour not multiplied by alpha.
// UpdateLayeredWindow wants colour multiplied by alpha (premultiplied).
#ifndef UIANIM_TOOLS_DEMO_DEMOPIXELS_H
#define UIANIM_TOOLS_DEMO_DEMOPIXELS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Checksum.h"

// One straight-alpha pixel premultiplied, each colour byte rounded to the nearest.
uint32_t Premultiply(uint32_t straight);

// The demo's picture of a panel, row 0 at the bottom: a rounded card (transparent corners)
// with a colour gradient, a grid, a translucent band and an arrow pointing to the last row.
std::vector<uint32_t> PanelPicture(int width, int height);

// A number as 16 hexadecimal digits.
std::string Hex64(uint64_t value);

// Writes a picture whose row 0 is the bottom row as a PAM file (RGB_ALPHA, straight alpha,
// top row first), under a temporary name renamed when complete. False on failure.
bool WritePam(const std::string& path, const uint32_t* pixels, int width, int height);

#endif
