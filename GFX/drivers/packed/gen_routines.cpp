/*
 * Draws, scans, blits and saves rectangles by calling the slots in a context's d.r.dev table
 * rather than storing pixels itself. Each pass over pixels runs between beginPixel and endPixel,
 * and code that leaves a loop early must still reach endPixel. Lines and scans work on
 * GFX_currentDC, while blits and saved rectangles get their context as an argument.
 * GEN_saveRectSize, GEN_saveRect and GEN_restoreRect share one buffer layout and must change
 * together.
 */
#include "GFX/drivers/packed/gen_routines.h"

#include <algorithm>

#include "GFX/blit.h"
#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/render_defaults.h"
#include "GFX/state.h"

namespace {

GFX_DC& D() { return GFX_currentDC; }

// The pixel routine of lines: the dithered one in the dithered colour mode, except on depths
// that have none, which draw in the pen's colour instead of nothing.
void (*LinePlot())(int, int) {
  const GFX_DC& d = D();
  if (d.colorMode == 1 && !GFX_isNoOp(d.r.dev.ditherPutPixel)) return d.r.dev.ditherPutPixel;
  return d.r.dev.putPixel;
}

// The first byte of pixel x in a row of the context's depth.
intptr_t ByteOf(const GFX_DC& d, int x) {
  // Below 8 bits this is the byte that holds the pixel: x = 5 at 4 bits gives 20 / 8 = 2. From 8
  // bits up the size is rounded to whole bytes, so 15 bits count as 2.
  if (d.bitsPerPixel < 8) return intptr_t(x) * int(d.bitsPerPixel) / 8;
  return intptr_t(x) * int((d.bitsPerPixel + 7) / 8);
}

void TransBlt(bool sourceTest, GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
              int dstY, uint32_t transparent) {
  GFX_DC& d = PACK_fresh(dc);
  const GFX_DC& s = PACK_fresh(src);
  // The slot does the colour test for a whole row, so one loop serves both blits.
  auto row = sourceTest ? d.r.dev.putSrcTransparentScanLine : d.r.dev.putDstTransparentScanLine;
  d.r.dev.beginPixel();
  for (int r = top; r < bottom; ++r) {
    const uint8_t* from = s.surface + intptr_t(r) * s.bytesPerLine + ByteOf(s, left);
    row(&d, dstY + (r - top), dstX, dstX + (right - left), from, transparent);
  }
  d.r.dev.endPixel();
}

// The scans read through the context's pixel bracket, whose slots may map or lock the pixels.
template <bool Right, bool Equal>
int ScanForColor(int x, int y, uint32_t color) {
  const GFX_DC& d = D();
  d.r.dev.beginPixel();
  // The answer when nothing matches: one past the edge the scan runs towards. A hit leaves by
  // break, not return, so that endPixel still runs.
  int found = Right ? d.maxX + 1 : -1;
  for (int i = Right ? std::max(x, 0) : std::min(x, d.maxX); Right ? i <= d.maxX : i >= 0; i += Right ? 1 : -1) {
    if ((d.r.dev.getPixel(i, y) == color) == Equal) {
      found = i;
      break;
    }
  }
  d.r.dev.endPixel();
  return found;
}

int32_t ReadI32(const uint8_t* p) { return int32_t(PACK_load<4>(p)); }

}  // namespace

void GEN_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  const GFX_DC& d = D();
  d.r.dev.beginPixel();
  GFX_lineEngine(x1, y1, x2, y2, LinePlot());
  d.r.dev.endPixel();
}

void GEN_stippleLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2) {
  GFX_DC& d = D();
  // PACK_lineWalk needs x1 <= x2, so the style of a line given right to left also starts at its
  // left end.
  if (x2 < x1) std::swap(x1, x2), std::swap(y1, y2);
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::rounded, false);
  // A stop bit above the 16-bit style: the mask repeats every 16 pixels.
  const uint32_t style = (d.lineStyle & 0xFFFF) | 0x10000;
  // With a count of 3, drawing starts at style bit 3 and the stop bit sits at bit 13: after 13
  // pixels the mask is 1 and is loaded afresh from bit 0.
  uint32_t mask = style >> (d.lineStyleCount & 15);
  // Gaps count as well as drawn pixels, so the next line takes up the style where this one stops.
  d.lineStyleCount += uint32_t(w.count);
  auto put = d.r.dev.putPixel;
  d.r.dev.beginPixel();
  for (int i = 0; i < w.count; ++i, w.step()) {
    if (mask & 1) put(w.x, w.y);
    mask >>= 1;
    if (mask == 1) mask = style;
  }
  d.r.dev.endPixel();
}

// A row outside the context has no pixels: the scans find nothing on it.
int GEN_scanRightForColor(int x, int y, uint32_t color) {
  const GFX_DC& d = D();
  // Tested before the row, so a start beyond the right edge comes back unchanged even on a row
  // outside the context.
  if (x > d.maxX) return x;
  if (y < 0 || y > d.maxY) return d.maxX + 1;
  return ScanForColor<true, true>(x, y, color);
}

int GEN_scanLeftForColor(int x, int y, uint32_t color) {
  const GFX_DC& d = D();
  if (x < 0 || y < 0 || y > d.maxY) return -1;
  return ScanForColor<false, true>(x, y, color);
}

int GEN_scanRightWhileColor(int x, int y, uint32_t color) {
  const GFX_DC& d = D();
  if (x > d.maxX) return x;
  if (y < 0 || y > d.maxY) return d.maxX + 1;
  return ScanForColor<true, false>(x, y, color);
}

int GEN_scanLeftWhileColor(int x, int y, uint32_t color) {
  const GFX_DC& d = D();
  if (x < 0) return x;
  if (y < 0 || y > d.maxY) return -1;
  return ScanForColor<false, false>(x, y, color);
}

void GEN_srcTransBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int,
                     uint32_t transparent) {
  TransBlt(true, dc, src, left, top, right, bottom, dstX, dstY, transparent);
}

void GEN_dstTransBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int,
                     uint32_t transparent) {
  TransBlt(false, dc, src, left, top, right, bottom, dstX, dstY, transparent);
}

uint32_t GEN_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom) {
  const GFX_DC& d = PACK_fresh(dc);
  const int64_t w = int64_t(right) - left, h = int64_t(bottom) - top;
  int64_t bytes;
  // The products are 64-bit. The depths below 8 bits count touched bytes, not pixels: at 4 bits,
  // left 3 and right 7 cover bytes 1 to 3, so 6 / 2 - 3 / 2 + 1 = 3 bytes a row.
  if (d.bitsPerPixel >= 8) bytes = w * h * ((d.bitsPerPixel + 7) / 8);
  else if (d.bitsPerPixel == 4 && d.numPlanes == 1) bytes = ((right - 1) / 2 - left / 2 + 1) * h;
  else bytes = ((right - 1) / 8 - left / 8 + 1) * h * int(d.bitsPerPixel);
  return uint32_t(bytes + GEN_saveHeaderBytes);
}

void GEN_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  GFX_DC& d = PACK_fresh(dc);
  const int rowBytes = GFX_spanBytes(&d, left, right);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  PACK_store<4>(out, uint32_t(left));
  PACK_store<4>(out + 4, uint32_t(top));
  PACK_store<4>(out + 8, uint32_t(right));
  PACK_store<4>(out + 12, uint32_t(bottom));
  PACK_store<2>(out + 16, uint32_t(rowBytes));
  out += GEN_saveHeaderBytes;
  d.r.dev.beginPixel();
  for (int y = top; y < bottom; ++y, out += rowBytes) d.r.dev.getScanLine(&d, y, left, right, out, left, 0);
  d.r.dev.endPixel();
}

void GEN_restoreRect(GFX_DC* dc, const void* buffer) {
  GFX_DC& d = PACK_fresh(dc);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int left = ReadI32(in), top = ReadI32(in + 4), right = ReadI32(in + 8), bottom = ReadI32(in + 12);
  const int rowBytes = int(PACK_load<2>(in + 16));
  // right and bottom are exclusive, so they may equal maxX + 1 and maxY + 1. This and the row-size
  // test come before beginPixel, so a refused buffer leaves the bracket unopened.
  if (left < 0 || top < 0 || right <= left || bottom <= top || right > d.maxX + 1 || bottom > d.maxY + 1) return;
  if (rowBytes != GFX_spanBytes(&d, left, right)) return;
  in += GEN_saveHeaderBytes;
  d.r.dev.beginPixel();
  for (int y = top; y < bottom; ++y, in += rowBytes) d.r.dev.putScanLine(&d, y, left, right, in, left, 0);
  d.r.dev.endPixel();
}
