#include "GFX/blit.h"

#include <algorithm>
#include <climits>

#include "GFX/fixed.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"

namespace {

struct Rect {
  int left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

// A copy's source rectangle and destination point while they are cut, in 64 bits: coordinates
// anywhere in int's range and their differences never overflow.
struct CopyBox {
  int64_t left, top, right, bottom, dstX, dstY;

  CopyBox(const Rect& r, int x, int y) : left(r.left), top(r.top), right(r.right), bottom(r.bottom), dstX(x), dstY(y) {}
  bool empty() const { return right <= left || bottom <= top; }
  // Back to int; false when a coordinate left int's range, where no context has pixels.
  bool Take(Rect& r, int& x, int& y) const {
    for (int64_t v : {left, top, right, bottom, dstX, dstY})
      if (v < INT_MIN || v > INT_MAX) return false;
    r = {int(left), int(top), int(right), int(bottom)};
    x = int(dstX);
    y = int(dstY);
    return true;
  }
};

// Moves a start edge up to the box's edge when it lies before it, and its partner (the same
// edge on the other side of the copy) by as much.
void RaiseEdge(int64_t& edge, int64_t& partner, int64_t boxEdge) {
  if (edge < boxEdge) {
    partner += boxEdge - edge;
    edge = boxEdge;
  }
}

// Cuts the source to the box and moves the destination point with its left and top edges.
void CutSource(CopyBox& c, const GFX_box& box) {
  RaiseEdge(c.left, c.dstX, box.left);
  RaiseEdge(c.top, c.dstY, box.top);
  c.right = std::min<int64_t>(c.right, box.right);
  c.bottom = std::min<int64_t>(c.bottom, box.bottom);
}

// Cuts the destination (dstX, dstY plus the source size) to the box, the source alike.
void CutDestination(CopyBox& c, const GFX_box& box) {
  RaiseEdge(c.dstX, c.left, box.left);
  RaiseEdge(c.dstY, c.top, box.top);
  c.right = std::min(c.right, c.left + (box.right - c.dstX));
  c.bottom = std::min(c.bottom, c.top + (box.bottom - c.dstY));
}

int ColorCount(uint32_t bits) { return bits >= 8 ? 256 : 1 << bits; }

bool SamePalette(const uint32_t* a, const uint32_t* b, int n) {
  if (!a || !b) return true;
  for (int i = 0; i < n; ++i)
    if ((a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF)) return false;
  return true;
}

bool SamePositions(const GFX_pixelFormat* a, const GFX_pixelFormat* b) {
  if (!a || !b) return true;
  return a->redPos == b->redPos && a->greenPos == b->greenPos && a->bluePos == b->bluePos;
}

// Pixels of the same depth that can be copied without translation.
bool DirectCopy(uint32_t bits, const uint32_t* palA, int colorsA, const GFX_pixelFormat* fmtA, const uint32_t* palB,
                int colorsB, const GFX_pixelFormat* fmtB) {
  if (bits <= 8) return !GFX_checkPalettes || SamePalette(palA, palB, std::min(colorsA, colorsB));
  return SamePositions(fmtA, fmtB);
}

void Refuse() { GFX_resultCode = grInvalidDevice; }

// A 4-bit memory context keeps its even pixels in the low four bits, images keep them in the
// high four: its rectangle is read out through its own row copy into an image first, which the
// rectangle then addresses from (0, 0).
struct ImageCopy {
  uint8_t* pixels = nullptr;
  int pitch = 0;
  ~ImageCopy() { GFX_free(pixels); }
  bool read(GFX_DC* s, Rect& r) {
    const int width = r.right - r.left, height = r.bottom - r.top;
    pitch = (width + 1) / 2;
    pixels = static_cast<uint8_t*>(GFX_calloc(size_t(pitch) * size_t(height), 1));
    if (!pixels) {
      GFX_resultCode = grNoMem;
      return false;
    }
    for (int y = 0; y < height; ++y)
      s->r.dev.getScanLine(s, r.top + y, r.left, r.right, pixels + size_t(y) * pitch, 0, 0);
    r = {0, 0, width, height};
    return true;
  }
};

// Sets the current DC's clip rectangle again (copy vectors may have changed the device clip).
void ReapplyCurrentClip() {
  if (GFX_getCurrentDC())
    GFX_setClipRect(GFX_currentDC.clipRect.left, GFX_currentDC.clipRect.top, GFX_currentDC.clipRect.right,
                    GFX_currentDC.clipRect.bottom);
}

void ReapplyClipOf(GFX_DC* dc) {
  if (!GFX_isCurrentDC(dc)) dc->r.dev.setClipRect(dc, dc->clipRect.left, dc->clipRect.top, dc->clipRect.right,
                                                  dc->clipRect.bottom);
}

// The section of a bitmap cut to the bitmap and the DC's clip rectangle; false when empty.
bool ClipSection(const GFX_DC* s, const GFX_bitmap* bm, Rect& src, int& dstX, int& dstY) {
  CopyBox c(src, dstX, dstY);
  CutSource(c, {0, 0, bm->width, bm->height});
  if (s->clipEnabled && !c.empty()) CutDestination(c, s->clipRect);
  return !c.empty() && c.Take(src, dstX, dstY);
}

GFX_fixed Scale(int to, int from) {
  if (to == from) return 0x10000;
  if (to == 2 * from) return 0x20000;
  return GFX_fixDiv(GFX_toFix(to), GFX_toFix(from));
}

// Cuts a stretch's destination columns to the clip box and its source by the scale; the box's
// rows, which the source is not cut to (DispatchStretchRows draws them), into rows. False when
// nothing is left.
bool ClipStretchDestination(Rect& src, Rect& dst, const GFX_box& c, GFX_fixed xs, Rect& rows) {
  if (dst.left < c.left) {
    src.left += int((int64_t(c.left - dst.left) << 16) / xs);
    dst.left = c.left;
  }
  dst.right = std::min(dst.right, c.right);
  rows = {dst.left, std::max(dst.top, c.top), dst.right, std::min(dst.bottom, c.bottom)};
  if (rows.empty()) return false;
  src.right = std::min(src.right, src.left + int((int64_t(dst.right - dst.left) << 16) / xs));
  return !src.empty();
}

// Rows doubled, both directions doubled, or the general scales.
void DispatchStretch(GFX_DC* d, GFX_DC* src, const Rect& r, int x, int y, GFX_fixed xs, GFX_fixed ys,
                     const uint32_t* palette, int identical) {
  if (xs == 0x10000 && ys == 0x20000)
    d->r.dev.stretchBitmap1x2(d, src, r.left, r.top, r.right, r.bottom, x, y, palette, identical);
  else if (xs == 0x20000 && ys == 0x20000)
    d->r.dev.stretchBitmap2x2(d, src, r.left, r.top, r.right, r.bottom, x, y, palette, identical);
  else
    d->r.dev.stretchBitmap(d, src, r.left, r.top, r.right, r.bottom, x, y, xs, ys, palette, identical);
}

// The stretch of r to (x, y) with its destination rows kept within [top, bottom). The drivers
// lay each source row over the rows the scale gives it, whole, from the first: a source cut to
// the rows by the scale lost the last rows of every band a repaint cut (one-pixel rows left
// unpainted across a zooming map). Where the band cuts the picture, each source row it reaches
// is drawn alone, its scale the count of its rows inside the band.
void DispatchStretchRows(GFX_DC* d, GFX_DC* src, const Rect& r, int x, int y, int top, int bottom, GFX_fixed xs,
                         GFX_fixed ys, const uint32_t* palette, int identical) {
  auto rowStart = [&](int i) { return y + int((int64_t(i) * ys + 0x8000) >> 16); };
  const int rows = r.bottom - r.top;
  int i = 0;
  if (top <= y) {
    // The source rows from the first on that end inside the band go in one call.
    while (i < rows && rowStart(i + 1) <= bottom) ++i;
    if (i > 0) DispatchStretch(d, src, {r.left, r.top, r.right, r.top + i}, x, y, xs, ys, palette, identical);
  }
  for (; i < rows; ++i) {
    const int from = std::max(rowStart(i), top), to = std::min(rowStart(i + 1), bottom);
    if (from >= bottom) break;
    if (from < to)
      DispatchStretch(d, src, {r.left, r.top + i, r.right, r.top + i + 1}, x, from, xs, GFX_fixed(to - from) << 16,
                      palette, identical);
  }
}

// The library's one memory-DC shell around a bitmap.
GFX_DC& Shell(const GFX_bitmap* bm) {
  static GFX_DC shell;
  shell = GFX_DC{};
  shell.kind = GFX_dcMemory;
  shell.maxX = bm->width - 1;
  shell.maxY = bm->height - 1;
  shell.bounds = {0, 0, bm->width, bm->height};
  shell.bitsPerPixel = uint32_t(bm->bitsPerPixel);
  shell.bytesPerLine = bm->bytesPerLine;
  shell.surface = bm->surface;
  shell.palette = bm->palette;
  if (bm->pixelFormat) shell.pixelFormat = *bm->pixelFormat;
  return shell;
}

void MonoBitmap(GFX_DC* dc, int x, int y, const GFX_bitmap* bm, uint32_t color) {
  GFX_DC* s = GFX_recordOf(dc);
  const uint32_t mode = s->writeMode, saved = s->colorValue;
  s->colorValue = color;
  s->r.dev.putMonoImage(s, x + s->viewport.left, y + s->viewport.top, bm->bytesPerLine, bm->height, bm->surface);
  s->colorValue = saved;
  s->writeMode = mode;
}

}  // namespace

void GFX_putBitmap(GFX_DC* dc, int x, int y, const GFX_bitmap* bm, int op) {
  GFX_DC* s = GFX_recordOf(dc);
  if (bm->bitsPerPixel != 1) {
    GFX_putBitmapSection(dc, 0, 0, bm->width, bm->height, x, y, bm, op);
    return;
  }
  const uint32_t mode = s->writeMode;
  if (s == &GFX_currentDC) GFX_stubSetWriteMode(uint32_t(op)); else s->writeMode = uint32_t(op);
  s->r.dev.putMonoImage(s, x + s->viewport.left, y + s->viewport.top, bm->bytesPerLine, bm->height, bm->surface);
  if (s == &GFX_currentDC) GFX_stubSetWriteMode(mode); else s->writeMode = mode;
}

void GFX_putBitmapSection(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                          const GFX_bitmap* bm, int op) {
  if (bm->bitsPerPixel == 1) return Refuse();
  GFX_DC* s = GFX_recordOf(dc);
  Rect src = {left, top, right, bottom};
  if (!ClipSection(s, bm, src, dstX, dstY)) return;
  dstX += s->viewport.left;
  dstY += s->viewport.top;
  const int bits = bm->bitsPerPixel;
  if (uint32_t(bits) == s->bitsPerPixel &&
      DirectCopy(uint32_t(bits), bm->palette, ColorCount(uint32_t(bits)), bm->pixelFormat, s->palette,
                 GFX_getPaletteSize(s), &s->pixelFormat))
    s->r.dev.putImage(s, src.left, src.top, src.right, src.bottom, dstX, dstY, op, bm->surface, bm->bytesPerLine);
  else
    s->r.more.translateImage(s, src.left, src.top, src.right, src.bottom, dstX, dstY, op, bm->surface,
                             bm->bytesPerLine, bits, bm->palette, bm->pixelFormat);
}

void GFX_putBitmapTransparentSection(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                                     const GFX_bitmap* bm, uint32_t transparent, int kind) {
  GFX_DC* s = GFX_recordOf(dc);
  if (bm->bitsPerPixel < 8 || uint32_t(bm->bitsPerPixel) != s->bitsPerPixel) return Refuse();
  Rect src = {left, top, right, bottom};
  if (!ClipSection(s, bm, src, dstX, dstY)) return;
  auto blt = kind == 0 ? s->r.more.srcTransBlt : s->r.more.dstTransBlt;
  blt(s, &Shell(bm), src.left, src.top, src.right, src.bottom, dstX + s->viewport.left, dstY + s->viewport.top, 0,
      transparent);
}

void GFX_stretchBitmapDC(GFX_DC* dc, int left, int top, int right, int bottom, const GFX_bitmap* bm) {
  if (bm->bitsPerPixel < 8) return Refuse();
  GFX_DC* s = GFX_recordOf(dc);
  if (bm->width <= 0 || bm->height <= 0 || right <= left || bottom <= top) return;
  const GFX_fixed xs = Scale(right - left, bm->width), ys = Scale(bottom - top, bm->height);
  if (xs == 0x10000 && ys == 0x10000) return GFX_putBitmap(dc, left, top, bm, 0);
  Rect src = {0, 0, bm->width, bm->height};
  Rect dst = {left, top, right, bottom};
  Rect rows = dst;
  if (s->clipEnabled && !ClipStretchDestination(src, dst, s->clipRect, xs, rows)) return;
  const int identical =
      bm->bitsPerPixel == 8 && s->bitsPerPixel == 8 && GFX_checkPalettes && bm->palette
          ? SamePalette(bm->palette, s->palette, 256)
          : 1;
  DispatchStretchRows(s, &Shell(bm), src, dst.left + s->viewport.left, dst.top + s->viewport.top,
                      rows.top + s->viewport.top, rows.bottom + s->viewport.top, xs, ys, bm->palette, identical);
}

void GFX_stretchBitmap(GFX_DC* dc, int left, int top, int right, int bottom, const GFX_bitmap* bm) {
  GFX_stretchBitmapDC(dc, left, top, right, bottom, bm);
}

void GFX_bitBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op) {
  GFX_DC* S = GFX_recordOf(src);
  GFX_DC* D = GFX_recordOf(dst);
  if (S->bitsPerPixel == 1) return Refuse();
  CopyBox c({left, top, right, bottom}, dstX, dstY);
  if (S->clipEnabled) CutSource(c, S->clipRect);
  if (c.empty()) return;
  if (D->clipEnabled) CutDestination(c, D->clipRect);
  if (c.empty()) return;
  c.left += S->viewport.left, c.right += S->viewport.left;
  c.top += S->viewport.top, c.bottom += S->viewport.top;
  c.dstX += D->viewport.left;
  c.dstY += D->viewport.top;
  Rect r;
  if (!c.Take(r, dstX, dstY)) return;

  if (src == dst) {
    ReapplyClipOf(dst);
    D->r.more.bitBltDC(D, r.left, r.top, r.right, r.bottom, dstX, dstY, op, dstX <= r.left ? 1 : 0,
                       dstY <= r.top ? 1 : 0);
    ReapplyCurrentClip();
    return;
  }
  if (S->kind == GFX_dcOffscreen && GFX_isDisplayDC(D)) {
    S->r.more.bitBltOffscreen(D, S, r.left, r.top, r.right, r.bottom, dstX, dstY, op, 0);
    ReapplyCurrentClip();
    return;
  }
  const bool sameDepth = S->bitsPerPixel == D->bitsPerPixel;
  const bool direct = sameDepth && DirectCopy(S->bitsPerPixel, S->palette, GFX_getPaletteSize(S), &S->pixelFormat,
                                              D->palette, GFX_getPaletteSize(D), &D->pixelFormat);
  const uint8_t* pixels = S->surface;
  int pitch = S->bytesPerLine;
  ImageCopy copy;
  if (S->kind != GFX_dcMemory) {
    if (D->kind != GFX_dcMemory) return Refuse();
    if (direct) {
      S->r.dev.getImage(S, r.left, r.top, r.right, r.bottom, dstX, dstY, op, D->surface, D->bytesPerLine);
      return;
    }
  } else if (S->bitsPerPixel == 4 && S->numPlanes == 1) {
    if (!copy.read(S, r)) return;
    pixels = copy.pixels;
    pitch = copy.pitch;
  }
  if (S->kind == GFX_dcMemory && direct) {
    D->r.dev.putImage(D, r.left, r.top, r.right, r.bottom, dstX, dstY, op, pixels, pitch);
    return;
  }
  D->r.more.translateImage(D, r.left, r.top, r.right, r.bottom, dstX, dstY, op, pixels, pitch,
                           int(S->bitsPerPixel), S->palette, &S->pixelFormat);
}

void GFX_stretchBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstLeft, int dstTop,
                    int dstRight, int dstBottom) {
  GFX_DC* S = GFX_recordOf(src);
  GFX_DC* D = GFX_recordOf(dst);
  if (src == dst || S->bitsPerPixel < 8) return Refuse();
  if (right <= left || bottom <= top || dstRight <= dstLeft || dstBottom <= dstTop) return;
  const GFX_fixed xs = Scale(dstRight - dstLeft, right - left), ys = Scale(dstBottom - dstTop, bottom - top);
  if (xs == 0x10000 && ys == 0x10000) return GFX_bitBlt(dst, src, left, top, right, bottom, dstLeft, dstTop, 0);
  Rect r = {left, top, right, bottom};
  Rect d = {dstLeft, dstTop, dstRight, dstBottom};
  if (S->clipEnabled) {
    const GFX_box& c = S->clipRect;
    if (r.left < c.left) {
      d.left += int((int64_t(c.left - r.left) * xs) >> 16);
      r.left = c.left;
    }
    if (r.top < c.top) {
      d.top += int((int64_t(c.top - r.top) * ys) >> 16);
      r.top = c.top;
    }
    r.right = std::min(r.right, c.right);
    r.bottom = std::min(r.bottom, c.bottom);
    if (r.empty()) return;
  }
  Rect rows = d;
  if (D->clipEnabled && !ClipStretchDestination(r, d, D->clipRect, xs, rows)) return;
  const int identical = S->bitsPerPixel == 8 && D->bitsPerPixel == 8 && GFX_checkPalettes
                            ? SamePalette(S->palette, D->palette, std::min(GFX_getPaletteSize(S), GFX_getPaletteSize(D)))
                            : 1;
  r = {r.left + S->viewport.left, r.top + S->viewport.top, r.right + S->viewport.left, r.bottom + S->viewport.top};
  DispatchStretchRows(D, S, r, d.left + D->viewport.left, d.top + D->viewport.top, rows.top + D->viewport.top,
                      rows.bottom + D->viewport.top, xs, ys, S->palette, identical);
}

void GFX_bitBltLinearOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                               int dstY) {
  GFX_DC* S = GFX_recordOf(src);
  GFX_DC* D = GFX_recordOf(dst);
  if (S->kind != GFX_dcLinearOffscreen || !GFX_isDisplayDC(D)) return Refuse();
  ReapplyClipOf(dst);
  D->r.more.bitBltLin(D, S, left, top, right, bottom, dstX + D->viewport.left, dstY + D->viewport.top, 0, 0);
}

void GFX_transBltLinearOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                                 int dstY, uint32_t transparent, int destinationTest) {
  GFX_DC* S = GFX_recordOf(src);
  GFX_DC* D = GFX_recordOf(dst);
  if (S->kind != GFX_dcLinearOffscreen || !GFX_isDisplayDC(D)) return Refuse();
  ReapplyClipOf(dst);
  auto blt = destinationTest ? D->r.more.transBltLin2 : D->r.more.transBltLin1;
  blt(D, S, left, top, right, bottom, dstX + D->viewport.left, dstY + D->viewport.top, 0, transparent);
}

void GFX_getDivot(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  GFX_DC* s = GFX_recordOf(dc);
  if (s->clipEnabled) {
    left = std::max(left, s->clipRect.left);
    top = std::max(top, s->clipRect.top);
    right = std::min(right, s->clipRect.right);
    bottom = std::min(bottom, s->clipRect.bottom);
  }
  // Whatever the clip setting, the drivers read only the context's own pixels.
  const int64_t devLeft = std::max<int64_t>(int64_t(left) + s->viewport.left, 0);
  const int64_t devTop = std::max<int64_t>(int64_t(top) + s->viewport.top, 0);
  const int64_t devRight = std::min<int64_t>(int64_t(right) + s->viewport.left, int64_t(s->maxX) + 1);
  const int64_t devBottom = std::min<int64_t>(int64_t(bottom) + s->viewport.top, int64_t(s->maxY) + 1);
  if (devRight <= devLeft || devBottom <= devTop) return;
  s->r.dev.saveRect(s, int(devLeft), int(devTop), int(devRight), int(devBottom), buffer);
}

void GFX_putDivot(GFX_DC* dc, const void* buffer) {
  GFX_DC* s = GFX_recordOf(dc);
  s->r.dev.restoreRect(s, buffer);
}

uint32_t GFX_divotSize(GFX_DC* dc, int left, int top, int right, int bottom) {
  GFX_DC* s = GFX_recordOf(dc);
  return s->r.dev.saveRectSize(s, left + s->viewport.left, top + s->viewport.top, right + s->viewport.left,
                               bottom + s->viewport.top);
}

void GFX_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerLine, int height, const uint8_t* image) {
  GFX_DC* s = GFX_recordOf(dc);
  s->r.dev.putMonoImage(s, x + s->viewport.left, y + s->viewport.top, bytesPerLine, height, image);
}

void GFX_putMonoBitmapColor(GFX_DC* dc, int x, int y, const GFX_bitmap* bm, uint32_t color) {
  MonoBitmap(dc, x, y, bm, color);
}

void GFX_putMonoBitmapZero(GFX_DC* dc, int x, int y, const GFX_bitmap* bm) { MonoBitmap(dc, x, y, bm, 0); }

int GFX_spanBytes(GFX_DC* dc, int x1, int x2) {
  const GFX_DC* s = GFX_recordOf(dc);
  if (x2 <= x1) return 0;
  if (s->bitsPerPixel == 1) return ((x2 - 1) >> 3) - (x1 >> 3) + 1;
  if (s->bitsPerPixel == 4) {
    if (s->numPlanes == 4) return 4 * (((x2 - 1) >> 3) - (x1 >> 3) + 1) + 4;
    return ((x2 - 1) >> 1) - (x1 >> 1) + 1;
  }
  return (x2 - x1) * int((s->bitsPerPixel + 7) / 8);
}
