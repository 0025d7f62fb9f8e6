/*
 * Turns a vertex list into a call to one of three driver fillers held in the current context. The
 * integer entries first widen their vertices to 16.16 in scratch or heap memory and then join the
 * fixed-point path. That path resets the result code and clip flag, rejects short or invisible
 * polygons, adds the viewport origin, and picks the filler from the polygon type and colour mode.
 * The clip flag is global state and has to be settled before the filler runs, because the filler
 * reads it.
 */
#include "GFX/polygon.h"

#include <algorithm>
#include <cstring>

#include "GFX/dc.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/result.h"

int32_t GFX_polygonClip = 0;

namespace {

using Vertex = GFX_polygonVertex;

Vertex VertexAt(const GFX_fixed* vertices, int stride, int i) { return GFX_polygonVertexAt(vertices, stride, i); }

// Clip decision: false when the moved bounding box lies wholly outside the clip rectangle.
bool Visible(int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset) {
  const GFX_DC& s = GFX_currentDC;
  if (!s.clipEnabled) return true;
  // The bounds are 64-bit so that adding a 16.16 offset to an extreme vertex cannot overflow.
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (int i = 0; i < count; ++i) {
    const Vertex v = VertexAt(vertices, stride, i);
    left = std::min<int64_t>(left, v.x), right = std::max<int64_t>(right, v.x);
    top = std::min<int64_t>(top, v.y), bottom = std::max<int64_t>(bottom, v.y);
  }
  left += xOffset, right += xOffset, top += yOffset, bottom += yOffset;
  const GFX_box& c = s.clipRectFX;
  // This must be taken before the bounds are clamped, since afterwards they always fit the clip
  // rectangle. A polygon that merely touches an edge is not cut.
  const bool cut = left < c.left || top < c.top || right > c.right || bottom > c.bottom;
  left = std::max<int64_t>(left, c.left), top = std::max<int64_t>(top, c.top);
  right = std::min<int64_t>(right, c.right), bottom = std::min<int64_t>(bottom, c.bottom);
  // Equality counts as outside, so with clipping on a polygon of zero width or height is rejected
  // too.
  if (left >= right || top >= bottom) return false;
  GFX_polygonClip = cut ? 1 : 0;
  return true;
}

int Fill(bool convexOnly, int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset) {
  GFX_polygonClip = 0;
  GFX_resultCode = grOK;
  if (count < 3) return 0;
  if (!Visible(count, vertices, stride, xOffset, yOffset)) return -1;
  GFX_DC& s = GFX_currentDC;
  // The viewport origin is added after the clip test because clipRectFX is relative to the
  // viewport.
  xOffset += s.viewportFX.left;
  yOffset += s.viewportFX.top;
  // Type 1 takes the complex filler unconditionally, type 2 after a failed convexity test, and
  // other types never. The test is last because it walks the vertices.
  const bool complex =
      !convexOnly && (s.polygonType == 1 || (s.polygonType == 2 && !GFX_isConvexPolygon(count, vertices, stride)));
  if (complex)
    s.r.more.fillPolygon(count, vertices, stride, xOffset, yOffset);
  else if (s.colorMode == 1)
    s.r.more.ditherFillConvexPolygon(count, vertices, stride, xOffset, yOffset);
  else
    s.r.more.fillConvexPolygon(count, vertices, stride, xOffset, yOffset);
  return 0;
}

// Integer vertices as 16.16 pairs at the end of the scratch buffer, or in a block of their own
// when the list does not fit there.
int FillIntegers(bool convexOnly, int count, const int32_t* vertices, int xOffset, int yOffset) {
  if (count < 3) {
    GFX_polygonClip = 0;
    GFX_resultCode = grOK;
    return 0;
  }
  const size_t bytes = size_t(count) * sizeof(Vertex);
  GFX_fixed* own = nullptr;
  GFX_fixed* list;
  if (GFX_scratchBuf && bytes <= GFX_scratchSize) {
    list = reinterpret_cast<GFX_fixed*>(GFX_scratchBuf + (GFX_scratchSize - bytes));
  } else {
    list = own = static_cast<GFX_fixed*>(GFX_malloc(bytes));
    if (!list) {
      GFX_resultCode = grNoMem;
      return -1;
    }
  }
  // Shifting as unsigned keeps negative values defined: -2 becomes 0xFFFE0000. The upper 16 bits
  // are lost, so coordinates must lie in -32768..32767.
  for (int i = 0; i < 2 * count; ++i) list[i] = GFX_fixed(uint32_t(vertices[i]) << 16);
  const int result = Fill(convexOnly, count, list, sizeof(Vertex), GFX_fixed(uint32_t(xOffset) << 16),
                          GFX_fixed(uint32_t(yOffset) << 16));
  GFX_free(own);
  return result;
}

}  // namespace

int GFX_fillPolygonFX(int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset) {
  return Fill(false, count, vertices, stride, xOffset, yOffset);
}

int GFX_fillPolygonFastFX(int count, const GFX_fixed* vertices, int stride, GFX_fixed xOffset, GFX_fixed yOffset) {
  return Fill(true, count, vertices, stride, xOffset, yOffset);
}

int GFX_fillPolygon(int count, const int32_t* vertices, int xOffset, int yOffset) {
  return FillIntegers(false, count, vertices, xOffset, yOffset);
}

int GFX_fillPolygonFast(int count, const int32_t* vertices, int xOffset, int yOffset) {
  return FillIntegers(true, count, vertices, xOffset, yOffset);
}

GFX_polygonVertex GFX_polygonVertexAt(const GFX_fixed* vertices, int stride, int i) {
  GFX_polygonVertex v;
  // The copy works for records at any byte alignment.
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(vertices) + intptr_t(i) * stride, sizeof v);
  return v;
}

int GFX_isConvexPolygon(int count, const GFX_fixed* vertices, int stride) {
  if (count < 4) return 1;
  auto direction = [&](int from, int to) {
    const GFX_fixed a = VertexAt(vertices, stride, from).y, b = VertexAt(vertices, stride, to).y;
    return a > b ? 1 : a < b ? -1 : 0;
  };
  // The closing step gives the starting direction; while it is flat, the first steps do.
  int current = direction(count - 1, 0);
  // The second loop resumes at this index, so steps used up finding a starting direction are not
  // tested twice.
  int i = 0;
  for (; current == 0 && i < count - 1; ++i) current = direction(i, i + 1);
  if (current == 0) return 1;
  int changes = 0;
  for (; i < count - 1; ++i) {
    const int d = direction(i, i + 1);
    if (d != 0 && d != current) {
      current = d;
      // Heights 0, 10, 5, 10 start with the closing step 10 to 0 and then turn three times, giving
      // 0. Heights 0, 5, 10, 5 turn twice and pass.
      if (++changes == 3) return 0;
    }
  }
  return 1;
}
