// Drawing routines for a 32-bit frame buffer reached through a 64 KB bank window. They are
// shaped as a DC's render vectors for a banked display driver; no driver record installs them.
// They read the current DC: colorValue, writeMode, penStyle, bytesPerLine, surface (the
// window's first byte) and bank (the active page's start bank).
#pragma once

#include <cstdint>

#include "GFX/dc.h"

// The window address of (x, y) in dc; *bank receives the bank that must be in the window.
uint8_t* BANK32_address(const GFX_DC& dc, int x, int y, int* bank);

uint32_t BANK32_getPixel(int x, int y);
void BANK32_putPixel(int x, int y);  // the colour combined by the write mode
// Pixels x1 .. x2 - 1 of row y to and from memory.
void BANK32_getImageLine(GFX_DC* dc, int y, int x1, int x2, void* buffer);
void BANK32_putImageLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer);
// A line from (x1, y1) to (x2, y2), both ends drawn, in the colour and write mode; drawn from
// its left end whichever end comes first.
void BANK32_line(int x1, int y1, int x2, int y2);
// The span x1 .. x2 - 1 (the two are put in order); pen styles other than solid go to the
// pattern scanline routine.
void BANK32_scanLine(int y, int x1, int x2);
// Rows y1 .. y2 - 1, columns x1 .. x2 - 1.
void BANK32_fillRect(int x1, int y1, int x2, int y2);
// One span per row from row y: count pairs of x values, each span a .. b - 1, in the colour.
void BANK32_drawScanList(int y, int count, const uint16_t* list);
// Source pixels equal to the transparent colour are skipped.
void BANK32_putTransparentLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t transparent);
// Writes only where the destination pixel equals match.
void BANK32_putLineWhereMatches(GFX_DC* dc, int y, int x1, int x2, const void* buffer, uint32_t match);
// Each source pixel written twice, from x on, count source pixels.
void BANK32_putDoubledLine(GFX_DC* dc, int y, int x, int count, const void* buffer);
// Counted runs (a horizontal stretch by any factor): from x on, source pixel i written counts[i]
// times (0 drops it), for count source pixels.
void BANK32_putCountedLine(GFX_DC* dc, int y, int x, int count, const void* buffer, const uint32_t* counts);
// A 1-bit image (bit 7 leftmost) at (x, y): set bits in the colour under the write mode, clipped
// to the clip rectangle.
void BANK32_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
// Source rectangle [left, right) x [top, bottom) of 32-bit memory at (dstX, dstY): replace (op 0)
// directly, the other write modes through the line-by-line default.
void BANK32_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     const void* src, int srcPitch);
// A saved area: a header of four u32 (bytes per row, rows, window offset, bank), then the rows.
inline constexpr int BANK32_saveHeaderBytes = 16;
uint32_t BANK32_saveRectSize(int left, int top, int right, int bottom);
void BANK32_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
void BANK32_restoreRect(GFX_DC* dc, const void* buffer);

// The flood fill's boundary searches along row y: the nearest x equal to (ForColor) or not
// equal to (WhileColor) the colour; right returns maxX + 1 and left -1 when there is none.
int BANK32_scanRightForColor(int x, int y, uint32_t color);
int BANK32_scanLeftForColor(int x, int y, uint32_t color);
int BANK32_scanRightWhileColor(int x, int y, uint32_t color);
int BANK32_scanLeftWhileColor(int x, int y, uint32_t color);
