#include "GFX/fixed.h"

#include <algorithm>
#include <climits>

#include "GFX/dc.h"

GFX_fixed GFX_fixMul(GFX_fixed a, GFX_fixed b) {
  return GFX_fixed((int64_t(a) * b + 0x8000) >> 16);
}

GFX_fixed GFX_fixDiv(GFX_fixed a, GFX_fixed b) {
  if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
  return GFX_fixed((int64_t(a) * 65536) / b);
}

GFX_fixed GFX_fixDivLarge(GFX_fixed a, GFX_fixed b) {
  if (b == 0) return a < 0 ? INT32_MIN : INT32_MAX;
  // Both stages in 64 bits: the remainder may be as large as the divisor, so r << 12 does not
  // fit in 32 bits once the divisor passes 16.0. The fraction keeps the remainder's sign, so a
  // negative quotient truncates toward zero like GFX_fixDiv (for non-negative operands this is
  // the same as OR-ing the 12 fraction bits in).
  int64_t dividend = int64_t(a) * 16;
  int64_t q = dividend / b;
  int64_t r = dividend % b;
  int64_t f = r * 4096 / b;
  return GFX_fixed(uint32_t(uint64_t(q * 4096 + f)));
}

int32_t GFX_fixMulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return 0;
  return int32_t(int64_t(a) * b / c);
}

int GFX_crossSign(int32_t a, int32_t b, int32_t c, int32_t d) {
  return int64_t(c) * b - int64_t(a) * d >= 0 ? 1 : 0;
}

namespace {

// a x b / c, truncated toward zero, for the clipper's differences (each below 2^32, so their
// product may pass 2^63); 0 when c is 0.
int64_t MulDiv(int64_t a, int64_t b, int64_t c) {
  return c == 0 ? 0 : int64_t(static_cast<__int128>(a) * b / c);
}

// Right and bottom are exclusive for the pixel a point rounds to: a point half a pixel or less
// before them rounds onto them, so it lies outside.
int OutCode(GFX_fixed x, GFX_fixed y, GFX_fixed left, GFX_fixed top, GFX_fixed right, GFX_fixed bottom) {
  constexpr int64_t kHalf = 0x8000;
  int code = 0;
  if (y >= int64_t(bottom) - kHalf) code |= 1;
  if (y < top) code |= 2;
  if (x >= int64_t(right) - kHalf) code |= 4;
  if (x < left) code |= 8;
  return code;
}

}  // namespace

int GFX_clipLineFX(GFX_fixed* x1, GFX_fixed* y1, GFX_fixed* x2, GFX_fixed* y2, GFX_fixed left,
                   GFX_fixed top, GFX_fixed right, GFX_fixed bottom) {
  int c1 = OutCode(*x1, *y1, left, top, right, bottom);
  int c2 = OutCode(*x2, *y2, left, top, right, bottom);
  // Each move puts a point on an edge; a handful of moves always settles a line.
  for (int moves = 0; moves < 16; ++moves) {
    if ((c1 | c2) == 0) return 1;
    if (c1 & c2) return 0;
    const bool second = c2 != 0;
    const int code = second ? c2 : c1;
    // The ends may lie further apart than 16.16 holds: differences and products in 64 bits.
    const int64_t dx = int64_t(*x2) - *x1, dy = int64_t(*y2) - *y1;
    GFX_fixed x, y;
    if (code & 1) {
      y = bottom - GFX_fixOne;
      x = GFX_fixed(*x1 + MulDiv(dx, y - int64_t(*y1), dy));
    } else if (code & 2) {
      y = top;
      x = GFX_fixed(*x1 + MulDiv(dx, y - int64_t(*y1), dy));
    } else if (code & 4) {
      x = right - GFX_fixOne;
      y = GFX_fixed(*y1 + MulDiv(dy, x - int64_t(*x1), dx));
    } else {
      x = left;
      y = GFX_fixed(*y1 + MulDiv(dy, x - int64_t(*x1), dx));
    }
    if (second) {
      *x2 = x;
      *y2 = y;
      c2 = OutCode(x, y, left, top, right, bottom);
    } else {
      *x1 = x;
      *y1 = y;
      c1 = OutCode(x, y, left, top, right, bottom);
    }
  }
  return 0;
}

void GFX_drvClipScanLine(int y, int x1, int x2) {
  const GFX_box& c = GFX_currentDC.clipRectDev;
  if (y < c.top || y >= c.bottom) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, c.left);
  x2 = std::min(x2, c.right);
  if (x1 < x2) GFX_currentDC.r.active.scanLine(y, x1, x2);
}

void GFX_clipViewportScanLine(int y, int x1, int x2) {
  const GFX_DC& s = GFX_currentDC;
  if (s.clipEnabled) {
    const GFX_box& c = s.clipRect;
    if (y < c.top || y >= c.bottom) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, c.left);
    x2 = std::min(x2, c.right);
    if (x1 >= x2) return;
  } else if (x1 >= x2) {
    return;
  }
  s.r.active.scanLine(y + s.viewport.top, x1 + s.viewport.left, x2 + s.viewport.left);
}

void GFX_drvDrawSpansClipped(int y, int count, uint16_t* spans) {
  const GFX_box& c = GFX_currentDC.clipRectDev;
  if (count <= 0 || !spans) return;
  if (y < c.top) {
    int skip = std::min(count, c.top - y);
    spans += 2 * skip;
    count -= skip;
    y += skip;
  }
  if (y + count > c.bottom) count = std::max(0, c.bottom - y);
  if (count == 0) return;
  for (int i = 0; i < count; ++i) {
    int a = int16_t(spans[2 * i]), b = int16_t(spans[2 * i + 1]);
    if (a > b) std::swap(a, b);
    if (a == b) continue;  // empty: left as it is
    if (b <= c.left || a >= c.right) {
      a = b = 0;
    } else {
      a = std::max(a, c.left);
      b = std::min(b, c.right);
    }
    spans[2 * i] = uint16_t(a);
    spans[2 * i + 1] = uint16_t(b);
  }
  GFX_currentDC.r.active.drawScanList(y, count, spans);
}

namespace {
bool InsideClip(int x, int y) {
  const GFX_box& c = GFX_currentDC.clipRectDev;
  return x >= c.left && x < c.right && y >= c.top && y < c.bottom;
}
}  // namespace

void GFX_drvClipPutPixel(int x, int y) {
  if (InsideClip(x, y)) GFX_currentDC.r.dev.putPixel(x, y);
}

void GFX_drvClipDitherPutPixel(int x, int y) {
  if (InsideClip(x, y)) GFX_currentDC.r.dev.ditherPutPixel(x, y);
}
