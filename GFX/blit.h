// Copy operations: bitmaps into DCs, blits between DCs, stretches, saved rectangles (divots)
// and mono images. Coordinates are viewport coordinates of each DC; rectangles are
// (left, top, right, bottom) with right and bottom exclusive. Unsupported combinations set
// grInvalidDevice and draw nothing.
#pragma once
#include <cstdint>

#include "GFX/bitmap.h"
#include "GFX/dc.h"

void GFX_putBitmap(GFX_DC* dc, int x, int y, const GFX_bitmap* bitmap, int op);
void GFX_putBitmapSection(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                          const GFX_bitmap* bitmap, int op);
// kind 0: source pixels equal to the transparent colour are skipped; other kinds: only
// destination pixels equal to it are written.
void GFX_putBitmapTransparentSection(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                                     const GFX_bitmap* bitmap, uint32_t transparent, int kind);
void GFX_stretchBitmapDC(GFX_DC* dc, int left, int top, int right, int bottom, const GFX_bitmap* bitmap);
void GFX_stretchBitmap(GFX_DC* dc, int left, int top, int right, int bottom, const GFX_bitmap* bitmap);

void GFX_bitBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op);
void GFX_stretchBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstLeft, int dstTop,
                    int dstRight, int dstBottom);
// Copies from a linear offscreen DC (kind 5) to a display DC; the transparent form tests the
// colour in the source (flag 0) or in the destination.
void GFX_bitBltLinearOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                               int dstY);
void GFX_transBltLinearOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                                 int dstY, uint32_t transparent, int destinationTest);

void GFX_getDivot(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
void GFX_putDivot(GFX_DC* dc, const void* buffer);
uint32_t GFX_divotSize(GFX_DC* dc, int left, int top, int right, int bottom);

void GFX_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerLine, int height, const uint8_t* image);
// A 1-bit bitmap with the driver colour set to color (or 0) for the duration.
void GFX_putMonoBitmapColor(GFX_DC* dc, int x, int y, const GFX_bitmap* bitmap, uint32_t color);
void GFX_putMonoBitmapZero(GFX_DC* dc, int x, int y, const GFX_bitmap* bitmap);

// Bytes covered by the pixels x1 .. x2 - 1 of one line of the DC.
int GFX_spanBytes(GFX_DC* dc, int x1, int x2);
