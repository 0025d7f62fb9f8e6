#include "GFX/drivers/packed/pack_ellipse.h"

#include <algorithm>
#include <climits>

#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/ellipse.h"
#include "GFX/fixed.h"
#include "GFX/render_defaults.h"
#include "GFX/state.h"

namespace {

// round(10000 x cos(k degrees)), k = 0 .. 90: the only trigonometry the arcs need.
constexpr int32_t kCos[91] = {
    10000, 9998, 9994, 9986, 9976, 9962, 9945, 9925, 9903, 9877, 9848, 9816, 9781, 9744, 9703, 9659,
    9613,  9563, 9511, 9455, 9397, 9336, 9272, 9205, 9135, 9063, 8988, 8910, 8829, 8746, 8660, 8572,
    8480,  8387, 8290, 8192, 8090, 7986, 7880, 7771, 7660, 7547, 7431, 7314, 7193, 7071, 6947, 6820,
    6691,  6561, 6428, 6293, 6157, 6018, 5878, 5736, 5592, 5446, 5299, 5150, 5000, 4848, 4695, 4540,
    4384,  4226, 4067, 3907, 3746, 3584, 3420, 3256, 3090, 2924, 2756, 2588, 2419, 2250, 2079, 1908,
    1736,  1564, 1392, 1219, 1045, 872,  698,  523,  349,  175,  0};

// An end of a wedge span that nothing has written.
constexpr int32_t kEmpty = INT32_MAX;

using Plot = void (*)(int x, int y);
using Span = void (*)(int y, int x1, int x2);

GFX_DC& D() { return GFX_currentDC; }

// Outline pixels go through the dithered pixel slot in the dithered colour mode, except on
// depths that have none (1 and 4 bits), which draw in the pen's colour instead of nothing.
Plot PlotRoutine(int clip) {
  const GFX_DC& d = D();
  const bool dither = d.colorMode == 1 && !GFX_isNoOp(d.r.dev.ditherPutPixel);
  if (clip) return dither ? GFX_drvClipDitherPutPixel : GFX_drvClipPutPixel;
  return dither ? d.r.dev.ditherPutPixel : d.r.dev.putPixel;
}

Span SpanRoutine(int clip) { return clip ? GFX_drvClipScanLine : D().r.active.scanLine; }

void DrawSpan(Span span, int y, int32_t x1, int32_t x2) {
  if (x1 == kEmpty || x2 == kEmpty || x1 >= x2) return;
  span(y, int(x1), int(x2));
}

// One entry (x1, x2, x3, x4) of a wedge or wide-outline list: up to two spans on its row.
void DrawEntry(Span span, int y, int32_t a, int32_t b, int32_t c, int32_t d) {
  if (a == kEmpty && d == a) return;
  if (b < c) {
    DrawSpan(span, y, a, b);
    if (c != kEmpty) DrawSpan(span, y, c, d);
  } else {
    DrawSpan(span, y, a == kEmpty ? c : a, d);
  }
}

int32_t Field(int16_t v) { return v == 32767 ? kEmpty : v; }

// The four symmetric positions of the ellipse walk.
struct Walk {
  int topY, bottomY, leftX, rightX;
  void move(int movedX, int movedY) {
    if (movedX) ++rightX, --leftX;
    if (movedY) ++topY, --bottomY;
  }
  int x(int quadrant) const { return quadrant == 1 || quadrant == 4 ? rightX : leftX; }
  int y(int quadrant) const { return quadrant <= 2 ? topY : bottomY; }
};

// The one-pixel outline.
Walk g_walk;
Plot g_plot = nullptr;

void OutlineSetup(int topY, int bottomY, int leftX, int rightX) {
  g_walk = {topY, bottomY, leftX, rightX};
  D().r.dev.beginPixel();
}

void OutlineStep(int movedX, int movedY, int) {
  Walk& w = g_walk;
  w.move(movedX, movedY);
  g_plot(w.leftX, w.topY);
  g_plot(w.rightX, w.topY);
  // The middle row of an even height is plotted once, so an XOR outline keeps its side poles.
  if (w.topY != w.bottomY) {
    g_plot(w.leftX, w.bottomY);
    g_plot(w.rightX, w.bottomY);
  }
}

void OutlineFinish() { D().r.dev.endPixel(); }

void NoFinish() {}

// The arc walk: end points, quadrant counters (0 off, 1 on, 2 switching off after this step).
struct ArcWalk {
  Walk w;
  int x[2], y[2], quadrant[2];  // start, end
  bool passed[2];
  int on[5];  // by quadrant 1..4
  Plot plot;
  // Wedge: the list's entries, the radii's extents, the rectangle's top and height.
  int32_t* list;
  int top, height;
};
ArcWalk g_arc;

void SetUpArc(int left, int top, int width, int height, int start, int end) {
  ArcWalk& a = g_arc;
  a = ArcWalk{};
  const int cx2 = 2 * left + width, cy2 = 2 * top + height;
  const int s = PACK_normalizeAngle(start), e = PACK_normalizeAngle(end);
  PACK_anglePoint(width, height, cx2, cy2, s, &a.x[0], &a.y[0], &a.quadrant[0]);
  PACK_anglePoint(width, height, cx2, cy2, e, &a.x[1], &a.y[1], &a.quadrant[1]);
  const int qs = a.quadrant[0], qe = a.quadrant[1];
  // A quadrant is on at its walk's start when the arc covers the angle its walk starts from:
  // 90 for quadrants 1 and 2, 270 for 3 and 4.
  if (qs == qe) {
    if (s >= e) std::fill(a.on + 1, a.on + 5, 1);
  } else {
    if (qs == 1 || qs == 3) a.on[qs] = 1;
    if (qe == 2 || qe == 4) a.on[qe] = 1;
    for (int q = qs % 4 + 1; q != qe; q = q % 4 + 1) a.on[q] = 1;
  }
}

bool Passed(const ArcWalk& a, int i, int firstRegion) {
  const int q = a.quadrant[i];
  if (firstRegion) return q == 1 || q == 4 ? a.w.rightX >= a.x[i] : a.w.leftX <= a.x[i];
  return q <= 2 ? a.w.topY >= a.y[i] : a.w.bottomY <= a.y[i];
}

// Moves the walk and switches the quadrants whose end points it passes.
void ArcAdvance(int movedX, int movedY, int firstRegion) {
  ArcWalk& a = g_arc;
  a.w.move(movedX, movedY);
  for (int i = 0; i < 2; ++i) {
    if (a.passed[i] || !Passed(a, i, firstRegion)) continue;
    a.passed[i] = true;
    const int q = a.quadrant[i];
    ++a.on[q];
    a.x[i] = a.w.x(q);  // the recorded end is a pixel of the drawn outline
    a.y[i] = a.w.y(q);
  }
}

void ArcSetup(int topY, int bottomY, int leftX, int rightX) { g_arc.w = {topY, bottomY, leftX, rightX}; }

void ArcStep(int movedX, int movedY, int firstRegion) {
  ArcAdvance(movedX, movedY, firstRegion);
  ArcWalk& a = g_arc;
  for (int q = 1; q <= 4; ++q) {
    if (!a.on[q]) continue;
    a.plot(a.w.x(q), a.w.y(q));
    a.on[q] &= 1;
  }
}

// Wedge entries: x1 .. x4, then the extents of the radii on the row: left-boundary min and max,
// right-boundary min and max.
constexpr int kStride = 8;
enum { kX1, kX2, kX3, kX4, kLeftMin, kLeftMax, kRightMin, kRightMax };

int32_t* Entry(int row) { return g_arc.list + size_t(row) * kStride; }

void WedgeStep(int movedX, int movedY, int firstRegion) {
  ArcAdvance(movedX, movedY, firstRegion);
  ArcWalk& a = g_arc;
  const int top = a.w.topY - a.top, bottom = a.w.bottomY - a.top;
  if (top <= a.height / 2) {
    if (a.on[1]) Entry(top)[kX4] = a.w.rightX + 1;
    if (a.on[2]) Entry(top)[kX1] = a.w.leftX;
    if (a.on[3]) Entry(bottom)[kX1] = a.w.leftX;
    if (a.on[4]) Entry(bottom)[kX4] = a.w.rightX + 1;
  }
  for (int q = 1; q <= 4; ++q) a.on[q] &= 1;
}

// A radius pixel: the wedge lies right of a left boundary and left of a right boundary.
int g_radiusX = 0, g_radiusY = 0, g_radiusMin = kLeftMin;
void RadiusPixel(int x, int y) {
  const int row = y + g_radiusY - g_arc.top;
  if (row < 0 || row > g_arc.height) return;
  int32_t* e = Entry(row);
  const int32_t px = x + g_radiusX;
  int32_t& lo = e[g_radiusMin];
  int32_t& hi = e[g_radiusMin + 1];
  if (lo == kEmpty) lo = hi = px;
  else lo = std::min(lo, px), hi = std::max(hi, px);
}

// Scan-converts the radius from the centre to the point of an angle (0..359).
void Radius(int cx, int cy, int x, int y, int angle, bool isStart) {
  if (angle == 0 || angle == 180) {
    const int row = y - g_arc.top;
    if (row < 0 || row > g_arc.height) return;
    if (angle == 0) Entry(row)[kX4] = x + 1;
    else Entry(row)[kX1] = x;
    return;
  }
  // Counter-clockwise from the start, the wedge lies left of a radius above the centre and right
  // of one below it; the end radius the other way round.
  const bool upper = angle < 180;
  g_radiusMin = upper == isStart ? kRightMin : kLeftMin;
  g_radiusX = cx;
  g_radiusY = cy;
  // Relative to the centre, so that the 16.16 ends never overflow.
  GFX_lineEngine(0, 0, GFX_toFix(x - cx), GFX_toFix(y - cy), RadiusPixel);
}

// Merges the outline ends and the radii's extents of a row into its two spans.
void CloseRow(int32_t* e) {
  const int32_t a0 = e[kX1], d0 = e[kX4];
  const bool left = e[kLeftMin] != kEmpty, right = e[kRightMin] != kEmpty;
  if (!left && !right) return;
  int32_t a = kEmpty, b = kEmpty, c = kEmpty, d = kEmpty;
  if (left && right && e[kRightMax] < e[kLeftMin]) {
    // Two parts: up to the right boundary and from the left boundary on.
    a = a0 != kEmpty ? std::min(a0, e[kRightMin]) : e[kRightMin];
    b = e[kRightMax] + 1;
    c = e[kLeftMin];
    d = d0 != kEmpty ? std::max(d0, e[kLeftMax] + 1) : e[kLeftMax] + 1;
  } else {
    // One part from the leftmost to the rightmost end present.
    a = a0;
    d = d0;
    for (int k : {kLeftMin, kRightMin}) {
      if (e[k] == kEmpty) continue;
      a = a == kEmpty ? e[k] : std::min(a, e[k]);
      d = d == kEmpty ? e[k + 1] + 1 : std::max(d, e[k + 1] + 1);
    }
  }
  e[kX1] = a, e[kX2] = b, e[kX3] = c, e[kX4] = d;
}

void StoreArc(const PACK_arcResult& r) {
  GFX_DC& d = D();
  d.arcX = r.x - d.viewport.left;
  d.arcY = r.y - d.viewport.top;
  d.arcStartX = r.startX - d.viewport.left;
  d.arcStartY = r.startY - d.viewport.top;
  d.arcEndX = r.endX - d.viewport.left;
  d.arcEndY = r.endY - d.viewport.top;
}

PACK_arcResult ResultOf(int left, int top, int width, int height) {
  const ArcWalk& a = g_arc;
  return {(2 * left + width) / 2, (2 * top + height) / 2, a.x[0], a.y[0], a.x[1], a.y[1]};
}

// The arc entries' size test on a rectangle (right and bottom exclusive). A box wider or higher
// than the ellipse engine walks draws nothing either.
bool ArcSizeOk(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t width = right - left - 1, height = bottom - top - 1;
  return width >= 6 && height >= 6 && height >= width / 5 && width >= height / 5 && bottom > top &&
         right > left && width <= 0xFFFE && height <= 0xFFFE;
}

bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

void ArcEntry(int64_t left64, int64_t top64, int64_t right64, int64_t bottom64, int start, int end, bool fill) {
  if (!ArcSizeOk(left64, top64, right64, bottom64)) return;
  GFX_DC& d = D();
  if (!FitsInt(left64 + d.viewport.left) || !FitsInt(top64 + d.viewport.top) || !FitsInt(right64) ||
      !FitsInt(bottom64))
    return;
  const int left = int(left64), top = int(top64), right = int(right64), bottom = int(bottom64);
  int clip = 0;
  if (d.clipEnabled) {
    const GFX_box& c = d.clipRect;
    const int l = std::max(left, c.left), t = std::max(top, c.top);
    const int r = std::min(right, c.right), b = std::min(bottom, c.bottom);
    if (l >= r || t >= b) return;
    clip = l != left || t != top || r != right || b != bottom ? 1 : 0;
  }
  const int x = left + d.viewport.left, y = top + d.viewport.top;
  const int width = right - left - 1, height = bottom - top - 1;
  if (fill) d.r.active.fillEllipseArc(x, y, width, height, start, end, clip);
  else d.r.active.ellipseArc(x, y, width, height, start, end, clip);
}

}  // namespace

int PACK_normalizeAngle(int degrees) {
  const int r = degrees % 360;  // no overflow for any 32-bit angle
  return r < 0 ? r + 360 : r;
}

void PACK_anglePoint(int width, int height, int cx2, int cy2, int angle, int* x, int* y, int* quadrant) {
  angle = PACK_normalizeAngle(angle);  // the table is read only inside its 91 entries
  const int q = angle / 90 + 1;
  int32_t c, s;
  switch (q) {
    case 1: c = kCos[angle], s = kCos[90 - angle]; break;
    case 2: c = -kCos[180 - angle], s = kCos[angle - 90]; break;
    case 3: c = -kCos[angle - 180], s = -kCos[270 - angle]; break;
    default: c = kCos[360 - angle], s = -kCos[angle - 270]; break;
  }
  const int64_t dx = int64_t(c) * width / 10000, dy = -int64_t(s) * height / 10000;  // truncated
  int64_t px = q == 1 || q == 4 ? (cx2 + dx + 1) / 2 : (cx2 + dx) / 2;
  int64_t py = q <= 2 ? (cy2 + dy) / 2 : (cy2 + dy + 1) / 2;
  if (angle == 0 || angle == 180) py = cy2 / 2;
  if (angle == 90 || angle == 270) px = cx2 / 2;
  *x = int(px);
  *y = int(py);
  *quadrant = q;
}

void PACK_arcPoints(int left, int top, int width, int height, int start, int end, PACK_arcResult* result,
                    void (*plot)(int x, int y)) {
  SetUpArc(left, top, width, height, start, end);
  g_arc.plot = plot;
  GFX_ellipseEngine(left, top, width, height, ArcSetup, ArcStep, NoFinish);
  *result = ResultOf(left, top, width, height);
}

void PACK_arcPointsSized(int left, int top, int right, int bottom, int start, int end, PACK_arcResult* result,
                         void (*plot)(int x, int y)) {
  if (!ArcSizeOk(left, top, right, bottom)) return;
  PACK_arcPoints(left, top, right - left - 1, bottom - top - 1, start, end, result, plot);
}

void PACK_ellipse(int left, int top, int width, int height, int clip) {
  g_plot = PlotRoutine(clip);
  GFX_ellipseEngine(left, top, width, height, OutlineSetup, OutlineStep, OutlineFinish);
}

void PACK_ellipseWide(int left, int top, int width, int height, int clip) {
  const GFX_DC& d = D();
  GFX_ellipseSpans list;
  if (!GFX_ellipseOutlineSpans(&list, left, top, width, height, d.penWidthM1, d.penHeightM1)) return;
  const Span span = SpanRoutine(clip);
  const int last = height + std::max(d.penHeightM1, 0);  // the bottom row's offset
  const int n = list.lines;
  auto draw = [&](int k, int y) {
    const int16_t* e = list.spans + 4 * size_t(k);
    DrawEntry(span, y, Field(e[0]), Field(e[1]), Field(e[2]), Field(e[3]));
  };
  for (int k = 0; k < n; ++k) {
    draw(k, list.firstY + k);
    draw(k, list.firstY + last - k);
  }
  // An odd number of rows has a middle row that neither half covers.
  if (last % 2 == 0) draw(n, list.firstY + n);
}

void PACK_fillEllipse(int left, int top, int width, int height, int clip) {
  GFX_ellipseSpans list;
  if (!GFX_ellipseFillSpans(&list, left, top, width, height) || list.lines < 1) return;
  const Span span = SpanRoutine(clip);
  const int n = list.lines;
  auto draw = [&](int k, int y) { DrawSpan(span, y, list.spans[2 * k], list.spans[2 * k + 1]); };
  for (int k = 0; k <= n - 2; ++k) draw(k, list.firstY + k);
  if (height % 2 == 0) draw(n - 1, list.firstY + n - 1);
  for (int k = 0; k <= n - 2; ++k) draw(k, list.firstY + height - k);
}

void PACK_ellipseArc(int left, int top, int width, int height, int start, int end, int clip) {
  GFX_DC& d = D();
  PACK_arcResult result;
  d.r.dev.beginPixel();
  PACK_arcPoints(left, top, width, height, start, end, &result, PlotRoutine(clip));
  d.r.dev.endPixel();
  StoreArc(result);
}

void PACK_ellipseArcWide(int left, int top, int width, int height, int start, int end, int clip) {
  PACK_ellipseArc(left, top, width, height, start, end, clip);
}

void PACK_fillEllipseArc(int left, int top, int width, int height, int start, int end, int clip) {
  // The engine walks no larger box (and half of it stays a 16.16 radius); the list is private,
  // so a height past the scratch buffer works in a block of its own.
  if (width < 1 || height < 1 || width > 0xFFFE || height > 0xFFFE) return;
  const size_t rows = size_t(height) + 1;
  PACK_workspace space(rows * kStride * sizeof(int32_t), nullptr);
  auto* list = static_cast<int32_t*>(space.get());
  if (!list) return;
  std::fill(list, list + rows * kStride, kEmpty);
  SetUpArc(left, top, width, height, start, end);
  g_arc.list = list;
  g_arc.top = top;
  g_arc.height = height;
  GFX_ellipseEngine(left, top, width, height, ArcSetup, WedgeStep, NoFinish);
  const PACK_arcResult result = ResultOf(left, top, width, height);
  const int s = PACK_normalizeAngle(start), e = PACK_normalizeAngle(end);
  Radius(result.x, result.y, result.startX, result.startY, s, true);
  Radius(result.x, result.y, result.endX, result.endY, e, false);
  const Span span = SpanRoutine(clip);
  for (size_t i = 0; i < rows; ++i) {
    int32_t* entry = Entry(int(i));
    CloseRow(entry);
    DrawEntry(span, top + int(i), entry[kX1], entry[kX2], entry[kX3], entry[kX4]);
  }
  StoreArc(result);
}

void PACK_getArcCoords(int* coords) {
  const GFX_DC& d = D();
  const int values[6] = {d.arcX, d.arcY, d.arcStartX, d.arcStartY, d.arcEndX, d.arcEndY};
  std::copy(values, values + 6, coords);
}

void PACK_ellipseArcRect(int left, int top, int right, int bottom, int start, int end) {
  ArcEntry(left, top, right, bottom, start, end, false);
}

void PACK_ellipseArcCoord(int x, int y, int xRadius, int yRadius, int start, int end) {
  ArcEntry(int64_t(x) - xRadius, int64_t(y) - yRadius, int64_t(x) + xRadius, int64_t(y) + yRadius, start, end, false);
}

void PACK_fillEllipseArcRect(int left, int top, int right, int bottom, int start, int end) {
  ArcEntry(left, top, right, bottom, start, end, true);
}

void PACK_fillEllipseArcCoord(int x, int y, int xRadius, int yRadius, int start, int end) {
  ArcEntry(int64_t(x) - xRadius, int64_t(y) - yRadius, int64_t(x) + xRadius, int64_t(y) + yRadius, start, end, true);
}

void PACK_installEllipses(GFX_DC* dc) {
  GFX_setStyleVec6(dc, PACK_ellipse);
  GFX_setStyleVec7(dc, PACK_fillEllipse);
  GFX_setStyleVec8(dc, PACK_ellipseArc);
  GFX_setStyleVec9(dc, PACK_fillEllipseArc);
  for (int r : {GFX_rowWideSolid, GFX_rowWideSolidOp, GFX_rowWidePattern, GFX_rowWidePixmap}) {
    dc->r.style[r].ellipse = PACK_ellipseWide;
    dc->r.style[r].ellipseArc = PACK_ellipseArcWide;
  }
  dc->r.more.getArcCoords = PACK_getArcCoords;
}
