// Arithmetic shared by the span rasteriser and the per-pixel one: coverage, so both draw exactly
// the same pixels of a triangle, and the depth comparisons.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/rerado/rasterizer.h"

namespace platform::rerado {

// The depth test of a comparison function; an unknown function passes.
inline bool DepthPasses(int func, uint16_t incoming, uint16_t stored) {
  switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return incoming < stored;
    case D3DCMP_EQUAL: return incoming == stored;
    case D3DCMP_LESSEQUAL: return incoming <= stored;
    case D3DCMP_GREATER: return incoming > stored;
    case D3DCMP_NOTEQUAL: return incoming != stored;
    case D3DCMP_GREATEREQUAL: return incoming >= stored;
    default: return true;
  }
}

// x of the edge (a, b) at height y; the endpoints are put in one order first, so that two
// triangles sharing the edge compute exactly the same value.
// Multiplying before dividing in double keeps an exact crossing (a centre on the edge) exact.
inline double EdgeX(const D3DTLVERTEX* a, const D3DTLVERTEX* b, double y) {
  if (b->sy < a->sy || (b->sy == a->sy && b->sx < a->sx)) std::swap(a, b);
  if (b->sy == a->sy) return a->sx;
  return a->sx + (y - a->sy) * (double(b->sx) - a->sx) / (double(b->sy) - a->sy);
}

// ceil(f) limited to 0..limit.
inline int ClampedCeil(double f, int limit) {
  return static_cast<int>(std::clamp(std::ceil(f), 0.0, double(limit)));
}

// The triangle's vertices from top to bottom.
inline void SortBySy(const D3DTLVERTEX* v[3]) {
  std::sort(v, v + 3, [](const D3DTLVERTEX* p, const D3DTLVERTEX* q) { return p->sy < q->sy; });
}

// The first and one-past-last pixel of row y inside the triangle whose vertices are sorted by
// sy; false when the row has none.
inline bool RowSpan(const D3DTLVERTEX* top, const D3DTLVERTEX* mid, const D3DTLVERTEX* bot, int y, int width,
                    int* xs, int* xe) {
  const float yc = float(y) + 0.5f;
  const double xLong = EdgeX(top, bot, yc);
  const double xShort = yc < mid->sy ? EdgeX(top, mid, yc) : EdgeX(mid, bot, yc);
  const double xl = std::min(xLong, xShort), xr = std::max(xLong, xShort);
  if (!std::isfinite(xl) || !std::isfinite(xr)) return false;
  *xs = ClampedCeil(xl - 0.5, width);
  *xe = ClampedCeil(xr - 0.5, width);
  return *xs < *xe;
}

}  // namespace platform::rerado
