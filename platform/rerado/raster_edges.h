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

// Puts an edge's ends in one order, so that two triangles sharing the edge compute exactly the
// same values along it.
inline void OrderEdgeEnds(const D3DTLVERTEX*& a, const D3DTLVERTEX*& b) {
  if (b->sy < a->sy || (b->sy == a->sy && b->sx < a->sx)) std::swap(a, b);
}

// x of the edge (a, b) at height y, its ends in OrderEdgeEnds' order.
// Multiplying before dividing in double keeps an exact crossing (a centre on the edge) exact.
inline double EdgeX(const D3DTLVERTEX* a, const D3DTLVERTEX* b, double y) {
  OrderEdgeEnds(a, b);
  if (b->sy == a->sy) return a->sx;
  return a->sx + (y - a->sy) * (double(b->sx) - a->sx) / (double(b->sy) - a->sy);
}

// ceil(f) limited to 0..limit.
inline int ClampedCeil(double f, int limit) {
  return static_cast<int>(std::clamp(std::ceil(f), 0.0, double(limit)));
}

// The triangle's vertices from top to bottom, those of equal sy in their given order (as an
// insertion sort leaves them): three compare-and-swaps, no call.
inline void SortBySy(const D3DTLVERTEX* v[3]) {
  auto order = [&](int i, int j) {
    if (v[j]->sy < v[i]->sy) std::swap(v[i], v[j]);
  };
  order(0, 1), order(1, 2), order(0, 1);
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

// RowSpan for the rows of one triangle taken from top to bottom, with each edge's x stepped from
// row to row instead of divided out. Stepping rounds differently from EdgeX, by far less than
// `tolerance_`; a row whose stepped ends lie within that of a pixel boundary (where ceil could
// come out the other way) goes through RowSpan itself, so the pixels are always RowSpan's.
class RowWalk {
 public:
  RowWalk(const D3DTLVERTEX* top, const D3DTLVERTEX* mid, const D3DTLVERTEX* bot, int rows, int width)
      : top_(top), mid_(mid), bot_(bot), width_(width) {
    const double reach = std::max({std::fabs(top->sx), std::fabs(mid->sx), std::fabs(bot->sx)}) + 1.0;
    // Each step adds at most an ulp of the largest x and of the slope's error times the edge's
    // run; a wide margin over (rows + the start's few roundings) of those.
    tolerance_ = (double(rows) + 8.0) * 1e-14 * reach;
    stepping_ = reach < 1e9;
  }

  // The span of row y; rows are asked for in increasing order.
  [[gnu::always_inline]] bool Span(int y, int* xs, int* xe) {
    const float yc = float(y) + 0.5f;
    if (!stepping_) return RowSpan(top_, mid_, bot_, y, width_, xs, xe);
    const bool lower = !(yc < mid_->sy);
    Edge& shortEdge = lower ? lower_ : upper_;
    if (y > 0 && long_.row == y - 1 && shortEdge.row == y - 1) {
      // Both edges were on the row above (the usual case): Follow's step for each. Follow found
      // both x and slope finite, and an edge is stepped only over its own rows (a slope of more
      // than the edge's width per row leaves it no second row), so x stays finite.
      long_.x += long_.slope, long_.row = y;
      shortEdge.x += shortEdge.slope, shortEdge.row = y;
    } else if (!Follow(long_, top_, bot_, y, yc) ||
               !Follow(shortEdge, lower ? mid_ : top_, lower ? bot_ : mid_, y, yc)) {
      return RowSpan(top_, mid_, bot_, y, width_, xs, xe);
    }
    const double xl = std::min(long_.x, shortEdge.x) - 0.5, xr = std::max(long_.x, shortEdge.x) - 0.5;
    double left = 0, right = 0;
    if (!SureCeil(xl, &left) || !SureCeil(xr, &right)) return RowSpan(top_, mid_, bot_, y, width_, xs, xe);
    *xs = int(std::clamp(left, 0.0, double(width_)));
    *xe = int(std::clamp(right, 0.0, double(width_)));
    return *xs < *xe;
  }

 private:
  struct Edge {
    int row = -1;  // of x; -1 before the edge's first row
    double x = 0, slope = 0;
  };

  // Moves the edge (a, b) to row y: its first row from EdgeX, the next ones by the slope. False
  // when the value is no use for stepping (not finite).
  static bool Follow(Edge& e, const D3DTLVERTEX* a, const D3DTLVERTEX* b, int y, float yc) {
    if (e.row >= 0 && y == e.row + 1) {
      e.x += e.slope;
    } else {
      e.x = EdgeX(a, b, yc);
      e.slope = b->sy == a->sy ? 0.0 : (double(b->sx) - a->sx) / (double(b->sy) - a->sy);
    }
    e.row = y;
    return std::isfinite(e.x) && std::isfinite(e.slope);
  }

  // ceil(v), false when v lies too close to a whole number for the stepping's rounding. The
  // values stay far inside 64 bits (stepping_), so a conversion makes the ceil.
  bool SureCeil(double v, double* ceiling) const {
#if defined(__SSE4_1__)
    *ceiling = std::ceil(v);  // one rounding instruction
#else
    const double whole = double(int64_t(v));
    *ceiling = whole < v ? whole + 1.0 : whole;
#endif
    const double above = *ceiling - v;  // 0 <= above < 1
    return above >= tolerance_ && above <= 1.0 - tolerance_;
  }

  const D3DTLVERTEX *top_, *mid_, *bot_;
  int width_;
  double tolerance_ = 0;
  bool stepping_ = false;
  Edge long_, upper_, lower_;
};

}  // namespace platform::rerado
