#include "GFX/drivers/packed/pack_polygon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/fixed.h"
#include "GFX/polygon.h"
#include "GFX/state.h"

namespace {

using Vertex = GFX_polygonVertex;

Vertex VertexAt(const GFX_fixed* vertices, int stride, int i) { return GFX_polygonVertexAt(vertices, stride, i); }

// An edge of the general filler: nine 32-bit words, linked by index (-1 ends a list).
struct Edge {
  int32_t next, x, yTop, xStep, xDir, err, errStep, errMax, lines;
};
static_assert(sizeof(Edge) == 36);

// round(v + offset) without overflow.
int Moved(int32_t v, int32_t offset) { return int((int64_t(v) + offset + 0x8000) >> 16); }

// Spans go to the scanLine slot, or clipped when the outline crosses the clip rectangle.
bool ClipSpans() { return GFX_currentDC.clipSpans || GFX_polygonClip; }

}  // namespace

void PACK_fillPolygon(int count, const GFX_fixed* vertices, int stride, GFX_fixed xo, GFX_fixed yo) {
  if (count < 3) return;
  // An outline too long for the scratch buffer works in a block of its own. The vertices may lie
  // at the buffer's end: record i never reaches a vertex after i when all records fit, and each
  // vertex is read before its record is written.
  PACK_workspace space(size_t(count) * sizeof(Edge), nullptr);
  auto* edges = static_cast<Edge*>(space.get());
  if (!edges) return;
  GFX_DC& d = GFX_currentDC;
  void (*span)(int, int, int) = ClipSpans() ? GFX_drvClipScanLine : d.r.active.scanLine;

  int table = -1, used = 0;
  Vertex previous = VertexAt(vertices, stride, count - 1);
  for (int i = 0; i < count; ++i) {
    // Both ends are read before the record is written: the vertices may share the buffer.
    const Vertex current = VertexAt(vertices, stride, i);
    int xUp = Moved(current.x, xo), yUp = Moved(current.y, yo);
    int xLow = Moved(previous.x, xo), yLow = Moved(previous.y, yo);
    previous = current;
    if (yLow < yUp) std::swap(xUp, xLow), std::swap(yUp, yLow);
    const int dy = yLow - yUp;
    if (dy == 0) continue;
    const int dx = xLow - xUp, adx = std::abs(dx);
    Edge& e = edges[used];
    e.x = xUp;
    e.yTop = yUp;
    e.xDir = dx >= 1 ? 1 : -1;
    if (dy < adx) {
      e.xStep = (adx / dy) * e.xDir;
      e.errStep = adx % dy;
    } else {
      e.xStep = 0;
      e.errStep = adx;
    }
    e.err = dx < 0 ? 1 - dy : 0;
    e.errMax = dy;
    e.lines = dy;
    // Into the edge table before the first record further down, or level and not left of it.
    int* link = &table;
    while (*link >= 0 && !(edges[*link].yTop > e.yTop || (edges[*link].yTop == e.yTop && edges[*link].x >= e.x)))
      link = &edges[*link].next;
    e.next = *link;
    *link = used++;
  }
  if (table < 0) return;

  int active = -1;
  for (int y = edges[table].yTop; table >= 0 || active >= 0; ++y) {
    while (table >= 0 && edges[table].yTop == y) {
      const int e = table;
      table = edges[e].next;
      int* link = &active;
      while (*link >= 0 && edges[*link].x < edges[e].x) link = &edges[*link].next;
      edges[e].next = *link;
      *link = e;
    }
    for (int e = active; e >= 0 && edges[e].next >= 0; e = edges[edges[e].next].next)
      span(y, edges[e].x, edges[edges[e].next].x);
    for (int* link = &active; *link >= 0;) {
      Edge& e = edges[*link];
      if (--e.lines == 0) {
        *link = e.next;
        continue;
      }
      e.x += e.xStep;
      e.err += e.errStep;
      if (e.err > 0) {
        e.x += e.xDir;
        e.err -= e.errMax;
      }
      link = &e.next;
    }
    // Crossing edges swap places: adjacent swaps until a pass changes nothing.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (int* link = &active; *link >= 0 && edges[*link].next >= 0; link = &edges[*link].next) {
        const int a = *link, b = edges[a].next;
        if (edges[a].x > edges[b].x) {
          edges[a].next = edges[b].next;
          edges[b].next = a;
          *link = b;
          swapped = true;
        }
      }
    }
  }
}

void PACK_fillConvexPolygon(int count, const GFX_fixed* vertices, int stride, GFX_fixed xo, GFX_fixed yo) {
  if (count < 3) return;
  int top = 0;
  for (int i = 1; i < count; ++i)
    if (VertexAt(vertices, stride, i).y < VertexAt(vertices, stride, top).y) top = i;
  const size_t chain = size_t(count) + 1;
  PACK_workspace space(2 * chain * sizeof(Vertex), vertices);
  auto* chainA = static_cast<Vertex*>(space.get());
  if (!chainA) return;
  Vertex* chainB = chainA + chain;
  // Chain A is copied first, so the vertices may lie right after the chains in the buffer.
  for (int i = 0; i < count; ++i) chainA[i] = VertexAt(vertices, stride, (top + i) % count);
  chainA[count] = {-1, -1};
  chainB[0] = chainA[0];
  for (int i = 1; i < count; ++i) chainB[i] = chainA[count - i];
  chainB[count] = {-1, -1};
  PACK_rasterFlat(count, reinterpret_cast<const int32_t*>(chainA), reinterpret_cast<const int32_t*>(chainB), xo, yo,
                  ClipSpans());
}

namespace {

// The wide-pen span builder's position between callbacks of the line engine.
struct PenWalk {
  uint16_t* list;
  int count, index, lastY, height, width;
  bool down;
} g_pen;

void PenPlot(int x, int y) {
  PenWalk& p = g_pen;
  auto entry = [&](int i) -> uint16_t* { return i >= 0 && i < p.count ? p.list + 2 * i : nullptr; };
  if (y != p.lastY) {
    p.lastY = y;
    p.index += p.down ? 1 : -1;
    // The first pixel of a row starts the left end of the row it is the pen's top for (going
    // down: H rows further; going up: its own row).
    if (uint16_t* e = entry(p.down ? p.index + p.height : p.index)) e[0] = uint16_t(x);
  }
  if (uint16_t* e = entry(p.down ? p.index : p.index + p.height)) e[1] = uint16_t(x + p.width + 1);
}

}  // namespace

int PACK_lineSpans(PACK_spanList& out, GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2, int penHeightM1,
                   int penWidthM1) {
  if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
  const int X1 = GFX_fixRound(x1), Y1 = GFX_fixRound(y1), X2 = GFX_fixRound(x2), Y2 = GFX_fixRound(y2);
  const int H = penHeightM1, W = penWidthM1;
  out.count = std::abs(Y2 - Y1) + H + 1;
  out.y = std::min(Y1, Y2);
  uint16_t* list = out.list;
  if (X1 == X2 || Y1 == Y2) {
    for (int i = 0; i < out.count; ++i) list[2 * i] = uint16_t(X1), list[2 * i + 1] = uint16_t(X2 + W + 1);
    return X2 + W + 1;
  }
  const bool down = Y2 > Y1;
  g_pen = {list, out.count, down ? 0 : Y1 - Y2, Y1, H, W, down};
  GFX_lineEngine(x1, y1, x2, y2, PenPlot);
  // The rows the pen covers beyond the line's ends take the ends' columns.
  for (int k = 0; k <= H; ++k) {
    list[2 * (down ? k : out.count - 1 - k)] = uint16_t(X1);
    list[2 * (down ? out.count - 1 - k : k) + 1] = uint16_t(X2 + W + 1);
  }
  return X2 + W + 1;
}

void PACK_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  GFX_DC& d = GFX_currentDC;
  const int H = std::max(0, d.penHeightM1), W = std::max(0, d.penWidthM1);
  const int64_t entries = std::abs(int64_t(GFX_fixRound(y2)) - GFX_fixRound(y1)) + H + 1;
  // A list longer than the scratch buffer is built in a block of its own.
  PACK_workspace space(size_t(entries) * 4, nullptr);
  PACK_spanList spans{0, 0, static_cast<uint16_t*>(space.get())};
  if (!spans.list) return;
  PACK_lineSpans(spans, x1, y1, x2, y2, H, W);
  const GFX_box& c = d.clipRectDev;
  bool inside = spans.y >= c.top && spans.y + spans.count <= c.bottom;
  for (int i = 0; inside && i < spans.count; ++i) {
    const int a = int16_t(spans.list[2 * i]), b = int16_t(spans.list[2 * i + 1]);
    inside = std::min(a, b) >= c.left && std::max(a, b) <= c.right;
  }
  if (!d.clipEnabled || inside) d.r.active.drawScanList(spans.y, spans.count, spans.list);
  else GFX_drvDrawSpansClipped(spans.y, spans.count, spans.list);
}

void PACK_drawScanList(int y, int count, const uint16_t* list) {
  for (int i = 0; i < count; ++i)
    GFX_currentDC.r.active.scanLine(y + i, int16_t(list[2 * i]), int16_t(list[2 * i + 1]));
}
