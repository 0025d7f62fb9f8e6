// Measuring and drawing strings in the current font of the current DC. Bitmap fonts go to the
// driver's string routine; vector fonts are drawn here stroke by stroke, scaled by the text
// size ratios, in the four text directions.
#pragma once
#include <cstdint>

// Extents in the current font; 0 without a font.
int GFX_textHeight();
int GFX_charWidth(int character);
int GFX_textWidth(const char* text);

// x and y are viewport coordinates.
void GFX_drawStrXY(int x, int y, const char* text);
// Draws at the current position; left-justified text moves it by the string's width.
void GFX_drawStr(const char* text);

using GFX_pathProc = void (*)(int x, int y);
// Walks a vector-font string at scale 1:1 and calls move or draw with every stroke point.
void GFX_vecFontPath(int x, int y, const char* text, GFX_pathProc move, GFX_pathProc draw);

// One stroke word of a vector glyph.
struct GFX_stroke {
  int x, y;   // offsets from the glyph origin, y upward
  bool move;  // move to the point instead of drawing a line to it
};
constexpr bool GFX_isStrokeWord(uint16_t word) { return word & 1; }
GFX_stroke GFX_decodeStroke(uint16_t word);
uint16_t GFX_encodeStroke(const GFX_stroke& stroke);
