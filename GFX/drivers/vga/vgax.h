// The unchained 256-colour drawing routines of VGAX (GFX modes 6 to 9). They draw on the
// current context in device coordinates the caller has clipped; the sequencer index is left at
// the map mask by the mode set.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Map masks of a group's pixels from x mod 4 on (left) and up to x mod 4 (right).
extern const uint8_t VGAX_leftMasks[4];
extern const uint8_t VGAX_rightMasks[4];

// Latched writes with a logical function (0 replace, 1 AND, 2 OR, 3 XOR), and back.
void VGAX_beginRop(uint32_t function);
void VGAX_endRop();

uint32_t VGAX_getPixel(int x, int y);
void VGAX_putPixel(int x, int y);
void VGAX_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);
void VGAX_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);
void VGAX_scanLine(int y, int x1, int x2);
void VGAX_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
void VGAX_fillRect(int x1, int y1, int x2, int y2);
void VGAX_drawScanList(int y, int count, const uint16_t* list);
void VGAX_ellipse(int left, int top, int width, int height, int clip);
void VGAX_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
void VGAX_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                   const void* src, int srcPitch);
void VGAX_ditherPutPixel(int x, int y);
void VGAX_ditherScanLine(int y, int x1, int x2);
void VGAX_rgbLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed r1, GFX_fixed g1, GFX_fixed b1, GFX_fixed x2, GFX_fixed y2,
                  GFX_fixed r2, GFX_fixed g2, GFX_fixed b2);
// Whole 4-pixel columns plus the generic 18-byte header.
uint32_t VGAX_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom);
