/*
 * Keeps the current drawing state and draws fills and lines with it. S() is the state that the
 * plain calls share, while the DC forms take a given context. Setters store a field or pass the
 * value to the driver table or a GFX_stub function. Viewports are held in screen coordinates, clip
 * rectangles relative to the viewport, and right and bottom edges are exclusive in both.
 */
#include "GFX/state.h"

#include <algorithm>
#include <cstring>

#include "GFX/fixed.h"
#include "GFX/font.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"

const uint8_t GFX_solidPattern[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
const uint8_t GFX_grayPattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

namespace {
GFX_DC& S() { return GFX_currentDC; }
}  // namespace

// Only the low 8 bits of the index count, so 271 is taken as 15. The index is returned as the
// value when maxColor is below 256 in colour mode 0, and also when there is no palette.
uint32_t GFX_realColor(const GFX_DC* dc, int index) {
  index &= 255;
  if (dc->maxColor < 256 && dc->colorMode == 0) return uint32_t(index);
  return dc->palette ? dc->palette[index] : uint32_t(index);
}

uint32_t GFX_defaultColor() { return GFX_realColor(&S(), 15); }
void GFX_setColor(uint32_t color) { S().r.dev.setColor(color); }
void GFX_setBackColor(uint32_t color) { S().r.dev.setBackColor(color); }
uint32_t GFX_getColor() { return S().color; }
uint32_t GFX_getBackColor() { return S().backColor; }

void GFX_setColorMode(uint32_t mode) {
  S().colorMode = mode;
  GFX_selectStyleVecs();
}

uint32_t GFX_getColorMode() { return S().colorMode; }

void GFX_setLightDarkColors(uint32_t light, uint32_t dark) {
  S().lightColor = light;
  S().darkColor = dark;
}

void GFX_getLightDarkColors(uint32_t* light, uint32_t* dark) {
  if (light) *light = S().lightColor;
  if (dark) *dark = S().darkColor;
}

uint32_t GFX_rgbColor(int r, int g, int b) {
  return uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
}

void GFX_colorRgb(uint32_t color, int* r, int* g, int* b) {
  if (r) *r = int(color >> 16 & 255);
  if (g) *g = int(color >> 8 & 255);
  if (b) *b = int(color & 255);
}

void GFX_setUserSize(uint32_t value) { S().userSize = value; }
uint32_t GFX_getUserSize() { return S().userSize; }
void GFX_setUserStyle(uint32_t value) { S().userStyle = value; }
uint32_t GFX_getUserStyle() { return S().userStyle; }
void GFX_setUserColor(uint32_t value) { S().userColor = value; }
uint32_t GFX_getUserColor() { return S().userColor; }
void GFX_setAspectRatio(uint32_t ratio) { S().aspectRatio = ratio; }
uint32_t GFX_getAspectRatio() { return S().aspectRatio; }

void GFX_setWriteMode(uint32_t mode) { GFX_stubSetWriteMode(mode); }
uint32_t GFX_getWriteMode() { return S().writeMode; }
void GFX_setPenStyle(uint32_t style) { GFX_stubSetPenStyle(style); }
uint32_t GFX_getPenStyle() { return S().penStyle; }

// The record holds each size less one, so a 1 by 1 pen is stored as 0, 0. GFX_selectStyleVecs runs
// after the new sizes are in place.
void GFX_setPenSize(int height, int width) {
  S().penHeightM1 = height - 1;
  S().penWidthM1 = width - 1;
  GFX_selectStyleVecs();
}

void GFX_getPenSize(int* height, int* width) {
  if (height) *height = S().penHeightM1 + 1;
  if (width) *width = S().penWidthM1 + 1;
}

void GFX_setPenBitmapPattern(const uint8_t* pattern) { GFX_stubSetPenBitmapPattern(pattern); }
void GFX_getPenBitmapPattern(uint8_t* pattern) {
  if (pattern) std::memcpy(pattern, S().penPattern, sizeof S().penPattern);
}
void GFX_setPenPixmapPattern(const uint32_t* pixmap) { GFX_stubSetPenPixmapPattern(pixmap); }
void GFX_getPenPixmapPattern(uint32_t* pixmap) {
  if (pixmap) std::memcpy(pixmap, S().penPixmap, sizeof S().penPixmap);
}

// lineMode picks pen or stippled lines in GFX_lineFX; the field called lineStyle holds the stipple
// instead.
void GFX_setLineStyle(uint32_t style) { S().lineMode = style; }
uint32_t GFX_getLineStyle() { return S().lineMode; }
void GFX_setLineStipple(uint32_t stipple) { GFX_stubSetLineStyle(stipple); }
uint32_t GFX_getLineStipple() { return S().lineStyle; }
void GFX_setLineStippleCount(uint32_t count) { GFX_stubSetLineStyleCount(count); }
uint32_t GFX_getLineStippleCount() { return S().lineStyleCount; }
void GFX_setPolygonType(uint32_t type) { S().polygonType = type; }
uint32_t GFX_getPolygonType() { return S().polygonType; }

void GFX_moveToCoord(int x, int y) {
  S().cpX = x;
  S().cpY = y;
}

void GFX_moveRel(int dx, int dy) {
  S().cpX += dx;
  S().cpY += dy;
}

int GFX_getX() { return S().cpX; }
int GFX_getY() { return S().cpY; }
void GFX_getCP(int* x, int* y) {
  if (x) *x = S().cpX;
  if (y) *y = S().cpY;
}

void GFX_setTextJustify(int horizontal, int vertical) {
  S().textJustH = horizontal;
  S().textJustV = vertical;
}

void GFX_getTextJustify(int* horizontal, int* vertical) {
  if (horizontal) *horizontal = S().textJustH;
  if (vertical) *vertical = S().textJustV;
}

void GFX_setTextDirection(uint32_t direction) { S().textDirection = direction; }
uint32_t GFX_getTextDirection() { return S().textDirection; }

void GFX_setTextSize(int numX, int denX, int numY, int denY) {
  S().textNumX = numX;
  S().textDenX = denX;
  S().textNumY = numY;
  S().textDenY = denY;
}

void GFX_getTextSize(int* numX, int* denX, int* numY, int* denY) {
  if (numX) *numX = S().textNumX;
  if (denX) *denX = S().textDenX;
  if (numY) *numY = S().textNumY;
  if (denY) *denY = S().textDenY;
}

int GFX_getSpaceExtra() { return S().spaceExtra; }
GFX_font* GFX_getFont() { return S().font; }

int GFX_useFont(GFX_font* font) {
  GFX_resultCode = grOK;
  if (!font) return 1;
  if (font->type > 3) {
    GFX_resultCode = grInvalidFont;
    return 0;
  }
  S().font = font;
  // Choosing a font turns the text back to direction 2, so another direction must be set
  // afterwards.
  S().textDirection = 2;
  return 1;
}

void GFX_setTextSettings(const GFX_textSettings* t) {
  GFX_DC& s = S();
  s.textJustH = t->justH;
  s.textJustV = t->justV;
  s.textDirection = t->direction;
  s.textNumX = t->numX;
  s.textNumY = t->numY;
  s.textDenX = t->denX;
  s.textDenY = t->denY;
  s.spaceExtra = t->spaceExtra;
  // Stored directly because GFX_useFont ignores null; without this a saved null font could not be
  // put back. The direction is repeated below because GFX_useFont resets it.
  s.font = t->font;
  GFX_useFont(t->font);
  s.textDirection = t->direction;
}

void GFX_getTextSettings(GFX_textSettings* t) {
  const GFX_DC& s = S();
  *t = {s.textJustH, s.textJustV, s.textDirection, s.textNumX, s.textNumY, s.textDenX, s.textDenY,
        s.spaceExtra, s.font};
}

namespace {

// Edges come in relative to the bounds and are stored in screen coordinates: bounds.left 100 and
// left 10 give 110. The clip rectangle, current position and viewport origin are reset too, so a
// caller must set those afterwards.
void SetViewportOn(GFX_DC* s, int left, int top, int right, int bottom) {
  s->viewport = {left + s->bounds.left, top + s->bounds.top, right + s->bounds.left, bottom + s->bounds.top};
  s->viewportFX = {GFX_toFix(s->viewport.left), GFX_toFix(s->viewport.top), GFX_toFix(s->viewport.right),
                   GFX_toFix(s->viewport.bottom)};
  s->clipRect = {0, 0, right - left, bottom - top};
  s->r.dev.setClipRect(s, 0, 0, right - left, bottom - top);
  s->cpX = s->cpY = 0;
  s->viewportOrgX = s->viewportOrgY = 0;
}

// Limits the rectangle to the viewport's size: in a viewport 100 wide, -5 to 150 becomes 0 to 100.
// GFX_getClipRect then returns the limited edges.
void SetClipRectOn(GFX_DC* s, int left, int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, s->viewport.right - s->viewport.left);
  bottom = std::min(bottom, s->viewport.bottom - s->viewport.top);
  s->clipRect = {left, top, right, bottom};
  s->r.dev.setClipRect(s, left, top, right, bottom);
}

// Only 1 puts the stored clip rectangle in force; other values give the driver the size of the
// whole bounds. clipRect is not rewritten here in that case, so 1 can bring it back later.
void SetClipModeOn(GFX_DC* s, uint32_t on) {
  s->clipEnabled = on;
  if (on == 1)
    SetClipRectOn(s, s->clipRect.left, s->clipRect.top, s->clipRect.right, s->clipRect.bottom);
  else
    s->r.dev.setClipRect(s, 0, 0, GFX_maxxDC(s) + 1, GFX_maxyDC(s) + 1);
}

// Both edges move together, so the size that GFX_maxx, GFX_maxy and the clip limits work out stays
// the same: x of 10 turns edges 110 and 210 into 100 and 200.
void SetViewportOrgOn(GFX_DC* s, int x, int y) {
  s->viewportOrgX = x;
  s->viewportOrgY = y;
  s->viewport.left -= x;
  s->viewport.right -= x;
  s->viewport.top -= y;
  s->viewport.bottom -= y;
}

}  // namespace

void GFX_setViewport(int left, int top, int right, int bottom) { SetViewportOn(&S(), left, top, right, bottom); }

// While dc is current, the current state is the working copy, so the change is made there and the
// viewport and clip rectangle are copied back into dc.
void GFX_setViewportDC(GFX_DC* dc, int left, int top, int right, int bottom) {
  if (!GFX_isCurrentDC(dc)) {
    SetViewportOn(dc, left, top, right, bottom);
    return;
  }
  GFX_setViewport(left, top, right, bottom);
  dc->viewport = S().viewport;
  dc->clipRect = S().clipRect;
}

// GFX_setViewport adds the bounds itself, so only the present viewport's offset inside them is
// added here: bounds.left 100, viewport.left 110 and left 5 give 15, which is stored as 115.
void GFX_setRelViewport(int left, int top, int right, int bottom) {
  const int dx = S().viewport.left - S().bounds.left, dy = S().viewport.top - S().bounds.top;
  GFX_setViewport(left + dx, top + dy, right + dx, bottom + dy);
}

void GFX_setRelViewportDC(GFX_DC* dc, int left, int top, int right, int bottom) {
  const GFX_DC* s = GFX_recordOf(dc);
  const int dx = s->viewport.left - s->bounds.left, dy = s->viewport.top - s->bounds.top;
  GFX_setViewportDC(dc, left + dx, top + dy, right + dx, bottom + dy);
}

void GFX_getViewport(GFX_box* viewport) { *viewport = S().viewport; }
void GFX_getViewportDC(GFX_DC* dc, GFX_box* viewport) { *viewport = GFX_recordOf(dc)->viewport; }
void GFX_setViewportOrg(int x, int y) { SetViewportOrgOn(&S(), x, y); }
void GFX_setViewportOrgDC(GFX_DC* dc, int x, int y) { SetViewportOrgOn(GFX_recordOf(dc), x, y); }

void GFX_getViewportOrg(int* x, int* y) { GFX_getViewportOrgDC(GFX_getCurrentDC(), x, y); }

void GFX_getViewportOrgDC(GFX_DC* dc, int* x, int* y) {
  const GFX_DC* s = dc ? GFX_recordOf(dc) : &S();
  if (x) *x = s->viewportOrgX;
  if (y) *y = s->viewportOrgY;
}

void GFX_globalToLocal(int* x, int* y) { GFX_globalToLocalDC(nullptr, x, y); }
void GFX_localToGlobal(int* x, int* y) { GFX_localToGlobalDC(nullptr, x, y); }

// A null dc means the current state. Both x and y are read and written, so neither may be null.
void GFX_globalToLocalDC(GFX_DC* dc, int* x, int* y) {
  const GFX_DC* s = dc ? GFX_recordOf(dc) : &S();
  *x -= s->viewport.left;
  *y -= s->viewport.top;
}

void GFX_localToGlobalDC(GFX_DC* dc, int* x, int* y) {
  const GFX_DC* s = dc ? GFX_recordOf(dc) : &S();
  *x += s->viewport.left;
  *y += s->viewport.top;
}

void GFX_setClipRect(int left, int top, int right, int bottom) { SetClipRectOn(&S(), left, top, right, bottom); }
void GFX_setClipRectDC(GFX_DC* dc, int left, int top, int right, int bottom) {
  SetClipRectOn(GFX_recordOf(dc), left, top, right, bottom);
}
void GFX_getClipRect(GFX_box* clip) { *clip = S().clipRect; }
void GFX_getClipRectDC(GFX_DC* dc, GFX_box* clip) { *clip = GFX_recordOf(dc)->clipRect; }
void GFX_setClipMode(uint32_t on) { SetClipModeOn(&S(), on); }
void GFX_setClipModeDC(GFX_DC* dc, uint32_t on) { SetClipModeOn(GFX_recordOf(dc), on); }
uint32_t GFX_getClipMode() { return S().clipEnabled; }
uint32_t GFX_getClipModeDC(GFX_DC* dc) { return GFX_recordOf(dc)->clipEnabled; }

int GFX_maxx() { return S().viewport.right - S().viewport.left - 1; }
int GFX_maxy() { return S().viewport.bottom - S().viewport.top - 1; }
int GFX_maxxViewportDC(GFX_DC* dc) {
  const GFX_DC* s = GFX_recordOf(dc);
  return s->viewport.right - s->viewport.left - 1;
}
int GFX_maxyViewportDC(GFX_DC* dc) {
  const GFX_DC* s = GFX_recordOf(dc);
  return s->viewport.bottom - s->viewport.top - 1;
}
int GFX_maxxDC(const GFX_DC* dc) { return dc->bounds.right - dc->bounds.left - 1; }
int GFX_maxyDC(const GFX_DC* dc) { return dc->bounds.bottom - dc->bounds.top - 1; }

uint32_t GFX_getBitsPerPixel(GFX_DC* dc) { return GFX_recordOf(dc)->bitsPerPixel; }
uint32_t GFX_maxColor(GFX_DC* dc) { return GFX_recordOf(dc)->maxColor; }
uint32_t GFX_maxPage(GFX_DC* dc) { return GFX_recordOf(dc)->maxPage; }
uint32_t GFX_surfaceAccessType(GFX_DC* dc) { return GFX_recordOf(dc)->flags & 3; }
uint32_t GFX_surfaceFlagBits2to3(GFX_DC* dc) { return GFX_recordOf(dc)->flags & 0xC; }
uint32_t GFX_surfaceFlagBits4to15(GFX_DC* dc) { return GFX_recordOf(dc)->flags & 0xFFF0; }

// Finds the byte holding a pixel, counted from the start of the surface and not from the viewport.
// At 1 and 4 bits several pixels share it, and the caller must pick the bits. Other depths round
// up to whole bytes: 15 bits take 2, so x of 10 lies 20 bytes in.
uint8_t* GFX_pixelAddr(GFX_DC* dc, int x, int y) {
  const GFX_DC* s = GFX_recordOf(dc);
  intptr_t column;
  if (s->bitsPerPixel == 1)
    column = x / 8;
  else if (s->bitsPerPixel == 4)
    column = x / 2;
  else
    column = intptr_t(x) * ((s->bitsPerPixel + 7) / 8);
  return s->surface + intptr_t(s->bytesPerLine) * y + column;
}

void GFX_getPixelFormat(GFX_DC* dc, GFX_pixelFormat* format) { *format = GFX_recordOf(dc)->pixelFormat; }
void GFX_setScanlineTable(uint8_t** table) { S().scanlineTable = table; }

void GFX_getAttributes(GFX_attributes* attributes) {
  *attributes = S();
  attributes->penHeightM1 += 1;
  attributes->penWidthM1 += 1;
}

// Copies the whole block, then passes settings through their own setters so that the driver table
// and the stubs get them too. Values come from the local copy because the setters change the state
// on the way.
void GFX_restoreAttributes(const GFX_attributes* a) {
  GFX_DC& s = S();
  const GFX_attributes block = *a;  // a may point into the current state itself
  static_cast<GFX_attributes&>(s) = block;
  // The raw copy left real sizes in fields that hold size less one, so they are corrected before
  // the setters run.
  s.penHeightM1 = block.penHeightM1 - 1;
  s.penWidthM1 = block.penWidthM1 - 1;
  s.r.dev.setColor(block.color);
  s.r.dev.setBackColor(block.backColor);
  GFX_stubSetWriteMode(block.writeMode);
  GFX_stubSetPenStyle(block.penStyle);
  GFX_stubSetLineStyle(block.lineStyle);
  GFX_stubSetLineStyleCount(block.lineStyleCount);
  GFX_stubSetPenBitmapPattern(block.penPattern);
  GFX_stubSetPenPixmapPattern(block.penPixmap);
  const GFX_textSettings text = {block.textJustH, block.textJustV, block.textDirection, block.textNumX, block.textNumY,
                                 block.textDenX,  block.textDenY,  block.spaceExtra,    block.font};
  GFX_setTextSettings(&text);
  // The saved edges are screen coordinates and GFX_setViewport adds the bounds, so they are taken
  // off first. The clip rectangle must follow, because setting the viewport resets it.
  GFX_setViewport(block.viewport.left - s.bounds.left, block.viewport.top - s.bounds.top,
                  block.viewport.right - s.bounds.left, block.viewport.bottom - s.bounds.top);
  GFX_setClipRect(block.clipRect.left, block.clipRect.top, block.clipRect.right, block.clipRect.bottom);
}

namespace {
// Fills a rectangle in replace mode, solid pen and the background colour.
void FillWithBackground(const GFX_box& r) {
  GFX_DC& s = S();
  const uint32_t mode = s.writeMode, style = s.penStyle, color = s.colorValue;
  GFX_stubSetWriteMode(0);
  GFX_stubSetPenStyle(0);
  s.colorValue = s.backColorValue;
  s.r.active.fillRect(r.left, r.top, r.right, r.bottom);
  s.colorValue = color;
  GFX_stubSetWriteMode(mode);
  GFX_stubSetPenStyle(style);
}
}  // namespace

void GFX_clearDevice() { FillWithBackground(S().bounds); }
void GFX_clearViewport() { FillWithBackground(S().viewport); }

// Clips in viewport coordinates, then moves to the screen: with a clip right edge of 100, 90 to
// 120 is cut to 90 to 100. What is left empty, or was given inside out, draws nothing.
void GFX_fillRectClipped(int left, int top, int right, int bottom) {
  const GFX_DC& s = S();
  if (s.clipEnabled) {
    left = std::max(left, s.clipRect.left);
    top = std::max(top, s.clipRect.top);
    right = std::min(right, s.clipRect.right);
    bottom = std::min(bottom, s.clipRect.bottom);
  }
  if (left >= right || top >= bottom) return;
  s.r.active.fillRect(left + s.viewport.left, top + s.viewport.top, right + s.viewport.left,
                      bottom + s.viewport.top);
}

// The sides run between the top and bottom lines so that corners are not drawn twice, which could
// show in a write mode other than replace. From 0 to 10 with a pen 1 high, the lines lie at 0 and
// 9 and the sides cover 1 to 8. A rectangle 1 wide or high draws nothing.
void GFX_rect(int left, int top, int right, int bottom) {
  if (right - left <= 1 || bottom - top <= 1) return;
  const int h = S().penHeightM1 + 1;
  GFX_lineCoord(left, top, right - 1, top);
  GFX_lineCoord(left, bottom - 1, right - 1, bottom - 1);
  GFX_lineCoord(left, top + h, left, bottom - h - 1);
  GFX_lineCoord(right - 1, top + h, right - 1, bottom - h - 1);
}

// Draws from left to right whichever way the ends were given. A level pen line becomes one scan
// line per pen row with an exclusive right end: 2 to 5 with a pen 1 wide passes 2 and 6. Other
// lines are clipped before the viewport offset is added, because clipRectFX is compared with
// viewport coordinates.
void GFX_lineFX(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  GFX_DC& s = S();
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  if (y1 == y2 && s.lineMode == 0) {
    const int y = GFX_fixRound(y1);
    for (int row = 0; row <= s.penHeightM1; ++row)
      GFX_clipViewportScanLine(y + row, GFX_fixRound(x1), GFX_fixRound(x2) + s.penWidthM1 + 1);
    return;
  }
  if (s.clipEnabled && !GFX_clipLineFX(&x1, &y1, &x2, &y2, s.clipRectFX.left, s.clipRectFX.top,
                                       s.clipRectFX.right, s.clipRectFX.bottom))
    return;
  x1 += s.viewportFX.left;
  x2 += s.viewportFX.left;
  y1 += s.viewportFX.top;
  y2 += s.viewportFX.top;
  if (s.lineMode == 1)
    s.r.more.stippleLine(x1, y1, x2, y2);
  else
    s.r.active.line(x1, y1, x2, y2);
}

void GFX_lineCoord(int x1, int y1, int x2, int y2) {
  GFX_lineFX(GFX_toFix(x1), GFX_toFix(y1), GFX_toFix(x2), GFX_toFix(y2));
}

void GFX_lineToCoord(int x, int y) {
  GFX_lineCoord(S().cpX, S().cpY, x, y);
  GFX_moveToCoord(x, y);
}

// Steps one pixel at a time along the longer axis and calls plot for each point, with no clipping
// or viewport offset of its own. From (0,0) to (4,2) it plots (0,0), (1,0), (2,1), (3,1) and
// (4,2).
void GFX_lineEngine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2, void (*plot)(int x, int y)) {
  if (x2 < x1) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // The differences are taken in 64 bits because two 16.16 ends can lie further apart than 32 bits
  // can hold.
  const int64_t dx = int64_t(x2) - x1;
  const int sign = y2 < y1 ? -1 : 1;
  const int64_t dy = sign * (int64_t(y2) - y1);
  const bool yMajor = dy > dx;
  const int64_t major = yMajor ? dy : dx, minor = yMajor ? dx : dy;
  const int64_t steps = (major >> 16) + 1;
  int x = GFX_fixRound(x1), y = GFX_fixRound(y1);
  // How far rounding moved the start from its true place. The first error takes this in, so
  // fractional ends keep the line on its real path.
  const int64_t fx = int64_t(GFX_toFix(x)) - x1;
  const int64_t fy = (int64_t(GFX_toFix(y)) - y1) * sign;
  auto mul = [](int64_t a, int64_t b) { return (a * b + 0x8000) >> 16; };
  int64_t error = yMajor ? 2 * minor - major + mul(2 * minor, fy) - mul(2 * major, fx)
                         : 2 * minor - major + mul(2 * minor, fx) - mul(2 * major, fy);
  for (int64_t i = 0; i < steps; ++i) {
    plot(x, y);
    if (yMajor)
      y += sign;
    else
      ++x;
    // A positive error means the true line has passed halfway to the next pixel on the shorter
    // axis. At exactly 0 it stays: (0,0) to (4,2) starts at 0, so the second point is (1,0).
    if (error > 0) {
      error += 2 * (minor - major);
      if (yMajor)
        ++x;
      else
        y += sign;
    } else {
      error += 2 * minor;
    }
  }
}
