// The device-independent entry of polygon filling: vertex checks, the clip decision, the choice
// between the driver's convex and complex fillers, and integer vertex lists turned into 16.16.
#pragma once
#include <cstdint>

#include "GFX/render_vector.h"

// Read by the drivers' fillers: 0 when the polygon lies inside the clip rectangle, 1 when it
// crosses it.
extern int32_t GFX_polygonClip;

// Vertices are (x, y) pairs of 16.16 values, stride bytes apart; the offsets (16.16) are added
// to each. 0, or -1 when the polygon lies wholly outside the clip rectangle.
int GFX_fillPolygonFX(int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset);
// The same through the convex filler whatever the polygon type.
int GFX_fillPolygonFastFX(int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset);
// Integer (x, y) pairs; also -1 with grNoMem when a long list finds no room.
int GFX_fillPolygon(int count, const int32_t* vertices, int xOffset, int yOffset);
int GFX_fillPolygonFast(int count, const int32_t* vertices, int xOffset, int yOffset);

// Vertex i of a list of (x, y) 16.16 records `stride` bytes apart.
struct GFX_polygonVertex {
  GFX_fixed x, y;
};
GFX_polygonVertex GFX_polygonVertexAt(const GFX_fixed* vertices, int stride, int i);

// 1 when the polygon's y direction changes at most twice (one span per scanline), else 0.
int GFX_isConvexPolygon(int count, const GFX_fixed* vertices, int stride);
