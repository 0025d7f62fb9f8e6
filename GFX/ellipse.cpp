#include "GFX/ellipse.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/result.h"

namespace {

GFX_DC& S() { return GFX_currentDC; }

bool OutsideClip(const GFX_DC& s, int x, int y) {
  const GFX_box& c = s.clipRect;
  return s.clipEnabled && (x < c.left || x >= c.right || y < c.top || y >= c.bottom);
}

// The largest width or height the scan converter takes: its span lists hold 16-bit values.
constexpr int64_t kMaxEllipseSide = 0xFFFF;

// A bounding rectangle the ellipse entries draw nothing for: no inner width or height, or one
// past the scan converter's sizes. In 64 bits, so boxes anywhere in int's range compare.
bool NoEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom) {
  const int64_t width = right - left - 1, height = bottom - top - 1;
  return width < 1 || height < 1 || width > kMaxEllipseSide || height > kMaxEllipseSide;
}

bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

// The clip flag for a box (right and bottom exclusive): -1 wholly outside the clip rectangle,
// 1 crossing it, 0 inside or with clipping off.
int ClipFlag(const GFX_DC& s, int64_t left, int64_t top, int64_t right, int64_t bottom) {
  if (!s.clipEnabled) return 0;
  const GFX_box& c = s.clipRect;
  const bool cut = left < c.left || top < c.top || right > c.right || bottom > c.bottom;
  if (std::max<int64_t>(left, c.left) >= std::min<int64_t>(right, c.right) ||
      std::max<int64_t>(top, c.top) >= std::min<int64_t>(bottom, c.bottom))
    return -1;
  return cut ? 1 : 0;
}

// The device corner of a drawn box; false when it lies past int's range (on no context).
bool DeviceCorner(const GFX_DC& s, int left, int top, int* x, int* y) {
  const int64_t dx = int64_t(left) + s.viewport.left, dy = int64_t(top) + s.viewport.top;
  if (!FitsInt(dx) || !FitsInt(dy)) return false;
  *x = int(dx);
  *y = int(dy);
  return true;
}

// The span builders' state between the scan converter's callbacks.
struct SpanBuilder {
  int16_t* spans = nullptr;
  int capacity = 0;  // lines there is room for
  int stride = 0;    // values a line
  int line = 0;      // the current line
  int leftX = 0, rightX = 0;
  int w1 = 0, h1 = 0;

  void put(int at, int slot, int value) {
    if (at >= 0 && at < capacity) spans[at * stride + slot] = int16_t(value);
  }
};
SpanBuilder g_build;

enum { kLeftStart, kLeftEnd, kRightStart, kRightEnd };

void FillSetup(int, int, int leftX, int rightX) {
  g_build.line = 0;
  g_build.leftX = leftX;
  g_build.rightX = rightX;
}

void FillStep(int movedX, int movedY, int) {
  SpanBuilder& b = g_build;
  if (movedY) {
    b.put(b.line, 0, b.leftX);
    b.put(b.line, 1, b.rightX + 1);
    ++b.line;
  }
  if (movedX) --b.leftX, ++b.rightX;
}

void FillFinish() {
  g_build.put(g_build.line, 0, g_build.leftX);
  g_build.put(g_build.line, 1, g_build.rightX + 1);
}

// Outer edges follow the ellipse; inner edges follow it h1 lines higher, moved in by the pen.
void OutlineSetup(int, int, int leftX, int rightX) {
  SpanBuilder& b = g_build;
  for (int i = 0; i <= b.h1; ++i) {
    b.put(i, kLeftEnd, leftX + b.w1 + 1);
    b.put(i, kRightStart, rightX);
  }
  b.line = 0;
  b.leftX = leftX;
  b.rightX = rightX;
}

void OutlineStep(int movedX, int movedY, int firstRegion) {
  SpanBuilder& b = g_build;
  const int r = firstRegion ? 1 : 0;
  if (movedY) {
    b.put(b.line + b.h1 + r, kLeftEnd, b.leftX + b.w1 + 1 - r);
    b.put(b.line + b.h1 + r, kRightStart, b.rightX + r);
    b.put(b.line, kLeftStart, b.leftX);
    b.put(b.line, kRightEnd, b.rightX + b.w1 + 1);
    ++b.line;
  }
  if (movedX) --b.leftX, ++b.rightX;
}

void OutlineFinish() {
  SpanBuilder& b = g_build;
  b.put(b.line + b.h1, kLeftEnd, b.leftX + b.w1 + 1);
  b.put(b.line + b.h1, kRightStart, b.rightX);
  for (int i = b.line; i <= b.line + b.h1; ++i) {
    b.put(i, kLeftStart, b.leftX);
    b.put(i, kRightEnd, b.rightX + b.w1 + 1);
  }
}

// Room for capacity lines of stride values: the scratch buffer, else a block of the list's own.
bool Prepare(GFX_ellipseSpans* list, int capacity, int stride) {
  const size_t bytes = size_t(capacity) * size_t(stride) * sizeof(int16_t);
  GFX_free(list->own);
  list->own = nullptr;
  if (GFX_scratchBuf && bytes <= GFX_scratchSize) {
    list->spans = reinterpret_cast<int16_t*>(GFX_scratchBuf);
  } else {
    list->spans = list->own = static_cast<int16_t*>(GFX_malloc(bytes ? bytes : 1));
    if (!list->spans) {
      GFX_resultCode = grNoMem;
      list->lines = 0;
      return false;
    }
  }
  std::fill(list->spans, list->spans + size_t(capacity) * stride, int16_t(32767));  // 32767: an empty end
  g_build = SpanBuilder{list->spans, capacity, stride};
  return true;
}

}  // namespace

GFX_ellipseSpans::~GFX_ellipseSpans() { GFX_free(own); }

void GFX_pixelCoordFast(int x, int y) {
  const GFX_DC& s = S();
  if (OutsideClip(s, x, y)) return;
  auto put = s.colorMode == 1 ? s.r.dev.ditherPutPixel : s.r.dev.putPixel;
  put(x + s.viewport.left, y + s.viewport.top);
}

int32_t GFX_getPixelCoordFast(int x, int y) {
  const GFX_DC& s = S();
  if (OutsideClip(s, x, y)) return -1;
  return int32_t(s.r.dev.getPixel(x + s.viewport.left, y + s.viewport.top));
}

void GFX_pixelCoord(int x, int y) {
  const GFX_DC& s = S();
  if (OutsideClip(s, x, y)) return;
  s.r.dev.beginPixel();
  GFX_pixelCoordFast(x, y);
  s.r.dev.endPixel();
}

int32_t GFX_getPixelCoord(int x, int y) {
  const GFX_DC& s = S();
  if (OutsideClip(s, x, y)) return -1;
  s.r.dev.beginPixel();
  const int32_t value = GFX_getPixelCoordFast(x, y);
  s.r.dev.endPixel();
  return value;
}

void GFX_ellipseEngine(int left, int top, int width, int height, GFX_ellipseSetupProc setup,
                       GFX_ellipseStepProc step, GFX_ellipseFinishProc finish) {
  // A box without width would never finish the second region; one past 16-bit sizes has
  // no place in the 16-bit span lists.
  if (width < 1 || height < 1 || width > 0xFFFF || height > 0xFFFF) return;
  const float a = float(width) * float(width), b = float(height) * float(height);
  const float a4 = 4 * a, b4 = 4 * b;
  float dy = a4 * float(height);
  const int xc = left + width / 2;
  float dx, d;
  int rightStart;
  if (width % 2 == 0) {
    dx = 0;
    d = a - 2 * a * float(height) + b4;
    rightStart = xc;
  } else {
    dx = b4;
    d = a - 2 * a * float(height) + 9 * b;
    rightStart = xc + 1;
  }
  setup(top, top + height, xc, rightStart);
  int movedX = 0, movedY = 0;
  while (dx < dy) {
    step(movedX, movedY, 1);
    movedY = d >= 0;
    movedX = 1;
    if (movedY) {
      dy -= 8 * a;
      d -= dy;
    }
    dx += 8 * b;
    d += b4 + dx;
  }
  float d2 = d - ((dx + dy) * 0.5f - (a - b) * 3);
  while (dy >= 0) {
    step(movedX, movedY, 0);
    movedX = d2 < 0;
    movedY = 1;
    if (movedX) {
      dx += 8 * b;
      d2 += dx;
    }
    dy -= 8 * a;
    d2 += 4 * a - dy;
  }
  finish();
}

void GFX_ellipseEngineRect(int left, int top, int right, int bottom, GFX_ellipseSetupProc setup,
                           GFX_ellipseStepProc step, GFX_ellipseFinishProc finish) {
  if (NoEllipse(left, top, right, bottom)) return;
  GFX_ellipseEngine(left, top, right - left - 1, bottom - top - 1, setup, step, finish);
}

void GFX_ellipse(int left, int top, int right, int bottom) {
  if (NoEllipse(left, top, right, bottom)) return;
  GFX_DC& s = S();
  const int clip = ClipFlag(s, left, top, int64_t(right) + s.penWidthM1, int64_t(bottom) + s.penHeightM1);
  int x, y;
  if (clip < 0 || !DeviceCorner(s, left, top, &x, &y)) return;
  const int width = right - left - 1, height = bottom - top - 1;
  s.r.active.ellipse(x, y, width, height, clip);
  // A one-pixel XOR outline of even width plots its top and bottom poles twice, which clears
  // them: plot them once more. The side poles of an even height are plotted once, and a wide
  // pen draws each row once, so those are left alone.
  if (!s.ellipseFixup || s.writeMode != 3 || width % 2 != 0 || s.penWidthM1 != 0 || s.penHeightM1 != 0) return;
  s.r.dev.beginPixel();
  GFX_pixelCoordFast(left + width / 2, top);
  GFX_pixelCoordFast(left + width / 2, bottom - 1);
  s.r.dev.endPixel();
}

void GFX_ellipseCoord(int x, int y, int xRadius, int yRadius) {
  const int64_t box[4] = {int64_t(x) - xRadius, int64_t(y) - yRadius, int64_t(x) + xRadius, int64_t(y) + yRadius};
  if (std::all_of(box, box + 4, FitsInt)) GFX_ellipse(int(box[0]), int(box[1]), int(box[2]), int(box[3]));
}

void GFX_fillEllipse(int left, int top, int right, int bottom) {
  if (NoEllipse(left, top, right, bottom)) return;
  GFX_DC& s = S();
  const int clip = ClipFlag(s, left, top, right, bottom);
  int x, y;
  if (clip < 0 || !DeviceCorner(s, left, top, &x, &y)) return;
  s.r.active.fillEllipse(x, y, right - left - 1, bottom - top - 1, clip);
}

void GFX_fillEllipseCoord(int x, int y, int xRadius, int yRadius) {
  const int64_t box[4] = {int64_t(x) - xRadius, int64_t(y) - yRadius, int64_t(x) + xRadius, int64_t(y) + yRadius};
  if (std::all_of(box, box + 4, FitsInt)) GFX_fillEllipse(int(box[0]), int(box[1]), int(box[2]), int(box[3]));
}

int GFX_ellipseOutlineSpans(GFX_ellipseSpans* list, int left, int top, int width, int height, int penWidthM1,
                            int penHeightM1) {
  const int h1 = std::max(penHeightM1, 0);
  list->lines = (h1 + height + 1) / 2;
  list->firstY = top;
  // The last steps write up to h1 lines past the list.
  if (!Prepare(list, std::max(list->lines, 0) + h1 + 1, 4)) return 0;
  g_build.w1 = std::max(penWidthM1, 0);
  g_build.h1 = h1;
  GFX_ellipseEngine(left, top, width, height, OutlineSetup, OutlineStep, OutlineFinish);
  return 1;
}

int GFX_ellipseFillSpans(GFX_ellipseSpans* list, int left, int top, int width, int height) {
  list->lines = (height + 3) / 2;
  list->firstY = top;
  if (!Prepare(list, std::max(list->lines, 0), 2)) return 0;
  GFX_ellipseEngine(left, top, width, height, FillSetup, FillStep, FillFinish);
  return 1;
}
