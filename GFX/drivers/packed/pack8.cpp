/*
 * Draws, copies and scans pixels of one byte each by working straight on the surface. Lines and
 * fills take colour, write mode and pattern from GFX_currentDC, the scans search its rows for a
 * colour they are given, and the copies get their contexts as arguments. Solid spans end in
 * FillSpan, which takes a width, so the right end is exclusive and empty widths draw nothing.
 * Doubling hands foreign formats to a shared routine, except 24-bit sources with red high, which
 * are dithered onto the colour cube here.
 */
#include "GFX/drivers/packed/pack8.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/memory.h"
#include "GFX/render_defaults.h"

namespace {

enum : uint32_t { kReplace = 0, kAnd = 1, kOr = 2, kXor = 3 };

// Modes other than replace, OR and XOR act as AND.
uint32_t ModeOf(uint32_t writeMode) { return writeMode == kReplace || writeMode == kOr || writeMode == kXor ? writeMode : kAnd; }

// Of 0xF0 on the surface and 0x3C as value, replace leaves 0x3C, AND 0x30, OR 0xFC and XOR 0xCC.
inline void Combine(uint8_t* p, uint8_t value, uint32_t mode) {
  switch (mode) {
    case kReplace: *p = value; break;
    case kXor: *p ^= value; break;
    case kOr: *p |= value; break;
    default: *p &= value; break;
  }
}

// Fills n bytes by the write mode; each mode has its own loop.
void FillSpan(uint8_t* p, int n, uint8_t value, uint32_t mode) {
  // Must come first: a negative n turned into size_t would give memset a huge length.
  // PACK8_fillRect relies on it for reversed rectangles.
  if (n <= 0) return;
  switch (mode) {
    case kReplace: std::memset(p, value, size_t(n)); break;
    case kXor: for (int i = 0; i < n; ++i) p[i] ^= value; break;
    case kOr: for (int i = 0; i < n; ++i) p[i] |= value; break;
    default: for (int i = 0; i < n; ++i) p[i] &= value; break;
  }
}

void CombineRow(uint8_t* dst, const uint8_t* src, int n, int op) {
  if (n > 0) PACK_combineBytes(dst, src, size_t(n), op);
}

void CopyIntoSurface(const GFX_DC& d, uint8_t* dst, const void* src, int n) {
  if (n > 0) PACK_copyIntoSurface(d, dst, src, size_t(n));
}

uint8_t Low(uint32_t v) { return uint8_t(v & 0xFF); }

}  // namespace

uint8_t* PACK8_pixelAddressDC(const GFX_DC* dc, int x, int y) { return PACK_pixelAt<1>(*dc, x, y); }
uint8_t* PACK8_pixelAddress(int x, int y) { return PACK_pixelAt<1>(GFX_currentDC, x, y); }

uint32_t PACK8_getPixel(int x, int y) { return *PACK8_pixelAddress(x, y); }

void PACK8_putPixel(int x, int y) {
  Combine(PACK8_pixelAddress(x, y), Low(GFX_currentDC.colorValue), ModeOf(GFX_currentDC.writeMode));
}

// op combines the surface pixels into what the buffer holds. The unnamed parameter is not used:
// pixel x1 lands in the buffer's first byte.
void PACK8_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int, int op) {
  const GFX_DC& d = PACK_fresh(dc);
  CombineRow(static_cast<uint8_t*>(buffer), PACK_pixelAt<1>(d, x1, y), x2 - x1, op);
}

void PACK8_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int, int op) {
  const GFX_DC& d = PACK_fresh(dc);
  if (op == 0) CopyIntoSurface(d, PACK_pixelAt<1>(d, x1, y), buffer, x2 - x1);
  else CombineRow(PACK_pixelAt<1>(d, x1, y), static_cast<const uint8_t*>(buffer), x2 - x1, op);
}

void PACK8_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const GFX_DC& d = GFX_currentDC;
  const uint8_t color = Low(d.colorValue);
  const uint32_t mode = ModeOf(d.writeMode);
  const int pitch = d.bytesPerLine;
  // Vertical lines take either order of y and draw both ends: 2.0 to 5.0 gives 3 + 1 = 4 pixels.
  // Other lines need x1 < x2 from the caller.
  if (x1 == x2) {
    const int a = GFX_fixRound(y1), b = GFX_fixRound(y2);
    uint8_t* p = PACK_pixelAt<1>(d, GFX_fixRound(x1), std::min(a, b));
    for (int n = std::abs(b - a) + 1; n > 0; --n, p += pitch) Combine(p, color, mode);
    return;
  }
  // Ties step the minor axis except in replace mode. From (0, 0) to (2, 1) the first decision is 2
  // - 2 = 0: replace draws (0, 0), (1, 0), (2, 1), the other modes (0, 0), (1, 1), (2, 1).
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::truncated, mode != kReplace);
  for (int i = 0; i < w.count; ++i, w.step()) Combine(PACK_pixelAt<1>(d, w.x, w.y), color, mode);
}

// The right end is left out: 10 to 14 fills 10 to 13, and equal ends fill nothing. The write mode
// is ignored, unlike in PACK8_scanLineOp.
void PACK8_scanLine(int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  FillSpan(PACK8_pixelAddress(x1, y), x2 - x1, Low(GFX_currentDC.colorValue), kReplace);
}

void PACK8_scanLineOp(int y, int x1, int x2) {
  if (x1 > x2) std::swap(x1, x2);
  FillSpan(PACK8_pixelAddress(x1, y), x2 - x1, Low(GFX_currentDC.colorValue), ModeOf(GFX_currentDC.writeMode));
}

void PACK8_scanLinePattern(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  if (x1 > x2) std::swap(x1, x2);
  const uint8_t bits = d.penPattern[y & 7];
  const uint8_t fore = Low(d.colorValue), back = Low(d.backColorValue);
  const uint32_t mode = ModeOf(d.writeMode);
  // With pen style 2 the 0 bits leave the surface alone instead of drawing the background colour.
  const bool transparent = d.penStyle == 2;
  uint8_t* p = PACK8_pixelAddress(x1, y);
  for (int x = x1; x < x2; ++x, ++p) {
    // Anchored to the device: pixel x uses bit 7 - (x mod 8) of the row's pattern byte.
    if (bits & (0x80 >> (x & 7))) Combine(p, fore, mode);
    else if (!transparent) Combine(p, back, mode);
  }
}

void PACK8_fillRect(int x1, int y1, int x2, int y2) {
  const uint8_t color = Low(GFX_currentDC.colorValue);
  for (int y = y1; y < y2; ++y) FillSpan(PACK8_pixelAddress(x1, y), x2 - x1, color, kReplace);
}

// list holds count pairs, one per row downwards. From y = 20, the pairs (4, 9), (7, 7), (12, 10)
// fill 4 to 8 on row 20, nothing on 21 and 10 to 11 on 22.
void PACK8_drawScanList(int y, int count, const uint16_t* list) {
  const uint8_t color = Low(GFX_currentDC.colorValue);
  for (int i = 0; i < count; ++i, ++y) {
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    FillSpan(PACK8_pixelAddress(a, y), b - a, color, kReplace);
  }
}

// The edges live in the context and move on with each row, so a later call continues below this
// one. rasterLines is read but not counted down. The swap touches local copies only, so edges that
// cross keep their own slopes.
void PACK8_drawEdgeSpans() {
  GFX_DC& d = GFX_currentDC;
  const uint8_t color = Low(d.colorValue);
  for (int n = d.rasterLines; n > 0; --n) {
    int a = GFX_fixRound(d.rasterXA), b = GFX_fixRound(d.rasterXB);
    if (a > b) std::swap(a, b);
    FillSpan(PACK_pixelAt<1>(d, a, d.rasterY), b - a, color, kReplace);
    d.rasterXA += d.rasterDxA;
    d.rasterXB += d.rasterDxB;
    ++d.rasterY;
  }
}

void PACK8_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  PACK_monoImage<1>(dc, x, y, bytesPerRow, rows, bits);
}

void PACK8_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                    const void* src, int srcPitch) {
  if (op != 0) {
    GFX_drvPutImageByLines(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    return;
  }
  const GFX_DC& d = PACK_fresh(dc);
  const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(top) * srcPitch + left;
  for (int y = dstY; y < dstY + (bottom - top); ++y, from += srcPitch)
    CopyIntoSurface(d, PACK_pixelAt<1>(d, dstX, y), from, right - left);
}

void PACK8_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  PACK_saveRectOf<1>(dc, left, top, right, bottom, buffer);
}

void PACK8_restoreRect(GFX_DC* dc, const void* buffer) { PACK_restoreRectOf<1>(dc, buffer); }

// Writes src[i] counts[i] times and returns the end: 5 9 with counts 3 1 gives 5 5 5 9 and dst +
// 4. A count of 0 drops the pixel.
uint8_t* PACK8_replicatePixels(uint8_t* dst, const uint8_t* src, int count, const uint32_t* counts) {
  for (int i = 0; i < count; ++i) {
    const uint32_t n = counts[i];
    std::memset(dst, src[i], n);
    dst += n;
  }
  return dst;
}

void PACK8_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                            int dstY, const uint32_t* palette, int identical) {
  const GFX_DC& d = PACK_fresh(dc);
  const bool rgb24 = src->bitsPerPixel == 24 && src->pixelFormat.redPos != 0;
  if (!(src->bitsPerPixel == 8 && identical) && !rgb24) {
    // Other palettes and other formats need translation.
    PACK_stretchBlt2x2(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
    return;
  }
  // Maps a cube index to the entry to store, and is read only on the 24-bit path; identical 8-bit
  // sources are copied as indices.
  const uint8_t* shown = GFX_cubeOnPalette(rgb24 ? d.palette : nullptr);
  for (int sy = top, y = dstY; sy < bottom; ++sy, y += 2) {
    for (int k = 0; k < 2; ++k) {
      uint8_t* p = PACK_pixelAt<1>(d, dstX, y + k);
      if (!rgb24) {
        const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine + left;
        for (int x = left; x < right; ++x, ++s, p += 2) p[0] = p[1] = *s;
        continue;
      }
      // Each of the four destination pixels of a source pixel is dithered at its own place.
      const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine + intptr_t(left) * 3;
      for (int x = left; x < right; ++x, s += 3, p += 2) {
        p[0] = shown[PACK8_ditherIndex(s[2], s[1], s[0], reinterpret_cast<uintptr_t>(p), y + k)];
        p[1] = shown[PACK8_ditherIndex(s[2], s[1], s[0], reinterpret_cast<uintptr_t>(p + 1), y + k)];
      }
    }
  }
}

namespace {

// Row by row, top to bottom, each row of n pixels through row(source, destination, n).
template <class Row>
void TransBlt8(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, Row row) {
  const GFX_DC& d = PACK_fresh(dst);
  const GFX_DC& s = PACK_fresh(src);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y)
    row(PACK_pixelAt<1>(s, left, sy), PACK_pixelAt<1>(d, dstX, y), right - left);
}

// The source row without the pixels equal to k, eight pixels a step: a run without the key is
// stored whole, a run of nothing but the key is skipped, and a mixed run goes pixel by pixel.
void CopyUnlessKey(const uint8_t* from, uint8_t* to, int n, uint8_t k) {
  // The product puts k in all eight bytes: k = 0x14 gives 0x1414141414141414.
  const uint64_t ones = 0x0101010101010101ull, keys = ones * k;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t run;
    std::memcpy(&run, from + i, 8);
    const uint64_t x = run ^ keys;  // zero bytes where the key is
    // Nonzero exactly when some byte of x is zero. A borrow can also mark a higher byte next to a
    // real zero, so the result tells that a key is there but not where; the mixed case therefore
    // compares the pixels again.
    if (((x - ones) & ~x & 0x8080808080808080ull) == 0) {
      std::memcpy(to + i, &run, 8);
    } else if (x != 0) {
      for (int j = i; j < i + 8; ++j)
        if (from[j] != k) to[j] = from[j];
    }
  }
  // The last n mod 8 pixels: for n = 19, two runs and then 3 pixels.
  for (; i < n; ++i)
    if (from[i] != k) to[i] = from[i];
}

}  // namespace

void PACK8_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                       int, uint32_t key) {
  // The source pixel is compared whole with the key: a key above 0xFF never matches.
  if (key > 0xFF) {
    TransBlt8(dst, src, left, top, right, bottom, dstX, dstY,
              [](const uint8_t* from, uint8_t* to, int n) { std::memcpy(to, from, size_t(std::max(n, 0))); });
    return;
  }
  TransBlt8(dst, src, left, top, right, bottom, dstX, dstY,
            [k = Low(key)](const uint8_t* from, uint8_t* to, int n) { CopyUnlessKey(from, to, n, k); });
}

void PACK8_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                       int, uint32_t key) {
  // Here the key is cut to its low byte, so 0x105 tests as 0x05, whereas PACK8_srcTransBlt takes
  // such a key as matching nothing.
  TransBlt8(dst, src, left, top, right, bottom, dstX, dstY, [k = Low(key)](const uint8_t* from, uint8_t* to, int n) {
    for (int i = 0; i < n; ++i) to[i] = to[i] == k ? from[i] : to[i];
  });
}

int PACK8_scanRightForColor(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  // Keeps the length for memchr above zero. x must not be negative.
  if (x > d.maxX) return x;
  const uint8_t* row = PACK_pixelAt<1>(d, 0, y);
  const void* hit = std::memchr(row + x, Low(color), size_t(d.maxX + 1 - x));
  return hit ? int(static_cast<const uint8_t*>(hit) - row) : d.maxX + 1;
}

int PACK8_scanLeftForColor(int x, int y, uint32_t color) {
  const uint8_t* row = PACK_pixelAt<1>(GFX_currentDC, 0, y);
  for (; x >= 0; --x)
    if (row[x] == Low(color)) return x;
  return -1;
}

int PACK8_scanRightWhileColor(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x > d.maxX) return x;
  const uint8_t* row = PACK_pixelAt<1>(d, 0, y);
  for (; x <= d.maxX; ++x)
    if (row[x] != Low(color)) return x;
  return d.maxX + 1;
}

// Gives the pixel before the run: with 7 7 3 3 3 in the row, colour 3 and a start at 4, the result
// is 1 and the run begins at 2. A run that reaches the left edge gives -1.
int PACK8_scanLeftWhileColor(int x, int y, uint32_t color) {
  const uint8_t* row = PACK_pixelAt<1>(GFX_currentDC, 0, y);
  for (; x >= 0; --x)
    if (row[x] != Low(color)) return x;
  return -1;
}
