// The 8-bit routines of the dithered colour mode: pixel, line, span and trapezoid in an RGB
// colour spread over the colour cube, and 24-bit images dithered onto the surface.
#include <algorithm>

#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/translate.h"

namespace {

// Pixels x1..x2-1 of row y, each dithered at its byte address.
void DitherSpan(const PACK8_ditherColor& color, int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  uint8_t* p = PACK_pixelAt<1>(GFX_currentDC, x1, y);
  for (int x = x1; x < x2; ++x, ++p) *p = color.At(reinterpret_cast<uintptr_t>(p), y);
}

}  // namespace

void PACK8_ditherPutPixel(int x, int y) {
  *PACK8_pixelAddress(x, y) = PACK8_ditherColor(GFX_currentDC.colorValue).At(uintptr_t(unsigned(x)), y);
}

// Always in replace mode; the minor axis steps only on a decision value above 0, and a vertical
// line is walked like any other.
void PACK8_lineDither(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const PACK8_ditherColor color(GFX_currentDC.colorValue);
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::truncated, false);
  for (int i = 0; i < w.count; ++i, w.step()) {
    uint8_t* p = PACK8_pixelAddress(w.x, w.y);
    *p = color.At(reinterpret_cast<uintptr_t>(p), w.y);
  }
}

void PACK8_scanLineDither(int y, int x1, int x2) {
  DitherSpan(PACK8_ditherColor(GFX_currentDC.colorValue), y, x1, x2);
}

// The rows between the rasteriser's edges; counts rasterLines down to 0.
void PACK8_drawEdgeSpansDither() {
  GFX_DC& d = GFX_currentDC;
  const PACK8_ditherColor color(d.colorValue);
  for (; d.rasterLines > 0; --d.rasterLines, ++d.rasterY) {
    DitherSpan(color, d.rasterY, GFX_fixRound(d.rasterXA), GFX_fixRound(d.rasterXB));
    d.rasterXA += d.rasterDxA;
    d.rasterXB += d.rasterDxB;
  }
}

// 24-bit sources whose red position is not 0 are dithered here (bytes blue, green, red in
// memory) and shown with the context's palette; every other source goes to the core's
// translation.
void PACK8_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                          const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                          const GFX_pixelFormat* format) {
  if (srcBits != 24 || (format && format->redPos == 0)) {
    GFX_translateImage(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch, srcBits, palette, format);
    return;
  }
  const GFX_DC& d = PACK_fresh(dc);
  const uint8_t* shown = GFX_cubeOnPalette(d.palette);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y) {
    const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(sy) * srcPitch + intptr_t(left) * 3;
    uint8_t* to = PACK_pixelAt<1>(d, dstX, y);
    for (int x = left; x < right; ++x, from += 3, ++to)
      *to = shown[PACK8_ditherColor(PACK_load<3>(from)).At(reinterpret_cast<uintptr_t>(to), y)];
  }
}
