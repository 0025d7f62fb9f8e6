// The 16-colour planar routines of VGA4 (GFX modes 0 to 4): pixel (x, y) is bit 7 - x mod 8 of
// byte y x bytesPerLine + x / 8 in each plane, plane p holding bit p of the pixel. Rows in
// memory keep two pixels a byte, the even one in the high four bits.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Single pixels: write mode 2 under the write mode's function; and back to the defaults.
void VGA4_beginPixel();
void VGA4_endPixel();
// Fills: write mode 3 with set/reset on every plane, read mode 1 so a read loads the latches.
void VGA4_beginRop(uint32_t color);
void VGA4_endRop();

uint32_t VGA4_getPixel(int x, int y);
void VGA4_putPixel(int x, int y);
void VGA4_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);
void VGA4_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);
void VGA4_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                   const void* src, int srcPitch);
void VGA4_scanLine(int y, int x1, int x2);
void VGA4_fillRect(int x1, int y1, int x2, int y2);
void VGA4_drawScanList(int y, int count, const uint16_t* list);
void VGA4_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
void VGA4_ellipse(int left, int top, int width, int height, int clip);
void VGA4_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);

// Saved rectangles: bytes per row per plane, rows and page offset (16 bits each), then the rows
// of planes 3, 2, 1, 0.
uint32_t VGA4_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom);
void VGA4_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
void VGA4_restoreRect(GFX_DC* dc, const void* buffer);

int VGA4_scanRightForColor(int x, int y, uint32_t color);
int VGA4_scanLeftForColor(int x, int y, uint32_t color);
int VGA4_scanRightWhileColor(int x, int y, uint32_t color);
int VGA4_scanLeftWhileColor(int x, int y, uint32_t color);

void VGA4_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                   int topToBottom);
// The strips of a copy within the context: rows of the rectangle in the memory row format, and
// back at the destination under op.
void VGA4_stripGet(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
void VGA4_stripPut(GFX_DC* dc, int dstX, int dstY, const void* buffer, int op);
