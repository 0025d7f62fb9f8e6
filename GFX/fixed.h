// 16.16 fixed-point arithmetic, the fixed-point line clipper and the clipped span routines.
#pragma once
#include <cstdint>

#include "GFX/render_vector.h"

constexpr GFX_fixed GFX_fixOne = 0x10000;
constexpr GFX_fixed GFX_toFix(int v) { return GFX_fixed(uint32_t(v) << 16); }
// Rounds to the nearest pixel: (v + 0x8000) >> 16.
constexpr int GFX_fixRound(GFX_fixed v) { return int((int64_t(v) + 0x8000) >> 16); }

// Rounded product (a x b + 0x8000) >> 16 on 64 bits.
GFX_fixed GFX_fixMul(GFX_fixed a, GFX_fixed b);
// (a << 16) / b, truncated toward zero; a zero divisor gives the largest value of a's sign.
GFX_fixed GFX_fixDiv(GFX_fixed a, GFX_fixed b);
// The quotient in two stages for large dividends: (a << 4) / b, then the remainder's 12 bits.
GFX_fixed GFX_fixDivLarge(GFX_fixed a, GFX_fixed b);
// a x b / c with a 64-bit intermediate, truncated toward zero; 0 when c is 0.
int32_t GFX_fixMulDiv(int32_t a, int32_t b, int32_t c);
// 1 when c x b - a x d is zero or positive, else 0.
int GFX_crossSign(int32_t a, int32_t b, int32_t c, int32_t d);

// Cohen-Sutherland in 16.16 against left, top, right, bottom (right and bottom exclusive).
// Returns 1 with the end points moved onto the visible part, 0 when the line is wholly outside.
int GFX_clipLineFX(GFX_fixed* x1, GFX_fixed* y1, GFX_fixed* x2, GFX_fixed* y2, GFX_fixed left,
                   GFX_fixed top, GFX_fixed right, GFX_fixed bottom);

// One span in device coordinates, clipped to the current DC's device clip rectangle.
void GFX_drvClipScanLine(int y, int x1, int x2);
// One span in viewport coordinates, clipped when clipping is on.
void GFX_clipViewportScanLine(int y, int x1, int x2);
// A run of spans (16-bit x pairs, one per line from y down), clipped in place and drawn
// through the span-run slot.
void GFX_drvDrawSpansClipped(int y, int count, uint16_t* spans);
// A pixel through the put-pixel (dithered put-pixel) slot when it lies inside the clip rectangle.
void GFX_drvClipPutPixel(int x, int y);
void GFX_drvClipDitherPutPixel(int x, int y);
