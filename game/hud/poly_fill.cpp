#include "game/hud/poly_fill.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int32_t kOne = 65536;
constexpr int32_t kHalf = 32768;

// ceil(a / b) for b > 0.
int64_t CeilDiv(__int128 a, int64_t b) {
  __int128 q = a / b;
  if (a % b != 0 && a > 0) ++q;
  return static_cast<int64_t>(q);
}

// The smallest integer pixel whose centre lies at or right of a 16.16 position.
int64_t FirstPixelFrom(int64_t position) { return CeilDiv(static_cast<__int128>(position) - kHalf, kOne); }

// The edges' crossing of one pixel row, found from each edge's own ends (top end first), so an
// edge shared by two polygons crosses every row at the same place for both.
bool RowSpan(const FillCorner* c, int count, int64_t centreY, int64_t* left, int64_t* right) {
  int64_t lo = INT64_MAX, hi = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    const FillCorner* a = &c[i];
    const FillCorner* b = &c[(i + 1) % count];
    if (a->y == b->y) continue;
    if (a->y > b->y) std::swap(a, b);
    if (centreY < a->y || centreY >= b->y) continue;
    // ceil of the exact crossing: a centre (a whole 16.16 value) is left of the crossing exactly
    // when it is left of its ceiling.
    const __int128 num = static_cast<__int128>(centreY - a->y) * (int64_t{b->x} - a->x);
    const int64_t x = a->x + CeilDiv(num, int64_t{b->y} - a->y);
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  if (lo == INT64_MAX) return false;
  *left = FirstPixelFrom(lo);
  *right = FirstPixelFrom(hi);  // exclusive
  return *left < *right;
}

// Calls span(y, x0, x1) for every row of the polygon cut to the target, x1 exclusive.
template <typename Span>
void ForEachSpan(const FillTarget& target, const FillCorner* c, int count, Span span) {
  if (!target.pixels || count < 3 || count > kFillMaxCorners || target.width <= 0 || target.height <= 0) return;
  int64_t top = INT64_MAX, bottom = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    top = std::min<int64_t>(top, c[i].y);
    bottom = std::max<int64_t>(bottom, c[i].y);
  }
  const int64_t firstRow = std::max<int64_t>(FirstPixelFrom(top), 0);
  const int64_t endRow = std::min<int64_t>(FirstPixelFrom(bottom), target.height);
  for (int64_t y = firstRow; y < endRow; ++y) {
    int64_t x0 = 0, x1 = 0;
    if (!RowSpan(c, count, y * kOne + kHalf, &x0, &x1)) continue;
    x0 = std::max<int64_t>(x0, 0);
    x1 = std::min<int64_t>(x1, target.width);
    if (x0 < x1) span(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
  }
}

// The source gradients of the affine map through three corners; false when they are in line.
struct Gradients {
  double dudx = 0, dudy = 0, dvdx = 0, dvdy = 0;
  const FillCorner* origin = nullptr;
};

bool AffineFrom(const FillCorner* c, int count, Gradients* g) {
  // The first corner with the first pair after it that spans an area.
  for (int i = 1; i + 1 < count; ++i) {
    const double x1 = double(c[i].x) - c[0].x, y1 = double(c[i].y) - c[0].y;
    const double x2 = double(c[i + 1].x) - c[0].x, y2 = double(c[i + 1].y) - c[0].y;
    const double det = x1 * y2 - x2 * y1;
    if (det == 0) continue;
    const double u1 = double(c[i].u) - c[0].u, u2 = double(c[i + 1].u) - c[0].u;
    const double v1 = double(c[i].v) - c[0].v, v2 = double(c[i + 1].v) - c[0].v;
    g->dudx = (u1 * y2 - u2 * y1) / det;
    g->dudy = (x1 * u2 - x2 * u1) / det;
    g->dvdx = (v1 * y2 - v2 * y1) / det;
    g->dvdy = (x1 * v2 - x2 * v1) / det;
    g->origin = &c[0];
    return true;
  }
  return false;
}

int32_t ToFixed(double v) { return static_cast<int32_t>(std::clamp(std::lround(v), long(INT32_MIN), long(INT32_MAX))); }

bool Inside(int64_t u, int64_t v, const FillSource& s) {
  return u >= 0 && v >= 0 && u < int64_t{s.width} * kOne && v < int64_t{s.height} * kOne;
}

}  // namespace

void FillPolygon(const FillTarget& target, const FillCorner* corners, int count, uint8_t colour) {
  ForEachSpan(target, corners, count, [&](int y, int x0, int x1) {
    std::memset(target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch + x0, colour, size_t(x1 - x0));
  });
}

void FillTexturedPolygon(const FillTarget& target, const FillCorner* corners, int count, const FillSource& source) {
  if (!source.pixels || source.width <= 0 || source.height <= 0) return;
  Gradients g;
  if (count < 3 || count > kFillMaxCorners || !AffineFrom(corners, count, &g)) return;
  const int32_t du = ToFixed(g.dudx * kOne), dv = ToFixed(g.dvdx * kOne);
  ForEachSpan(target, corners, count, [&](int y, int x0, int x1) {
    // The source position at the first pixel's centre.
    const double cx = (double(x0) + 0.5) * kOne - g.origin->x, cy = (double(y) + 0.5) * kOne - g.origin->y;
    int64_t u = ToFixed(g.origin->u + g.dudx * cx + g.dudy * cy);
    int64_t v = ToFixed(g.origin->v + g.dvdx * cx + g.dvdy * cy);
    uint8_t* out = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    const int n = x1 - x0 - 1;
    const int64_t lastU = u + int64_t{du} * n, lastV = v + int64_t{dv} * n;
    if (Inside(u, v, source) && Inside(lastU, lastV, source)) {
      // Both ends inside the picture, so every step between them is, in 32 bits (stepped
      // unsigned: the step past the last pixel may leave the range and is never read).
      uint32_t su = static_cast<uint32_t>(u), sv = static_cast<uint32_t>(v);
      const uint8_t* pixels = source.pixels;
      const int pitch = source.width;
      for (int x = x0; x < x1; ++x, su += static_cast<uint32_t>(du), sv += static_cast<uint32_t>(dv))
        out[x] = pixels[(sv >> 16) * pitch + (su >> 16)];
      return;
    }
    const int64_t maxU = source.width - 1, maxV = source.height - 1;
    for (int x = x0; x < x1; ++x, u += du, v += dv)
      out[x] = source.pixels[std::clamp<int64_t>(v >> 16, 0, maxV) * source.width + std::clamp<int64_t>(u >> 16, 0, maxU)];
  });
}
