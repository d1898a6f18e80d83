// A tiny 5 x 7 bitmap font for labels drawn into pictures: digits, capital letters (small
// letters are drawn as capitals), space and - + / : . < > = ( ). Other characters are blank.
#ifndef UIANIM_TOOLS_BITMAPFONT_H
#define UIANIM_TOOLS_BITMAPFONT_H

#include <string>

#include "Picture.h"

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// Width in pixels of text drawn at the given scale (one blank column between glyphs).
int TextWidth(const std::string& text, int scale);
// Draws text with its top-left corner at (left, top), each font pixel a scale x scale block of
// colour; parts outside the picture are clipped.
void DrawText(Picture& picture, int left, int top, const std::string& text, uint32_t colour,
              int scale);

#endif
