// The polygon fillers and the wide pen shared by every packed depth: the general (even-odd)
// filler with integer edges, the convex filler through the flat chain walk, lines drawn with a
// pen larger than one pixel as span lists, and the span-list drawing of the non-solid rows.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Vertices: records whose first two words are x, y (16.16), `stride` bytes apart.
void PACK_fillPolygon(int count, const GFX_fixed* vertices, int stride, GFX_fixed xo, GFX_fixed yo);
void PACK_fillConvexPolygon(int count, const GFX_fixed* vertices, int stride, GFX_fixed xo, GFX_fixed yo);

// Span list of a wide-pen line: `count` entries from scanline `y`, each x1, x2 (16-bit,
// pixels x1..x2-1).
struct PACK_spanList {
  int count;
  int y;
  uint16_t* list;
};
// Builds the list of the line (x1 <= x2 is not required) into `out`, whose list must hold
// |Y2 - Y1| + penHeight entries; returns the right end of the span at the line's end point.
int PACK_lineSpans(PACK_spanList& out, GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2, int penHeightM1,
                   int penWidthM1);
// The line drawn with the context's pen.
void PACK_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
// Entry i through the active scanLine slot on scanline y + i.
void PACK_drawScanList(int y, int count, const uint16_t* list);
