/*
 * Supplies the routines a drawing context falls back on when a driver has none of its own. Vector
 * tables are first filled with no-ops and then with default setters, which store state in the
 * current context. Changes of write mode or pen style also copy the matching style row into the
 * active vectors. Image transfers and patterned lines are built from the driver's scan-line and
 * pixel slots. The rest describes a surface as a DIB, creates its window DC on demand and updates
 * that DC's colour table.
 */
#include "GFX/render_defaults.h"

#include <algorithm>
#include <cstring>

#include "GFX/init.h"
#include "GFX/memory.h"
#include "platform/pcvideo/dib.h"

GFX_renderVector GFX_savedVector = {};
int32_t GFX_reradoAccessNest = -1;

void GFX_drvNoOp() {}
int GFX_drvReturnZero() { return 0; }

namespace {

// Each slot receives a no-op of its own function type, so a call through a slot the driver leaves
// unset does nothing.
#define GFX_RESET_SLOT(name, result, args) g.name = &GFX_noOpOf<decltype(g.name)>::fn;
void Reset(GFX_deviceVecs& g) { GFX_DEVICE_SLOTS(GFX_RESET_SLOT) }
void Reset(GFX_styleVecs& g) { GFX_STYLE_SLOTS(GFX_RESET_SLOT) }
void Reset(GFX_furtherVecs& g) { GFX_FURTHER_SLOTS(GFX_RESET_SLOT) }
void Reset(GFX_zVecs& g) { GFX_Z_SLOTS(GFX_RESET_SLOT) }
#undef GFX_RESET_SLOT

// The shift is done unsigned because coordinates may be negative.
int32_t ToFixed(int32_t v) { return int32_t(uint32_t(v) << 16); }

GFX_box ToFixed(const GFX_box& r) {
  return {ToFixed(r.left), ToFixed(r.top), ToFixed(r.right), ToFixed(r.bottom)};
}

// The offset of the byte that holds pixel x in a row of the context's depth (at 1 and 4 bits
// the pixel's place inside that byte is x's, which the row routines take as their buffer x).
intptr_t ByteOfPixel(const GFX_DC* dc, int x) {
  // Below 8 bits several pixels share a byte: at 4 bits, pixel 5 starts at 20 / 8, byte 2. Deeper
  // formats round up to whole bytes, so 15 bits count as 2.
  if (dc->bitsPerPixel < 8) return intptr_t(x) * int(dc->bitsPerPixel) / 8;
  return intptr_t(x) * int((dc->bitsPerPixel + 7) / 8);
}

}  // namespace

// The active vectors are not touched here; they change when GFX_selectStyleVecs next copies a row.
void GFX_drvResetVectors(GFX_DC* dc) {
  Reset(dc->r.dev);
  for (GFX_styleVecs& row : dc->r.style) Reset(row);
  Reset(dc->r.more);
  Reset(dc->r.z16);
  Reset(dc->r.z32);
}

#define GFX_STYLE_SETTER(k, slot)                                          \
  void GFX_setStyleVec##k(GFX_DC* dc, decltype(GFX_styleVecs::slot) routine) { \
    for (GFX_styleVecs& row : dc->r.style) row.slot = routine;              \
  }
// Each setter writes its routine into all style rows. The active copy still has the former routine
// until a row is selected again.
GFX_STYLE_SETTER(0, line)
GFX_STYLE_SETTER(1, scanLine)
GFX_STYLE_SETTER(2, fillRect)
GFX_STYLE_SETTER(3, drawScanList)
GFX_STYLE_SETTER(4, drawEdgeSpans)
GFX_STYLE_SETTER(5, drawRegion)
GFX_STYLE_SETTER(6, ellipse)
GFX_STYLE_SETTER(7, fillEllipse)
GFX_STYLE_SETTER(8, ellipseArc)
GFX_STYLE_SETTER(9, fillEllipseArc)
#undef GFX_STYLE_SETTER

void GFX_selectStyleVecs() {
  GFX_DC& s = GFX_currentDC;
  int row;
  bool wide = s.penWidthM1 != 0 || s.penHeightM1 != 0;
  // Dithering is tested first and overrides pen style, write mode and pen size.
  if (s.colorMode == 1) {
    row = GFX_rowDither;
  } else if (s.penStyle == 0) {
    row = s.writeMode == 0 ? GFX_rowSolid : GFX_rowSolidOp;
    if (wide) row += GFX_rowWideSolid;
  } else if (s.penStyle == 1 || s.penStyle == 2) {
    row = wide ? GFX_rowWidePattern : GFX_rowPattern;
  } else if (s.penStyle == 3) {
    row = wide ? GFX_rowWidePixmap : GFX_rowPixmap;
  } else {
    // An unknown pen style keeps the vectors selected before.
    return;
  }
  // The row is copied, not referenced, so later edits to the style table need another selection.
  s.r.active = s.r.style[row];
}

// Keeps the requested colour and the value used for drawing equal. GFX_drvPatternScanLine later
// alters colorValue alone and restores it.
uint32_t GFX_drvSetColor(uint32_t color) {
  GFX_currentDC.color = color;
  GFX_currentDC.colorValue = color;
  return color;
}

uint32_t GFX_drvSetBackColor(uint32_t color) {
  GFX_currentDC.backColor = color;
  GFX_currentDC.backColorValue = color;
  return color;
}

void GFX_drvSetWriteMode(uint32_t mode) {
  GFX_currentDC.writeMode = mode;
  GFX_selectStyleVecs();
}

void GFX_drvSetPenStyle(uint32_t style) {
  GFX_currentDC.penStyle = style;
  GFX_selectStyleVecs();
}

void GFX_drvSetLineStyle(uint32_t stipple) { GFX_currentDC.lineStyle = stipple & 0xFFFF; }

void GFX_drvSetLineStyleCount(uint32_t count) { GFX_currentDC.lineStyleCount = count; }

void GFX_drvSetPenBitmapPattern(const uint8_t* pattern) {
  // A null pattern leaves the old one in place, and memmove allows the source to be the context's
  // own array.
  if (pattern) std::memmove(GFX_currentDC.penPattern, pattern, sizeof GFX_currentDC.penPattern);
}

void GFX_drvSetPenPixmapPattern(const uint32_t* pixmap) {
  if (pixmap) std::memmove(GFX_currentDC.penPixmap, pixmap, sizeof GFX_currentDC.penPixmap);
}

void GFX_installDefaultSetters(GFX_DC* dc) {
  GFX_deviceVecs& v = dc->r.dev;
  v.setColor = GFX_drvSetColor;
  v.setBackColor = GFX_drvSetBackColor;
  v.setClipRect = GFX_drvSetClipRect;
  v.setWriteMode = GFX_drvSetWriteMode;
  v.setPenStyle = GFX_drvSetPenStyle;
  v.setLineStyle = GFX_drvSetLineStyle;
  v.setLineStyleCount = GFX_drvSetLineStyleCount;
  v.setPenBitmapPattern = GFX_drvSetPenBitmapPattern;
  v.setPenPixmapPattern = GFX_drvSetPenPixmapPattern;
}

// Moves the rectangle to device coordinates, limits it to the bounds and moves it back. With
// viewport left 10 and bounds 0..80, a request for 0..100 gives 10..80 on the device and 0..70 in
// the viewport. All four forms must be updated together, because other code reads the one that
// suits it.
void GFX_drvSetClipRect(GFX_DC* dc, int left, int top, int right, int bottom) {
  const int ox = dc->viewport.left, oy = dc->viewport.top;
  GFX_box dev = {std::max(left + ox, dc->bounds.left), std::max(top + oy, dc->bounds.top),
                  std::min(right + ox, dc->bounds.right), std::min(bottom + oy, dc->bounds.bottom)};
  dc->clipRectDev = dev;
  dc->clipRectDevFX = ToFixed(dev);
  dc->clipRect = {dev.left - ox, dev.top - oy, dev.right - ox, dev.bottom - oy};
  dc->clipRectFX = ToFixed(dc->clipRect);
}

void GFX_drvGetImageByLines(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                            int op, void* dst, int dstPitch) {
  dc->r.dev.beginPixel();
  // The pointer already includes dstX in whole bytes. The scan-line routine gets dstX as well, to
  // find the pixel inside a shared byte at 1 or 4 bits.
  uint8_t* row = static_cast<uint8_t*>(dst) + intptr_t(dstY) * dstPitch + ByteOfPixel(dc, dstX);
  for (int y = top; y < bottom; ++y, row += dstPitch)
    dc->r.dev.getScanLine(dc, y, left, right, row, dstX, op);
  dc->r.dev.endPixel();
}

void GFX_drvPutImageByLines(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                            int op, const void* src, int srcPitch) {
  dc->r.dev.beginPixel();
  // Here the source is positioned by left and top, while dstX and dstY select the place in the
  // context.
  const uint8_t* row =
      static_cast<const uint8_t*>(src) + intptr_t(top) * srcPitch + ByteOfPixel(dc, left);
  for (int y = dstY; y < dstY + (bottom - top); ++y, row += srcPitch)
    dc->r.dev.putScanLine(dc, y, dstX, dstX + right - left, row, left, op);
  dc->r.dev.endPixel();
}

void GFX_drvPatternScanLine(int y, int x1, int x2) {
  GFX_DC& s = GFX_currentDC;
  if (x1 > x2) std::swap(x1, x2);
  if (x1 == x2) return;
  // putPixel takes no colour argument, so the loop passes it through colorValue, and the caller's
  // value is put back at the end.
  const uint32_t saved = s.colorValue;
  const uint8_t bits = s.penPattern[y & 7];
  s.r.dev.beginPixel();
  for (int x = x1; x < x2; ++x) {
    // The highest bit is the leftmost pixel. Masking with 7 repeats the pattern every eight
    // pixels, also for negative coordinates.
    bool set = (bits & (0x80 >> (x & 7))) != 0;
    switch (s.penStyle) {
      case 1:
        s.colorValue = set ? saved : s.backColorValue;
        break;
      case 2:
        // Style 2 is transparent: clear bits skip the pixel, whereas style 1 paints them in the
        // background colour.
        if (!set) continue;
        s.colorValue = saved;
        break;
      case 3:
        // The pixmap is 8 by 8 in row order: x 10, y 3 reads entry 3 * 8 + 2 = 26.
        s.colorValue = s.penPixmap[(y & 7) * 8 + (x & 7)];
        break;
      default:
        s.colorValue = saved;
        break;
    }
    s.r.dev.putPixel(x, y);
  }
  s.r.dev.endPixel();
  s.colorValue = saved;
}

// Copies through memory in strips of as many lines as the scratch buffer holds less 16 bytes. If a
// needed private buffer cannot be allocated, nothing is copied.
void GFX_drvCopyImageInStrips(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                              int topDown, int bytesPerLine, int op, GFX_stripGetProc get,
                              GFX_stripPutProc put) {
  if (bottom <= top || bytesPerLine <= 0) return;
  int lines = GFX_scratchSize > 16 ? int((GFX_scratchSize - 16) / uint32_t(bytesPerLine)) : 0;
  uint8_t* buffer = GFX_scratchBuf;
  uint8_t* own = nullptr;
  if (lines < 1 || !buffer) {
    // A line wider than the scratch buffer goes through a buffer of its own, one line a strip.
    own = static_cast<uint8_t*>(GFX_malloc(size_t(bytesPerLine)));
    if (!own) return;
    buffer = own;
    lines = 1;
  }
  // The strip order matters when source and destination overlap on one surface: a downward move
  // must start at the bottom, or it would overwrite lines not yet read.
  if (topDown) {
    for (int y = top; y < bottom; y += lines) {
      int end = std::min(bottom, y + lines);
      get(dc, left, y, right, end, buffer);
      put(dc, dstX, dstY + (y - top), buffer, op);
    }
  } else {
    for (int end = bottom; end > top; end -= lines) {
      int y = std::max(top, end - lines);
      get(dc, left, y, right, end, buffer);
      put(dc, dstX, dstY + (y - top), buffer, op);
    }
  }
  GFX_free(own);
}

void* GFX_drvGetWinDC(GFX_DC* dc) { return dc->winDC; }
void* GFX_drvNoWinDC(GFX_DC*) { return nullptr; }
uint32_t* GFX_drvNoPalette(GFX_DC*) { return nullptr; }

void GFX_describeDIB(const GFX_DC* dc, pcvideo::BitmapInfo* info) {
  *info = pcvideo::BitmapInfo{};
  pcvideo::BitmapInfoHeader& h = info->header;
  h.biWidth = dc->maxX + 1;
  // A negative height marks a DIB whose first row in memory is the top line.
  h.biHeight = -(dc->maxY + 1);
  h.biPlanes = 1;
  // A DIB has no depth of 15. As 16 bits with BI_RGB it means 5-5-5, so that case needs no masks,
  // while true 16-bit surfaces set 5-6-5 masks below.
  h.biBitCount = uint16_t(dc->bitsPerPixel == 15 ? 16 : dc->bitsPerPixel);
  h.biSizeImage = uint32_t(dc->bytesPerLine) * uint32_t(dc->maxY + 1);
  h.biCompression = pcvideo::BI_RGB;
  auto fields = [&](uint32_t r, uint32_t g, uint32_t b) {
    h.biCompression = pcvideo::BI_BITFIELDS;
    info->colors[0] = r;
    info->colors[1] = g;
    info->colors[2] = b;
  };
  const uint32_t* cs = dc->channelSizes;  // red size, red position, ..., reserved size
  switch (dc->bitsPerPixel) {
    case 8:
      if (dc->palette) std::memcpy(info->colors, dc->palette, sizeof info->colors);
      break;
    case 16:
      fields(0xF800, 0x07E0, 0x001F);
      break;
    case 24:
    case 32:
      // Without a reserved channel, a 32-bit pixel has its colours in the upper three bytes, and
      // the red position tells the two orders apart. Otherwise, red at bit 0 needs masks, and blue
      // at the bottom is already the BI_RGB order.
      if (dc->bitsPerPixel == 32 && cs[6] == 0) {
        if (cs[1] == 8)
          fields(0xFF00, 0xFF0000, 0xFF000000);
        else
          fields(0xFF000000, 0xFF0000, 0xFF00);
      } else if (cs[1] == 0) {
        fields(0xFF, 0xFF00, 0xFF0000);
      }
      break;
    default:
      break;
  }
}

void* GFX_drvGetDIBDC(GFX_DC* dc) {
  // The DC is created on the first request and cached, so later calls return the same one. Without
  // a surface the result stays null.
  if (!dc->winDC && dc->surface) {
    // The DIB engine's display driver takes the description followed by the surface address.
    uint8_t init[sizeof(pcvideo::BitmapInfo) + sizeof(void*)];
    pcvideo::BitmapInfo info;
    GFX_describeDIB(dc, &info);
    std::memcpy(init, &info, sizeof info);
    // The address itself is appended, not the pixels, so the DC draws into the context's own
    // memory.
    std::memcpy(init + sizeof info, &dc->surface, sizeof(void*));
    dc->winDC = pcvideo::CreateDCA("GFXDIB", nullptr, nullptr, init);
  }
  return dc->winDC;
}

void* GFX_drvGetHardwareWinDC(GFX_DC* dc) { return GFX_drvGetDIBDC(dc); }

void GFX_drvDeleteHDC(GFX_DC* dc) {
  if (dc->winDC) pcvideo::DeleteDC(dc->winDC);
  // Clearing the handle prevents a second deletion and lets GFX_drvGetDIBDC create a new DC.
  dc->winDC = nullptr;
}

void GFX_drvRealizePalette8(GFX_DC* dc, const uint32_t* palette, int start, int count, int) {
  if (!palette || start < 0 || start > 255 || count <= 0) return;
  // Keeps the range inside the table: start 250 with count 20 is cut to 6.
  count = std::min(count, 256 - start);
  uint32_t copy[256];
  // All 256 entries are read whatever the range, so palette must point to a full table. The copy
  // lets the end colours be replaced without altering the caller's palette.
  std::memcpy(copy, palette, sizeof copy);
  if (dc->kind == GFX_dcWindowed && pcvideo::Desktop().bitsPerPixel <= 8) {
    // The simulated desktop has no static system colours to keep: fix black and white ends.
    copy[0] = 0x000000;
    copy[255] = 0xFFFFFF;
  }
  if (dc->winDC) pcvideo::SetDIBColorTable(dc->winDC, unsigned(start), unsigned(count), copy + start);
}

// These forwarders look up the current context's slot at call time, so they follow a change of
// context or driver. They must not be installed in the slot they call, as they would then call
// themselves endlessly.
void GFX_stubSetWriteMode(uint32_t mode) { GFX_currentDC.r.dev.setWriteMode(mode); }
void GFX_stubSetPenStyle(uint32_t style) { GFX_currentDC.r.dev.setPenStyle(style); }
void GFX_stubSetLineStyle(uint32_t stipple) { GFX_currentDC.r.dev.setLineStyle(stipple); }
void GFX_stubSetLineStyleCount(uint32_t count) { GFX_currentDC.r.dev.setLineStyleCount(count); }
void GFX_stubSetPenBitmapPattern(const uint8_t* pattern) { GFX_currentDC.r.dev.setPenBitmapPattern(pattern); }
void GFX_stubSetPenPixmapPattern(const uint32_t* pixmap) { GFX_currentDC.r.dev.setPenPixmapPattern(pixmap); }
int GFX_stubZBegin(GFX_DC* dc, int zBits) { return dc->r.more.zBegin(dc, zBits); }
