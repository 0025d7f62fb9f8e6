// The HUD's 8-bit polygon filler: convex polygons (3..8 corners) filled into an 8-bit bitmap in
// a solid colour or with an affine mapping of a source picture, span by span, row by row.
//
// Corners are in 16.16 fixed point. A pixel belongs to the polygon when its centre
// (x + 0.5, y + 0.5) lies inside it, a centre on a left or top edge counting as inside and one on
// a right or bottom edge as outside, so polygons that share an edge fill each pixel once.
#pragma once
#include <cstdint>

constexpr int kFillMaxCorners = 8;

// One corner: screen position and (for textured fills) source picture position, all 16.16.
struct FillCorner {
  int32_t x = 0;
  int32_t y = 0;
  int32_t u = 0;
  int32_t v = 0;
};

// The bitmap painted into; everything outside width x height is cut.
struct FillTarget {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
};

// A source picture (pitch = width). Reads are held inside it.
struct FillSource {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Nothing for fewer than 3 or more than kFillMaxCorners corners; the corners go round the
// polygon in either direction.
void FillPolygon(const FillTarget& target, const FillCorner* corners, int count, uint8_t colour);
// The source position of each pixel is the affine map that takes the first three corners to
// their (u, v), sampled at the pixel's centre (exact for triangles and parallelograms).
void FillTexturedPolygon(const FillTarget& target, const FillCorner* corners, int count, const FillSource& source);
