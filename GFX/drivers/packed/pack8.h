// The 8-bit packed-pixel drawing routines: pixels, spans, rectangles, lines, pattern spans,
// monochrome images, image copies, transparent and doubled copies, saved rectangles and the
// flood-fill row scans. One byte a pixel, a palette index.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

uint8_t* PACK8_pixelAddressDC(const GFX_DC* dc, int x, int y);
uint8_t* PACK8_pixelAddress(int x, int y);  // in the current context

uint32_t PACK8_getPixel(int x, int y);
void PACK8_putPixel(int x, int y);  // colorValue by the write mode

// Row segment x1..x2-1 of row y to or from a buffer: op 0 copies, 3 XOR, 2 OR, other AND.
void PACK8_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);
void PACK8_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);

// Solid line between 16.16 end points (x1 <= x2) by the write mode.
void PACK8_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Spans x1..x2-1 (either order): replace, by the write mode, in the monochrome pen pattern.
void PACK8_scanLine(int y, int x1, int x2);
void PACK8_scanLineOp(int y, int x1, int x2);
void PACK8_scanLinePattern(int y, int x1, int x2);

void PACK8_fillRect(int x1, int y1, int x2, int y2);  // x1 < x2 and y1 < y2, replace
// One span a row from row y down: `count` pairs of 16-bit x ends.
void PACK8_drawScanList(int y, int count, const uint16_t* list);
// The rows between the rasteriser's two edges; advances the edges and rasterY.
void PACK8_drawEdgeSpans();

// A 1-bit image (bit 7 leftmost), set bits in colorValue, clipped to the clip rectangle.
void PACK8_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
void PACK8_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                    const void* src, int srcPitch);

// Saved rectangle: columns widened to whole 32-bit words; restored only where asked for (the
// record is laid out in pack_direct.h).
void PACK8_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
void PACK8_restoreRect(GFX_DC* dc, const void* buffer);

void PACK8_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                            int dstY, const uint32_t* palette, int identical);
// Source byte i, counts[i] times; returns the address after the last byte written.
uint8_t* PACK8_replicatePixels(uint8_t* dst, const uint8_t* src, int count, const uint32_t* counts);

void PACK8_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                       int unused, uint32_t key);
void PACK8_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                       int unused, uint32_t key);

// Flood-fill scans of row y, bounded by the context's width: the right scans give maxX + 1
// when nothing is found, the left scans -1.
int PACK8_scanRightForColor(int x, int y, uint32_t color);
int PACK8_scanLeftForColor(int x, int y, uint32_t color);
int PACK8_scanRightWhileColor(int x, int y, uint32_t color);
int PACK8_scanLeftWhileColor(int x, int y, uint32_t color);

// The dithered colour mode: colorValue is an RGB colour spread over the colour cube.
void PACK8_ditherPutPixel(int x, int y);
void PACK8_lineDither(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void PACK8_scanLineDither(int y, int x1, int x2);
void PACK8_drawEdgeSpansDither();
// 24-bit images with red high are dithered onto the surface; others go to GFX_translateImage.
void PACK8_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                          const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                          const GFX_pixelFormat* format);
