// The unchained 256-colour routines: pixel (x, y) is byte y x bytesPerLine + x / 4 of plane
// x mod 4 in the page at `surface`.
#include <algorithm>

#include "GFX/drivers/packed/gen_routines.h"
#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/drivers/vga/vga_planar.h"
#include "GFX/drivers/vga/vgax.h"
#include "GFX/fixed.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/translate.h"

using namespace vga_planar;

// Map masks for the ends of a span, bit p standing for plane p. The left mask keeps the planes
// from x mod 4 up, the right one those up to x mod 4: for remainder 1 they are 0x0E and 0x03.
const uint8_t VGAX_leftMasks[4] = {0x0F, 0x0E, 0x0C, 0x08};
const uint8_t VGAX_rightMasks[4] = {0x01, 0x03, 0x07, 0x0F};

namespace {

// The routines without a context argument draw on the current context.
GFX_DC& D() { return GFX_currentDC; }

// x / 4 rounded toward minus infinity, and the plane.
int Group(int x) { return x >> 2; }
// Agrees with Group for negative x too: -1 is group -1, plane 3.
int Plane(int x) { return x & 3; }

// One address serves four pixels, one in each plane, so the caller must also select the plane by
// MapMask or ReadMap.
uint8_t* ByteAt(const GFX_DC& d, int x, int y) {
  return d.surface + int64_t(y) * d.bytesPerLine + Group(x);
}

// One row x1..x2-1 in one colour: the end groups under their masks, the middle under 0x0F.
// With latched writes (beginRop active) each byte is read first.
void FillRow(const GFX_DC& d, int y, int x1, int x2, uint8_t color, bool latched) {
  uint8_t* row = d.surface + int64_t(y) * d.bytesPerLine;
  // Needs x1 < x2, since the last pixel is x2 - 1. For x1 = 5 and x2 = 14 the groups run from 1 to
  // 3: group 1 under 0x0E, group 2 under 0x0F and group 3 under 0x03.
  const int first = Group(x1), last = Group(x2 - 1);
  auto put = [&](int g, uint32_t mask) {
    MapMask(mask);
    if (latched) Latch(row + g, color);
    else Write(row + g, color);
  };
  const uint8_t left = VGAX_leftMasks[Plane(x1)], right = VGAX_rightMasks[Plane(x2 - 1)];
  // Both ends lie in one group, so the pixel must pass both masks: 5 to 6 gives 0x0E & 0x07 =
  // 0x06, planes 1 and 2.
  if (first == last) {
    put(first, left & right);
    return;
  }
  put(first, left);
  MapMask(0x0F);
  for (int g = first + 1; g < last; ++g) {
    if (latched) Latch(row + g, color);
    else Write(row + g, color);
  }
  put(last, right);
}

// The planes of group g (pixels 4g..4g+3) whose pattern bit is set in the row's byte.
uint32_t PatternMask(uint8_t bits, int g) {
  // Bit 7 belongs to x mod 8 = 0, so even groups use the high half of the byte and odd groups the
  // low half. With bits 0xA1, group 0 gives 0x05 and group 1 gives 0x08.
  uint32_t mask = 0;
  for (int p = 0; p < 4; ++p)
    if (bits & (0x80 >> ((4 * g + p) & 7))) mask |= 1u << p;
  return mask;
}

void Empty() {}
// The stretch and transparent slots get routines that draw nothing, so they can still be called;
// the stretches return null.
void* EmptyStretch2x(GFX_DC*, int, int, int, const void*) { return nullptr; }
void* EmptyStretch(GFX_DC*, int, int, int, const void*, const uint32_t*) { return nullptr; }
void EmptyTransparent(GFX_DC*, int, int, int, const void*, uint32_t) {}

}  // namespace

// Makes the hardware combine each write with the latches: 0 replaces, 1 ANDs, 2 ORs, 3 XORs. Read
// mode 1 is on meanwhile, so a read serves to load the latches and does not return the pixel. Pair
// it with VGAX_endRop.
void VGAX_beginRop(uint32_t function) {
  Graphics(3, (function & 3) * 8);
  Graphics(5, 0x48);
  Graphics(7, 0x00);
}

// Returns to read mode 0 and plain replacement, which the pixel reads and unlatched writes here
// rely on.
void VGAX_endRop() {
  Graphics(5, 0x40);
  Graphics(7, 0x0F);
  Graphics(3, 0x00);
}

uint32_t VGAX_getPixel(int x, int y) {
  // The read map counts only in read mode 0, so this must not be called between VGAX_beginRop and
  // VGAX_endRop.
  ReadMap(Plane(x));
  return Read(ByteAt(D(), x, y));
}

void VGAX_putPixel(int x, int y) {
  const GFX_DC& d = D();
  uint8_t* p = ByteAt(d, x, y);
  const uint8_t color = uint8_t(d.colorValue);
  MapMask(1u << Plane(x));
  if (d.writeMode == 0) {
    Write(p, color);
    return;
  }
  // The pixel is combined in software, with the registers in their default state. Write modes
  // other than 0, 2 and 3 act as AND.
  ReadMap(Plane(x));
  Write(p, Combine(Read(p), color, d.writeMode == 2 || d.writeMode == 3 ? d.writeMode : 1));
}

void VGAX_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int, int op) {
  const GFX_DC& d = *GFX_recordOf(dc);
  uint8_t* dst = static_cast<uint8_t*>(buffer);
  // Reads x1 to x2 - 1. For an op other than 0 the buffer must already hold the values to combine
  // with.
  for (int x = x1; x < x2; ++x, ++dst) {
    ReadMap(Plane(x));
    *dst = Combine(*dst, Read(ByteAt(d, x, y)), uint32_t(op));
  }
}

void VGAX_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int, int op) {
  const GFX_DC& d = *GFX_recordOf(dc);
  const uint8_t* src = static_cast<const uint8_t*>(buffer);
  // Op 0 needs no old contents, so it skips both the register setup and the latch reads.
  if (op != 0) VGAX_beginRop(uint32_t(op));
  for (int x = x1; x < x2; ++x, ++src) {
    MapMask(1u << Plane(x));
    if (op == 0) Write(ByteAt(d, x, y), *src);
    else Latch(ByteAt(d, x, y), *src);
  }
  if (op != 0) VGAX_endRop();
}

void VGAX_scanLine(int y, int x1, int x2) {
  const GFX_DC& d = D();
  // The ends may come in either order; the larger one is left out of the span.
  if (x1 > x2) std::swap(x1, x2);
  if (x1 == x2) return;
  // Style 3 is handed over before VGAX_beginRop changes the registers.
  if (d.penStyle == 3) {
    GFX_drvPatternScanLine(y, x1, x2);
    return;
  }
  VGAX_beginRop(d.writeMode);
  // Style 0 draws the span in the foreground. Style 1 lays the background first and the set
  // pattern bits over it; style 2 skips the background, leaving the pixels under clear bits as
  // they were.
  if (d.penStyle == 0 || d.penStyle == 1)
    FillRow(d, y, x1, x2, uint8_t(d.penStyle == 0 ? d.colorValue : d.backColorValue), true);
  if (d.penStyle == 1 || d.penStyle == 2) {
    // The pattern is tied to x mod 8 and y mod 8 on the surface, not to the start of the span, so
    // neighbouring spans join without a seam.
    const uint8_t bits = d.penPattern[y & 7];
    uint8_t* row = d.surface + int64_t(y) * d.bytesPerLine;
    const int first = Group(x1), last = Group(x2 - 1);
    for (int g = first; g <= last; ++g) {
      uint32_t mask = PatternMask(bits, g);
      if (g == first) mask &= VGAX_leftMasks[Plane(x1)];
      if (g == last) mask &= VGAX_rightMasks[Plane(x2 - 1)];
      // No pixel of this group is drawn, so the register and memory accesses are saved.
      if (!mask) continue;
      MapMask(mask);
      Latch(row + g, uint8_t(d.colorValue));
    }
  }
  VGAX_endRop();
}

void VGAX_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  const GFX_DC& d = D();
  const uint8_t color = uint8_t(d.colorValue);
  VGAX_beginRop(d.writeMode);
  // A vertical line, or a single point, stays in one plane, so the map mask is set once. Both end
  // rows are drawn.
  if (x1 == x2) {
    const int a = GFX_fixRound(y1), b = GFX_fixRound(y2), x = GFX_fixRound(x1);
    MapMask(1u << Plane(x));
    for (int y = std::min(a, b); y <= std::max(a, b); ++y) Latch(ByteAt(d, x, y), color);
    VGAX_endRop();
    return;
  }
  if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
  // x-major: the pixels of one row within one 4-pixel group are written together.
  uint32_t mask = 0;
  int groupX = 0, groupY = 0;
  // Writes the pixels gathered in mask as one latched byte and empties it. An empty mask writes
  // nothing, so the closing call is valid even if the walk had no pixels.
  auto flush = [&] {
    if (!mask) return;
    MapMask(mask);
    Latch(ByteAt(d, groupX * 4, groupY), color);
    mask = 0;
  };
  for (int i = 0; i < w.count; ++i, w.step()) {
    // The gathered pixels go out before groupX and groupY move on. Pixels 6, 7 and 8 of one row
    // become mask 0x0C in group 1, then 0x01 in group 2. Steep lines are written pixel by pixel.
    if (mask && (Group(w.x) != groupX || w.y != groupY || !w.xMajor)) flush();
    groupX = Group(w.x);
    groupY = w.y;
    mask |= 1u << Plane(w.x);
  }
  flush();
  VGAX_endRop();
}

void VGAX_fillRect(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = D();
  // Only a plain solid fill takes the direct path; other styles and write modes go row by row
  // through the active span routine.
  if (d.writeMode != 0 || d.penStyle != 0) {
    for (int y = y1; y < y2; ++y) d.r.active.scanLine(y, x1, x2);
    return;
  }
  // FillRow cannot take an empty span.
  if (x2 <= x1 || y2 <= y1) return;
  for (int y = y1; y < y2; ++y) FillRow(d, y, x1, x2, uint8_t(d.colorValue), false);
}

void VGAX_drawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = D();
  const bool solid = d.writeMode == 0 && d.penStyle == 0;
  VGAX_beginRop(d.writeMode);
  for (int i = 0; i < count; ++i, ++y) {
    // The list holds two x values for each row, starting at row y and going down.
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    // An empty row still advances y, but must not reach FillRow, which would draw outside it.
    if (a == b) continue;
    if (solid) FillRow(d, y, a, b, uint8_t(d.colorValue), false);
    else d.r.active.scanLine(y, a, b);
  }
  VGAX_endRop();
}

// The shared one-pixel outline's pixel choice, through this driver's pixel routine.
void VGAX_ellipse(int left, int top, int width, int height, int clip) { PACK_ellipse(left, top, width, height, clip); }

void VGAX_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  PACK_putMonoImage(dc, x, y, bytesPerRow, rows, bits);
}

void VGAX_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                   const void* src, int srcPitch) {
  // Plain copies write whole rows directly; the other ops use the shared line-by-line routine.
  if (op != 0) {
    GFX_drvPutImageByLines(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    return;
  }
  const uint8_t* rows = static_cast<const uint8_t*>(src);
  // Source column left lands on dstX, and right is exclusive: left 10, right 14 and dstX 50 fill
  // pixels 50 to 53.
  for (int y = top; y < bottom; ++y, ++dstY)
    VGAX_putScanLine(dc, dstY, dstX, dstX + right - left, rows + int64_t(y) * srcPitch + left, 0, 0);
}

// The 8-bit ordered dither with the matrix read by row x mod 8 and column y mod 8.
void VGAX_ditherPutPixel(int x, int y) {
  GFX_DC& d = D();
  const PACK8_ditherColor color(d.colorValue);
  // putPixel takes its colour from the context, so the dithered index stands in for the RGB colour
  // during the call and the RGB colour is put back after it.
  const uint32_t saved = d.colorValue;
  d.colorValue = color.At(uintptr_t(unsigned(y)), x);
  d.r.dev.putPixel(x, y);
  d.colorValue = saved;
}

void VGAX_rgbLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed r1, GFX_fixed g1, GFX_fixed b1, GFX_fixed x2, GFX_fixed y2,
                  GFX_fixed r2, GFX_fixed g2, GFX_fixed b2) {
  GFX_DC& d = D();
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
  // At least 1, so that a line without length does not divide by zero.
  const GFX_fixed length = std::max<GFX_fixed>(w.major, 1);
  // Colour change per pixel in 16.16 fixed point: red going from 0 to 200 over a length of 100
  // adds 2.0 a step.
  const GFX_fixed dr = GFX_fixDiv(r2 - r1, length), dg = GFX_fixDiv(g2 - g1, length), db = GFX_fixDiv(b2 - b1, length);
  const uint32_t saved = d.colorValue;
  for (int i = 0; i < w.count; ++i, w.step()) {
    d.colorValue = GFX_packColor(&d.pixelFormat, r1 >> 16 & 255, g1 >> 16 & 255, b1 >> 16 & 255);
    // Below 9 bits the colour is still RGB and must be dithered to a palette index; this applies
    // to this driver's 8-bit modes.
    if (d.bitsPerPixel < 9) d.r.dev.ditherPutPixel(w.x, w.y);
    else d.r.dev.putPixel(w.x, w.y);
    r1 += dr;
    g1 += dg;
    b1 += db;
  }
  d.colorValue = saved;
}

// The dithered colour mode's span: each pixel through the dithered pixel routine (the plain
// pixel routine would write the low byte of the RGB colour as a palette index).
void VGAX_ditherScanLine(int y, int x1, int x2) {
  // As in VGAX_scanLine, the ends may be swapped and the larger one is not drawn.
  if (x1 > x2) std::swap(x1, x2);
  for (int x = x1; x < x2; ++x) VGAX_ditherPutPixel(x, y);
}

uint32_t VGAX_saveRectSize(GFX_DC*, int left, int top, int right, int bottom) {
  // The columns are widened to whole groups of four, one byte a pixel: 5 to 14 becomes 4 to 16, 12
  // bytes a row, plus the header.
  return uint32_t(((right + 3) & ~3) - (left & ~3)) * uint32_t(bottom - top) + GEN_saveHeaderBytes;
}

// Fills the context's tables with this driver's routines and the shared ones. In the style table
// the order matters: a whole column is set first, then single rows are replaced.
void VGAX_setupVectors(GFX_DC* dc) {
  GFX_deviceVecs& dev = dc->r.dev;
  dev.getWinDC = GFX_drvNoWinDC;
  dev.getDefaultPalette = VGAX_getDefaultPalette;
  dev.realizePalette = VGA_realizePalette;
  GFX_installDefaultSetters(dc);
  // Nothing to prepare: the pixel routines select their plane on every call.
  dev.beginPixel = Empty;
  dev.endPixel = Empty;
  dev.getPixel = VGAX_getPixel;
  dev.putPixel = VGAX_putPixel;
  dev.getScanLine = VGAX_getScanLine;
  dev.putScanLine = VGAX_putScanLine;
  dev.stretchScanLine2x = EmptyStretch2x;
  dev.stretchScanLine = EmptyStretch;
  dev.putSrcTransparentScanLine = EmptyTransparent;
  dev.putDstTransparentScanLine = EmptyTransparent;
  dev.ditherPutPixel = VGAX_ditherPutPixel;
  dev.putMonoImage = VGAX_putMonoImage;
  dev.putCursor = PACK_putCursor;
  dev.getImage = GFX_drvGetImageByLines;
  dev.putImage = VGAX_putImage;
  dev.saveRectSize = VGAX_saveRectSize;
  dev.saveRect = GEN_saveRect;
  dev.restoreRect = GEN_restoreRect;
  dev.stretchBitmap1x2 = PACK_stretchBlt1x2;
  dev.stretchBitmap2x2 = PACK_stretchBlt2x2;
  dev.stretchBitmap = PACK_stretchBlt;

  GFX_furtherVecs& more = dc->r.more;
  more.stippleLine = GEN_stippleLine;
  more.drawStrBitmap = PACK_drawStrBitmapDir;
  more.drawCharVector = PACK_drawCharVector;
  more.fillPolygon = PACK_fillPolygon;
  more.fillConvexPolygon = PACK_fillConvexPolygon;
  more.ditherFillConvexPolygon = PACK_fillConvexPolygon;
  more.translateImage = GFX_translateImage;
  more.bitBltDC = PACK_bitBltDC;
  more.srcTransBlt = GEN_srcTransBlt;
  more.dstTransBlt = GEN_dstTransBlt;
  more.scanRightForColor = GEN_scanRightForColor;
  more.scanLeftForColor = GEN_scanLeftForColor;
  more.scanRightWhileColor = GEN_scanRightWhileColor;
  more.scanLeftWhileColor = GEN_scanLeftWhileColor;
  more.rgbLine = VGAX_rgbLine;
  more.cScanLines = PACK_cScanLinesClip;
  more.rgbScanLines = PACK_rgbScanLinesClip;
  more.triangle = more.ditherTriangle = PACK_triangleSlot;
  more.quad = more.ditherQuad = PACK_quadSlot;
  more.cTriangle = PACK_cTriangleSlot;
  more.rgbTriangle = PACK_rgbTriangleSlot;
  more.cQuad = PACK_cQuadSlot;
  more.rgbQuad = PACK_rgbQuadSlot;
  more.zBegin = PACK_zBegin;

  GFX_setStyleVec0(dc, PACK_line);
  for (int r : {GFX_rowSolid, GFX_rowSolidOp}) dc->r.style[r].line = VGAX_line;
  // VGAX_line writes the low byte of colorValue, which is no palette index while the colour is
  // RGB.
  dc->r.style[GFX_rowDither].line = GEN_line;
  GFX_setStyleVec1(dc, VGAX_scanLine);
  dc->r.style[GFX_rowDither].scanLine = VGAX_ditherScanLine;
  GFX_setStyleVec2(dc, VGAX_fillRect);
  dc->r.style[GFX_rowDither].fillRect = PACK_fillRect;  // row by row through the dithered span
  GFX_setStyleVec3(dc, VGAX_drawScanList);
  GFX_setStyleVec4(dc, PACK_drawEdgeSpans);
  GFX_setStyleVec5(dc, PACK_drawRegion);
  PACK_installEllipses(dc);  // fillEllipse, the arcs, the wide outlines and getArcCoords
  // Must follow PACK_installEllipses to replace the outline in these rows.
  for (int r : {GFX_rowSolid, GFX_rowSolidOp, GFX_rowPattern, GFX_rowPixmap}) dc->r.style[r].ellipse = VGAX_ellipse;
  // VGAX_drawScanList could take its solid path here and write the low byte of an RGB colour.
  dc->r.style[GFX_rowDither].drawScanList = PACK_drawScanList;
}
