/*
 * Draws in the 16-colour planar modes, where one address covers eight pixels and each of four
 * planes holds one bit of their colour. A drawing routine first programs the graphics controller
 * and then touches the memory, so that the hardware expands colours, masks pixels and applies the
 * logical function. Pixels, spans, lines and scan lines end by going through VGA4_endRop, which
 * puts the registers back to plain access for whatever runs next. VGA4_setupVectors installs these
 * routines in the device context, with shared PACK_, GEN_ and GFX_ routines in the other slots.
 * Strip copies also pass their size from get to put through two globals.
 */
#include "GFX/drivers/vga/vga4.h"

#include <algorithm>
#include <cstring>

#include "GFX/drivers/packed/gen_routines.h"
#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/drivers/vga/vga_planar.h"
#include "GFX/fixed.h"
#include "GFX/render_defaults.h"
#include "GFX/translate.h"

using namespace vga_planar;

namespace {

GFX_DC& D() { return GFX_currentDC; }

uint8_t* ByteAt(const GFX_DC& d, int x, int y) { return d.surface + int64_t(y) * d.bytesPerLine + (x >> 3); }
// The leftmost pixel is the highest bit: x = 10 gives 0x80 >> 2, that is 0x20.
uint8_t Bit(int x) { return uint8_t(0x80 >> (x & 7)); }

// The sequencer index is not kept at the map mask in these modes: index and value together.
void MapMask4(uint32_t mask) { VGA_outw(0x3C4, 0x02 | mask << 8); }

// Collects one bit from each plane, plane 3 first, so bits 1, 0, 1, 1 give colour 11. The
// controller must be in read mode 0, where a read returns the selected plane.
uint32_t PixelAt(const GFX_DC& d, int x, int y) {
  const uint8_t* p = ByteAt(d, x, y);
  uint32_t value = 0;
  for (int plane = 3; plane >= 0; --plane) {
    ReadMap(plane);
    value = value << 1 | ((Read(p) & Bit(x)) ? 1 : 0);
  }
  return value;
}

// The nibble of a memory row at position i (even positions in the high four bits).
uint8_t GetNibble(const uint8_t* row, int i) { return uint8_t((row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F); }
// Changes one half of the byte and keeps the neighbouring pixel in the other half.
void SetNibble(uint8_t* row, int i, uint8_t v) {
  const int shift = (i & 1) ? 0 : 4;
  row[i >> 1] = uint8_t((row[i >> 1] & ~(0x0F << shift)) | (v & 0x0F) << shift);
}

// The pixels x1..x2-1 of each byte of a row, in order: address and bit mask.
template <class F>
void ForEachByte(const GFX_DC& d, int y, int x1, int x2, F f) {
  uint8_t* p = ByteAt(d, x1, y);
  const int first = x1 >> 3, last = (x2 - 1) >> 3;
  // For pixels 5 to 17 (x1 = 5, x2 = 18) the masks are 0x07, 0xFF and 0xC0. When the span lies
  // within one byte both edge masks apply: 2 to 4 gives 0x3F & 0xF8 = 0x38. Callers weed out empty
  // spans first.
  const uint8_t left = uint8_t(0xFF >> (x1 & 7)), right = uint8_t(0xFF << (7 - ((x2 - 1) & 7)));
  for (int b = first; b <= last; ++b, ++p) {
    uint8_t mask = 0xFF;
    if (b == first) mask &= left;
    if (b == last) mask &= right;
    f(p, mask);
  }
}

// The strip copy's rectangle width, between its get and its put.
int g_stripWidth = 0, g_stripRows = 0;

}  // namespace

// Write mode 2 takes the colour from the low four bits of the written byte. The logical function
// sits in bits 3 and 4 of register 3: 0 replaces, 1 is AND, 2 is OR and 3 is XOR. This must run
// before VGA4_putPixel, which sets only the bit mask.
void VGA4_beginPixel() {
  Graphics(5, 0x02);
  Graphics(3, (D().writeMode & 3) * 8);
}

// Back to write mode 0 and read mode 0, with no set/reset colour, no logical function and every
// bit writable. Code that writes plain bytes relies on this state.
void VGA4_endRop() {
  Graphics(0, 0);
  Graphics(1, 0);
  Graphics(3, 0);
  Graphics(5, 0);
  Graphics(7, 0x0F);
  Graphics(8, 0xFF);
}

void VGA4_endPixel() { VGA4_endRop(); }

// Register 5 selects write mode 3, in which the written byte is itself the pixel mask and the
// colour comes from register 0. It also selects read mode 1, and with no plane compared a read
// returns 0xFF, so a span can be drawn without setting the bit mask for each byte.
void VGA4_beginRop(uint32_t color) {
  Graphics(3, (D().writeMode & 3) * 8);
  Graphics(5, 0x0B);
  Graphics(7, 0x00);
  Graphics(1, 0x0F);
  Graphics(8, 0xFF);
  Graphics(0, color & 0x0F);
}

uint32_t VGA4_getPixel(int x, int y) { return PixelAt(D(), x, y); }

void VGA4_putPixel(int x, int y) {
  // The bit mask confines the write to pixel x; the other seven pixels keep their latched values.
  Graphics(8, Bit(x));
  Latch(ByteAt(D(), x, y), uint8_t(D().colorValue));
}

// Only the parity of bufferX counts, because the caller's buffer already points at the byte that
// holds the first pixel. The nibble there is combined with the screen pixel under op, so its old
// content matters for other functions than plain copying.
void VGA4_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op) {
  const GFX_DC& d = *GFX_recordOf(dc);
  uint8_t* row = static_cast<uint8_t*>(buffer);
  Graphics(5, 0x02);
  for (int x = x1, i = bufferX & 1; x < x2; ++x, ++i)
    SetNibble(row, i, Combine(GetNibble(row, i), uint8_t(PixelAt(d, x, y)), uint32_t(op)));
  VGA4_endRop();
}

void VGA4_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op) {
  const GFX_DC& d = *GFX_recordOf(dc);
  const uint8_t* row = static_cast<const uint8_t*>(buffer);
  Graphics(5, 0x02);
  Graphics(3, uint32_t(op & 3) * 8);
  for (int x = x1, i = bufferX & 1; x < x2; ++x, ++i) {
    Graphics(8, Bit(x));
    Latch(ByteAt(d, x, y), GetNibble(row, i));
  }
  VGA4_endRop();
}

// Goes row by row through VGA4_putScanLine. With left = 5 the row pointer advances 2 bytes and the
// odd parity of left selects the low nibble, which is the sixth pixel.
void VGA4_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                   const void* src, int srcPitch) {
  const uint8_t* image = static_cast<const uint8_t*>(src);
  for (int y = top; y < bottom; ++y, ++dstY)
    VGA4_putScanLine(dc, dstY, dstX, dstX + right - left, image + int64_t(y) * srcPitch + left / 2, left, op);
}

void VGA4_scanLine(int y, int x1, int x2) {
  const GFX_DC& d = D();
  // Ends may come in either order and the higher one is not drawn: 20 and 10 cover pixels 10 to
  // 19.
  if (x1 > x2) std::swap(x1, x2);
  if (x1 == x2) return;
  if (d.penStyle == 3) {
    GFX_drvPatternScanLine(y, x1, x2);
    return;
  }
  // Style 1 lays down the background colour first and then the pattern over it; style 2 skips this
  // pass and leaves the gaps as they were.
  if (d.penStyle == 0 || d.penStyle == 1) {
    VGA4_beginRop(d.penStyle == 0 ? d.colorValue : d.backColorValue);
    ForEachByte(d, y, x1, x2, [](uint8_t* p, uint8_t mask) { Latch(p, mask); });
  }
  if (d.penStyle == 1 || d.penStyle == 2) {
    VGA4_beginRop(d.colorValue);
    // The pattern row comes from y and its bits line up with the screen's bytes, so neighbouring
    // spans join without a seam.
    const uint8_t bits = d.penPattern[y & 7];
    ForEachByte(d, y, x1, x2, [bits](uint8_t* p, uint8_t mask) { Latch(p, uint8_t(mask & bits)); });
  }
  VGA4_endRop();
}

void VGA4_fillRect(int x1, int y1, int x2, int y2) {
  const GFX_DC& d = D();
  // Other styles go row by row through the active scanLine; the code below handles only solid
  // fills.
  if (d.penStyle != 0) {
    for (int y = y1; y < y2; ++y) d.r.active.scanLine(y, x1, x2);
    return;
  }
  if (x2 <= x1 || y2 <= y1) return;
  Graphics(0, d.colorValue & 0x0F);
  Graphics(5, 0x00);
  // With set/reset enabled on all four planes the colour comes from register 0 and the written
  // byte is ignored, which is why the loop writes 0 and selects its pixels through the bit mask.
  Graphics(1, 0x0F);
  Graphics(3, (d.writeMode & 3) * 8);
  for (int y = y1; y < y2; ++y)
    ForEachByte(d, y, x1, x2, [](uint8_t* p, uint8_t mask) {
      Graphics(8, mask);
      Latch(p, 0);
    });
  VGA4_endRop();
}

void VGA4_drawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = D();
  // This choice holds for the whole list. VGA4_scanLine resets the controller when it ends, so
  // rows drawn through it must not be mixed with direct writes that depend on VGA4_beginRop.
  const bool solid = d.writeMode == 0 && d.penStyle == 0;
  VGA4_beginRop(d.colorValue);
  for (int i = 0; i < count; ++i, ++y) {
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    if (a == b) continue;
    if (solid) ForEachByte(d, y, a, b, [](uint8_t* p, uint8_t mask) { Latch(p, mask); });
    else d.r.active.scanLine(y, a, b);
  }
  VGA4_endRop();
}

void VGA4_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  const GFX_DC& d = D();
  VGA4_beginRop(d.colorValue);
  if (x1 == x2) {
    const int a = GFX_fixRound(y1), b = GFX_fixRound(y2), x = GFX_fixRound(x1);
    // Both ends are drawn, so a line whose ends round to the same row still gives one pixel.
    for (int y = std::min(a, b); y <= std::max(a, b); ++y) Latch(ByteAt(d, x, y), Bit(x));
  } else {
    // The walk runs from left to right, so the ends are swapped together when needed.
    if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
    PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
    for (int i = 0; i < w.count; ++i, w.step()) Latch(ByteAt(d, w.x, w.y), Bit(w.x));
  }
  VGA4_endRop();
}

// The shared one-pixel outline's pixel choice, through this driver's pixel routines.
void VGA4_ellipse(int left, int top, int width, int height, int clip) { PACK_ellipse(left, top, width, height, clip); }

void VGA4_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  PACK_putMonoImage(dc, x, y, bytesPerRow, rows, bits);
}

// Counts whole bytes, as VGA4_saveRect stores them: left 5 to right 18 touches bytes 0 to 2, so 10
// rows need 3 * 10 * 4 = 120 bytes plus the header. A negative total gives 0.
uint32_t VGA4_saveRectSize(GFX_DC*, int left, int top, int right, int bottom) {
  const int64_t bytes = int64_t((right - 1) / 8 - left / 8 + 1) * (bottom - top) * 4 + GEN_saveHeaderBytes;
  return bytes > 0 ? uint32_t(bytes) : 0;
}

void VGA4_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  const GFX_DC& d = *GFX_recordOf(dc);
  const int perRow = (right - 1) / 8 - left / 8 + 1, rows = bottom - top;
  const uint32_t offset = uint32_t(top * d.bytesPerLine + left / 8);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Three 16-bit words, low byte first, lead the data. The offset is relative to the active
  // surface and must fit in 16 bits; the restore puts the block back at that offset on whatever
  // page is active then. Since whole bytes are saved, pixels beside the rectangle in its edge
  // bytes come back too.
  const uint16_t header[3] = {uint16_t(perRow), uint16_t(rows), uint16_t(offset)};
  for (int i = 0; i < 3; ++i) out[2 * i] = uint8_t(header[i]), out[2 * i + 1] = uint8_t(header[i] >> 8);
  out += 6;
  Graphics(5, 0);
  for (int plane = 3; plane >= 0; --plane) {
    ReadMap(plane);
    for (int r = 0; r < rows; ++r) {
      const uint8_t* p = d.surface + offset + int64_t(r) * d.bytesPerLine;
      for (int i = 0; i < perRow; ++i) *out++ = Read(p + i);
    }
  }
}

void VGA4_restoreRect(GFX_DC* dc, const void* buffer) {
  const GFX_DC& d = *GFX_recordOf(dc);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int perRow = in[0] | in[1] << 8, rows = in[2] | in[3] << 8, offset = in[4] | in[5] << 8;
  in += 6;
  Graphics(5, 0);
  // Plane 3 comes first, matching the order in which the save wrote the planes.
  for (uint32_t mask = 0x08; mask; mask >>= 1) {
    MapMask4(mask);
    for (int r = 0; r < rows; ++r) {
      uint8_t* p = d.surface + offset + int64_t(r) * d.bytesPerLine;
      for (int i = 0; i < perRow; ++i) Write(p + i, *in++);
    }
  }
  // Enables all four planes again; otherwise later drawing would reach only plane 0.
  MapMask4(0x0F);
}

namespace {

// Read mode 1 compares every pixel of a byte with the colour at once: a set bit marks a match.
struct ColorCompare {
  explicit ColorCompare(uint32_t color) {
    Graphics(2, color & 0x0F);
    Graphics(7, 0x0F);
    Graphics(5, 0x08);
  }
  // Runs on every exit from a scan, so an early return also leaves the controller in plain read
  // mode.
  ~ColorCompare() {
    Graphics(2, 0);
    Graphics(5, 0);
  }
  // Whether pixel x of row y has the colour; a byte is read once for its eight pixels.
  bool Matches(const GFX_DC& d, int x, int y) {
    const uint8_t* p = ByteAt(d, x, y);
    // The cached bits hold only while nothing draws, so an object serves a single scan.
    if (p != last) last = p, bits = Read(p);
    return (bits & Bit(x)) != 0;
  }
  const uint8_t* last = nullptr;
  uint8_t bits = 0;
};

// A colour outside the 16 never matches (the compare sees only its low four bits).
int ScanRight(int x, int y, uint32_t color, bool wantMatch) {
  // A start beyond the right edge comes back unchanged. A row off the screen, or a scan that finds
  // nothing, gives maxX + 1.
  const GFX_DC& d = D();
  if (x > d.maxX) return x;
  if (y >= 0 && y <= d.maxY) {
    ColorCompare c(color);
    for (int i = std::max(x, 0); i <= d.maxX; ++i)
      if ((c.Matches(d, i, y) && color < 16) == wantMatch) return i;
  }
  return d.maxX + 1;
}

int ScanLeft(int x, int y, uint32_t color, bool wantMatch) {
  const GFX_DC& d = D();
  // Left of the screen the search for a colour reports -1, while the run scan returns x itself: -5
  // stays -5.
  if (x < 0) return wantMatch ? -1 : x;
  if (y >= 0 && y <= d.maxY) {
    ColorCompare c(color);
    for (int i = std::min(x, d.maxX); i >= 0; --i)
      if ((c.Matches(d, i, y) && color < 16) == wantMatch) return i;
  }
  return -1;
}

}  // namespace

int VGA4_scanRightForColor(int x, int y, uint32_t color) { return ScanRight(x, y, color, true); }
int VGA4_scanLeftForColor(int x, int y, uint32_t color) { return ScanLeft(x, y, color, true); }
int VGA4_scanRightWhileColor(int x, int y, uint32_t color) { return ScanRight(x, y, color, false); }
int VGA4_scanLeftWhileColor(int x, int y, uint32_t color) { return ScanLeft(x, y, color, false); }

void VGA4_stripGet(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  g_stripWidth = right - left;
  g_stripRows = bottom - top;
  // Two pixels to a byte, rounded up: a width of 5 takes 3 bytes. The buffer is cleared because an
  // odd width leaves its last nibble unwritten.
  const int pitch = (g_stripWidth + 1) / 2;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  std::memset(out, 0, size_t(pitch) * size_t(g_stripRows));
  for (int y = top; y < bottom; ++y, out += pitch) VGA4_getScanLine(dc, y, left, right, out, 0, 0);
}

// Takes its size from the latest VGA4_stripGet, so each put must follow the get that filled its
// buffer.
void VGA4_stripPut(GFX_DC* dc, int dstX, int dstY, const void* buffer, int op) {
  const int pitch = (g_stripWidth + 1) / 2;
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  for (int r = 0; r < g_stripRows; ++r, in += pitch)
    VGA4_putScanLine(dc, dstY + r, dstX, dstX + g_stripWidth, in, 0, op);
}

// Copies within the page. Where source and destination share their position within a byte and
// the copy is plain, the whole bytes move through the latches (write mode 1: all four planes a
// byte); the ragged edges, and any copy under a logical function, go through strips.
void VGA4_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                   int topToBottom) {
  const GFX_DC& d = *GFX_recordOf(dc);
  if (right <= left || bottom <= top) return;
  auto strips = [&](int l, int r) {
    if (r > l)
      GFX_drvCopyImageInStrips(dc, l, top, r, bottom, dstX + (l - left), dstY, topToBottom, (r - l + 1) / 2, op,
                               VGA4_stripGet, VGA4_stripPut);
  };
  // Rounds inwards to whole bytes: left 5 and right 30 give 8 and 24, so two bytes go through the
  // latches and pixels 5 to 7 and 24 to 29 through strips.
  const int midLeft = (left + 7) & ~7, midRight = right & ~7;
  if ((left & 7) != (dstX & 7) || op != 0 || midRight <= midLeft) {
    strips(left, right);
    return;
  }
  auto middle = [&] {
    const int bytes = (midRight - midLeft) / 8;
    // Equal positions within a byte make this division exact: left 5 and dstX 21 put the middle at
    // pixel 24, byte 3.
    const int srcByte = midLeft / 8, dstByte = (dstX + (midLeft - left)) / 8;
    Graphics(5, 0x01);
    MapMask4(0x0F);
    for (int n = 0; n < bottom - top; ++n) {
      // Rows, and bytes within a row, run in the caller's direction so that an overlapping copy
      // reads its source before overwriting it.
      const int row = topToBottom ? n : bottom - top - 1 - n;
      const uint8_t* s = d.surface + int64_t(top + row) * d.bytesPerLine + srcByte;
      uint8_t* t = d.surface + int64_t(dstY + row) * d.bytesPerLine + dstByte;
      for (int k = 0; k < bytes; ++k) {
        const int i = leftToRight ? k : bytes - 1 - k;
        // The read fills the latches with all four planes, and the write stores the latches; in
        // write mode 1 the value 0 is ignored.
        Read(s + i);
        Write(t + i, 0);
      }
    }
    Graphics(5, 0x00);
  };
  // The three parts follow the horizontal direction as well, since one part may overwrite the
  // source of the next.
  if (leftToRight) {
    strips(left, midLeft);
    middle();
    strips(midRight, right);
  } else {
    strips(midRight, right);
    middle();
    strips(left, midLeft);
  }
}

void VGA4_setupVectors(GFX_DC* dc) {
  GFX_deviceVecs& dev = dc->r.dev;
  dev.getWinDC = GFX_drvNoWinDC;
  dev.getDefaultPalette = VGA4_getDefaultPalette;
  dev.realizePalette = VGA_realizePalette;
  GFX_installDefaultSetters(dc);
  dev.beginPixel = VGA4_beginPixel;
  dev.endPixel = VGA4_endPixel;
  dev.getPixel = VGA4_getPixel;
  dev.putPixel = VGA4_putPixel;
  dev.getScanLine = VGA4_getScanLine;
  dev.putScanLine = VGA4_putScanLine;
  dev.putMonoImage = VGA4_putMonoImage;
  dev.putCursor = PACK_putCursor;
  dev.getImage = GFX_drvGetImageByLines;
  dev.putImage = VGA4_putImage;
  dev.saveRectSize = VGA4_saveRectSize;
  dev.saveRect = VGA4_saveRect;
  dev.restoreRect = VGA4_restoreRect;
  dev.stretchBitmap1x2 = PACK_stretchBlt1x2;
  dev.stretchBitmap2x2 = PACK_stretchBlt2x2;
  dev.stretchBitmap = PACK_stretchBlt;

  GFX_furtherVecs& more = dc->r.more;
  more.stippleLine = GEN_stippleLine;
  more.drawStrBitmap = PACK_drawStrBitmapDir;
  more.drawCharVector = PACK_drawCharVector;
  more.fillPolygon = PACK_fillPolygon;
  more.fillConvexPolygon = PACK_fillConvexPolygon;
  more.translateImage = GFX_translateImage;
  more.bitBltDC = VGA4_bitBltDC;
  more.srcTransBlt = GEN_srcTransBlt;
  more.dstTransBlt = GEN_dstTransBlt;
  more.scanRightForColor = VGA4_scanRightForColor;
  more.scanLeftForColor = VGA4_scanLeftForColor;
  more.scanRightWhileColor = VGA4_scanRightWhileColor;
  more.scanLeftWhileColor = VGA4_scanLeftWhileColor;
  more.triangle = PACK_triangleSlot;
  more.quad = PACK_quadSlot;
  more.zBegin = PACK_zBegin;

  GFX_setStyleVec0(dc, PACK_line);
  // VGA4_line draws in the pen colour without a pattern, so it takes the solid and dither rows,
  // while PACK_line stays for the rows not listed.
  for (int r : {GFX_rowSolid, GFX_rowSolidOp, GFX_rowDither}) dc->r.style[r].line = VGA4_line;
  GFX_setStyleVec1(dc, VGA4_scanLine);
  GFX_setStyleVec2(dc, VGA4_fillRect);
  GFX_setStyleVec3(dc, VGA4_drawScanList);
  GFX_setStyleVec4(dc, PACK_drawEdgeSpans);
  GFX_setStyleVec5(dc, PACK_drawRegion);
  PACK_installEllipses(dc);  // fillEllipse, the arcs, the wide outlines and getArcCoords
  // The driver's own outline goes in after the shared ellipse routines are installed, so it is the
  // one these rows keep.
  for (int r : {GFX_rowSolid, GFX_rowSolidOp, GFX_rowPattern, GFX_rowPixmap, GFX_rowDither})
    dc->r.style[r].ellipse = VGA4_ellipse;
}
