// Drawing entries every packed driver shares because they only combine other slots: vector and
// bitmap text, 1-bit images pixel by pixel, the cursor, rectangles and regions as spans.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

struct GFX_font;
struct GFX_region;

// One vector glyph at device (x, y): stroke point (sx, sy) lies at (x + sx xNum / xDen,
// y - sy yNum / yDen), lines through the active line slot, left to right. Returns the address
// after the word that ends the glyph.
const uint16_t* PACK_drawCharVector(int x, int y, const uint16_t* strokes, int xNum, int yNum, int xDen, int yDen);
// A string in the current bitmap font at device (x, y), justified and turned by the text
// settings, glyph by glyph through the putMonoImage slot.
void PACK_drawStrBitmapDir(int x, int y, const char* text);
// One unturned glyph at a viewport position.
void PACK_drawCharBitmap(int x, int y, int character);
int PACK_charWidth(const GFX_font* font, int character);
int PACK_fontHeight(const GFX_font* font);

// A 1-bit image through the putPixel slot of dc, clipped to its clip rectangle.
void PACK_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
// A cursor: the AND mask in colour 0, then the XOR mask in the cursor colour, over the whole
// surface whatever the clip rectangle; the context's clip, write mode and colour are kept.
void PACK_putCursor(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* andMask,
                    const uint8_t* xorMask, uint32_t color);
// Rows top .. bottom - 1 through the active span slot.
void PACK_fillRect(int left, int top, int right, int bottom);
// Each span of the region, moved by the offsets, through the active span slot.
void PACK_drawRegion(const GFX_region* region, int xOffset, int yOffset);
