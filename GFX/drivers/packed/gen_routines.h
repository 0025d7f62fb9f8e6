// Generic drawing routines that reach pixels only through other slots of a context: lines and
// styled lines, the flood-fill colour scans, transparent blits row by row and saved rectangles
// with an 18-byte header. The 1- and 4-bit memory drivers draw through them.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Lines between 16.16 end points through the putPixel slot (the dithered one in the dithered
// colour mode, where the depth has one).
void GEN_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
// Draws only where the 16-bit line style has a 1, lowest bit first; the position carries over
// to the next line.
void GEN_stippleLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);

// Scans row y of the current context through its getPixel slot.
int GEN_scanRightForColor(int x, int y, uint32_t color);
int GEN_scanLeftForColor(int x, int y, uint32_t color);
int GEN_scanRightWhileColor(int x, int y, uint32_t color);
int GEN_scanLeftWhileColor(int x, int y, uint32_t color);

// Rows of src through dc's transparent scanline slots.
void GEN_srcTransBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                     int unused, uint32_t transparent);
void GEN_dstTransBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                     int unused, uint32_t transparent);

// Saved rectangles: left, top, right, bottom (i32 each), bytes per row (i16), then the rows as
// the getScanLine slot writes them.
constexpr int GEN_saveHeaderBytes = 18;
uint32_t GEN_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom);
void GEN_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
// Puts the rows back where they were saved; a buffer whose rectangle or row size does not fit
// the context is not written back.
void GEN_restoreRect(GFX_DC* dc, const void* buffer);
