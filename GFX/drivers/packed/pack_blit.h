// Copies between device contexts that work through the contexts' own scanline slots, for every
// driver whatever its surface: the overlap-safe copy inside one context, and the stretches from
// a memory context at 1 x 2, 2 x 2 or any 16.16 scale, translating palettes and pixel formats
// on the way when the two contexts differ.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Copies [left, right) x [top, bottom) of dc to (dstX, dstY) of the same context with a write op,
// a row at a time through a line buffer; rows go top-down when topDown is set, else bottom-up.
void PACK_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                   int leftToRight, int topDown);

// Doublings; they translate through PACK_stretchBlt when the formats or palettes differ.
void PACK_stretchBlt1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical);
void PACK_stretchBlt2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical);
// The general stretch by 16.16 scales. From or to 1- and 4-bit contexts it reads and writes
// their rows through their own row copies, each pixel as the nearest destination colour.
void PACK_stretchBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                     int32_t xScale, int32_t yScale, const uint32_t* palette, int identical);

// Converts one source row (count pixels from srcRow, pixel i repeated repeats[i] times) into the
// destination's format and writes it to row y from x through the putScanLine slot. Uses the
// translation table the last stretch built.
void PACK_convertScanLine(GFX_DC* dc, GFX_DC* src, int y, int x, int count, const uint8_t* srcRow,
                          const uint32_t* repeats);
