/*
 * Implements the pixel routines of 8-, 16-, 24- and 32-bit packed contexts that set colours, copy
 * and stretch scan lines, read images, blit with stretching and scan for flood fills. Most are
 * templates over B, the bytes per pixel, which a macro turns into one public function per depth. A
 * stretch first decides whether it can handle the source itself; if so, rows pass through
 * Converter into the surface, otherwise the general PACK_stretchBlt family takes the call. Colour
 * setters, pixmap spans and flood scans work on GFX_currentDC, while blits and transfers pass
 * their context through PACK_fresh before computing addresses.
 */
#include <algorithm>
#include <cstring>

#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/drivers/packed/pack_routines.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/translate.h"

// The depth alone settles 15- and 16-bit contexts; only 24 and 32 bits look at pixelFormat. Any
// depth not listed, 8 included, counts as the colour cube.
PACK_layout PACK_layoutOf(const GFX_DC* dc) {
  switch (dc->bitsPerPixel) {
    case 32:
      return PACK_layout32(dc->pixelFormat);
    case 24:
      return PACK_layout24(dc->pixelFormat);
    case 15:
      return PACK_layout::L555;
    case 16:
      return PACK_layout::L565;
    default:
      return PACK_layout::Cube8;
  }
}

// Layout names run from the high byte to the low one. With the reserved byte at bit 0 the colours
// sit above it, so red at 8 means BGRA; otherwise red at 0 means ABGR. Any other red position
// falls to the second choice of its pair without being checked.
PACK_layout PACK_layout32(const GFX_pixelFormat& f) {
  if (f.rsvdPos == 0) return f.redPos == 8 ? PACK_layout::BGRA : PACK_layout::RGBA;
  return f.redPos == 0 ? PACK_layout::ABGR : PACK_layout::ARGB;
}

PACK_layout PACK_layout24(const GFX_pixelFormat& f) { return f.redPos == 0 ? PACK_layout::BGR : PACK_layout::RGB; }

namespace {

// Spreads a colour over a 32-bit word so that fills can store whole words: at B 2, 0x1234 becomes
// 0x12341234, and at B 1, 0x5A becomes 0x5A5A5A5A. Bits above the pixel are masked first, or the
// multiplication would mix them into the neighbouring copies.
template <int B>
uint32_t Replicated(uint32_t color) {
  if constexpr (B == 2) return (color & 0xFFFF) * 0x10001u;
  else if constexpr (B == 1) return (color & 0xFF) * 0x01010101u;
  else return color;
}

// In the dithered colour mode an 8-bit context keeps the RGB colour itself: its routines
// spread it over the colour cube pixel by pixel.
template <int B>
uint32_t SetColor(uint32_t color) {
  // The colour is kept twice: color as the caller gave it, and colorValue in the form the drawing
  // loops store. Both must change together.
  GFX_currentDC.color = color;
  GFX_currentDC.colorValue = B == 1 && GFX_currentDC.colorMode == 1 ? color : Replicated<B>(color);
  return color;
}

template <int B>
uint32_t SetBackColor(uint32_t color) {
  // colorMode plays no part here, so backColorValue is the replicated pixel in either mode. The
  // opaque pattern pen stores it for the clear bits.
  GFX_currentDC.backColor = color;
  GFX_currentDC.backColorValue = Replicated<B>(color);
  return color;
}

// Round to a multiple of n, which must be a power of two for the mask to work: Up(5, 4) is 8,
// Down(5, 4) is 4, and a multiple stays as it is.
constexpr int Up(int v, int n) { return (v + n - 1) & ~(n - 1); }
constexpr int Down(int v, int n) { return v & ~(n - 1); }

// Bytes a caller must provide for PACK_saveRectOf, whose rows are widened to the same pixel
// multiples. At B 3, columns 5 to 10 widen to 4 to 12, so a row takes 24 bytes and two rows need
// 48 + 18 = 66. Change the alignment in both places or saved rows overrun the buffer.
template <int B>
uint32_t SaveRectSize(GFX_DC*, int left, int top, int right, int bottom) {
  int rowBytes;
  if constexpr (B == 4) rowBytes = (right - left) * 4;
  else if constexpr (B == 3) rowBytes = (Up(right, 4) - Down(left, 4)) * 3;
  else if constexpr (B == 2) rowBytes = (Up(right, 2) - Down(left, 2)) * 2;
  else rowBytes = Up(right, 4) - Down(left, 4);
  return uint32_t(rowBytes) * uint32_t(bottom - top) + 18;
}

// Doubles a row horizontally: each source pixel is loaded once and stored at p and p + B, so count
// source pixels cover 2 * count destination pixels. The returned address is the one just past the
// last pixel written.
template <int B>
void* StretchScanLine2x(GFX_DC* dc, int y, int x, int count, const void* src) {
  uint8_t* p = PACK_pixelAt<B>(PACK_fresh(dc), x, y);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  for (int i = 0; i < count; ++i, s += B) {
    const uint32_t v = PACK_load<B>(s);
    PACK_store<B>(p, v);
    PACK_store<B>(p + B, v);
    p += 2 * B;
  }
  return p;
}

// Stretches or shrinks a row by a table holding one repeat count per source pixel. Counts 2, 0, 1
// turn pixels A B C into A A C: a zero drops its pixel, though the source pointer still moves on.
template <int B>
void* StretchScanLine(GFX_DC* dc, int y, int x, int count, const void* src, const uint32_t* repeats) {
  uint8_t* p = PACK_pixelAt<B>(PACK_fresh(dc), x, y);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  for (int i = 0; i < count; ++i, s += B) {
    const uint32_t v = PACK_load<B>(s);
    for (uint32_t k = repeats[i]; k; --k, p += B) PACK_store<B>(p, v);
  }
  return p;
}

template <int B>
void PutSrcTransparent(GFX_DC* dc, int y, int x1, int x2, const void* src, uint32_t transparent) {
  uint8_t* p = PACK_pixelAt<B>(PACK_fresh(dc), x1, y);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  // A loaded pixel has only B bytes, so the key is cut to the same width. Without the mask, a key
  // with stray high bits would match nothing and the whole row would be drawn.
  const uint32_t key = transparent & PACK_pixelMask<B>;
  for (int x = x1; x < x2; ++x, p += B, s += B) {
    const uint32_t v = PACK_load<B>(s);
    if (v != key) PACK_store<B>(p, v);
  }
}

// The mirror of the source-keyed form: the pixel already on the surface is tested, and the source
// replaces it only where it equals the key. Source and destination advance together whether or not
// a pixel is written.
template <int B>
void PutDstTransparent(GFX_DC* dc, int y, int x1, int x2, const void* src, uint32_t transparent) {
  uint8_t* p = PACK_pixelAt<B>(PACK_fresh(dc), x1, y);
  const uint8_t* s = static_cast<const uint8_t*>(src);
  const uint32_t key = transparent & PACK_pixelMask<B>;
  for (int x = x1; x < x2; ++x, p += B, s += B)
    if (PACK_load<B>(p) == key) PACK_store<B>(p, PACK_load<B>(s));
}

template <int B>
void GetImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, void* dst,
              int dstPitch) {
  const GFX_DC& d = PACK_fresh(dc);
  // An empty width has to leave before the cast to size_t, where a negative difference would
  // become a huge length.
  if (right <= left) return;
  const size_t n = size_t(right - left) * B;
  // The context is the source here and dst the memory image; dstX and dstY place the rectangle
  // inside it. The products are widened to intptr_t so that a large image does not overflow int.
  uint8_t* out = static_cast<uint8_t*>(dst) + intptr_t(dstY) * dstPitch + intptr_t(dstX) * B;
  for (int y = top; y < bottom; ++y, out += dstPitch) PACK_combineBytes(out, PACK_pixelAt<B>(d, left, y), n, op);
}

template <int B>
void ScanLinePixmap(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  // The ends may come in either order; after the swap x1 is drawn and x2 is not.
  if (x1 > x2) std::swap(x1, x2);
  uint8_t* p = PACK_pixelAt<B>(d, x1, y);
  // The pixmap is 8 by 8 entries, row after row, anchored to device coordinates so that
  // neighbouring spans join without a seam. Pixel x 13 on row 10 takes entry 2 * 8 + 5 = 21.
  const uint32_t* row = d.penPixmap + (y & 7) * 8;
  for (int x = x1; x < x2; ++x, p += B) PACK_store<B>(p, row[x & 7]);
}

// One source pixel of `from` layout as a pixel of the destination; 8-bit destinations dither
// at the destination address on row y and show the cube with their palette.
struct Converter {
  // These must stay declared before shown: members are initialised in declaration order, and the
  // initialiser of shown reads both.
  PACK_layout from, to;
  const uint8_t* shown;  // GFX_cubeOnPalette of an 8-bit destination
  Converter(const GFX_DC* src, const GFX_DC& d)
      : from(PACK_layoutOf(src)), to(PACK_layoutOf(&d)),
        shown(GFX_cubeOnPalette(to == PACK_layout::Cube8 && from != to ? d.palette : nullptr)) {}
  uint32_t operator()(uint32_t pixel, const uint8_t* at, int y) const {
    // Equal layouts pass the raw pixel through. Between two 8-bit contexts this keeps the palette
    // index, so a caller must have dealt with differing palettes beforehand.
    if (from == to) return pixel;
    uint32_t r, g, b;
    PACK_unpackRGB(from, pixel, r, g, b);
    if (to == PACK_layout::Cube8) return shown[PACK8_ditherIndex(r, g, b, reinterpret_cast<uintptr_t>(at), y)];
    return PACK_packRGB(to, r, g, b);
  }
};

// Writes `count` source pixels of SB bytes from s to destination row y from x, converted, pixel
// i repeats[i] times, or `each` times when there is no repeat table.
template <int B, int SB>
void WriteRow(const GFX_DC& d, int x, int y, const uint8_t* s, int count, const Converter& convert,
              const uint32_t* repeats, int each) {
  uint8_t* p = PACK_pixelAt<B>(d, x, y);
  for (int i = 0; i < count; ++i, s += SB) {
    const uint32_t v = PACK_load<SB>(s);
    const uint32_t n = repeats ? repeats[i] : uint32_t(each);
    // The conversion sits inside the repeat loop because dithering depends on the destination
    // address: copies of one source pixel may need different cube entries.
    for (uint32_t k = 0; k < n; ++k, p += B) PACK_store<B>(p, convert(v, p, y));
  }
}

// 24-bit sources with red at bit 0 are excluded, and the callers send those to the general
// routines when the destination has another depth.
bool IsRGB24(const GFX_DC* src) { return src->bitsPerPixel == 24 && src->pixelFormat.redPos != 0; }

// The bit counts must match exactly, so 15 and 16 bits differ although both take two bytes: (15 +
// 7) / 8 is 2. The second test ties the depth to the pixel size this instance was built for.
template <int B>
bool SameDepth(const GFX_DC& d, const GFX_DC* src) {
  return src->bitsPerPixel == d.bitsPerPixel && (src->bitsPerPixel + 7) / 8 == B;
}

// Writes source rows top..bottom-1 of columns left..right-1 from (dstX, dstY) on, each source
// row to `rowEach` consecutive destination rows.
template <int B, int SB>
void WriteRows(const GFX_DC& d, const GFX_DC* src, int left, int top, int right, int bottom, int dstX,
               int dstY, const Converter& convert, const uint32_t* repeats, int each, int rowEach) {
  int y = dstY;
  for (int sy = top; sy < bottom; ++sy) {
    // The source address is computed afresh for each row, so that repeated destination rows all
    // start again from the same source pixel.
    const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine + intptr_t(left) * SB;
    for (int k = 0; k < rowEach; ++k, ++y) WriteRow<B, SB>(d, dstX, y, s, right - left, convert, repeats, each);
  }
}

// Doubles the height only: source row top + i lands on dstY + 2i and the row below it. The cases
// run from cheapest to most general, and their order matters, since the plain copy is right only
// once differing 8-bit palettes have been ruled out.
template <int B>
void StretchBitmap1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                      const uint32_t* palette, int identical) {
  const GFX_DC& d = PACK_fresh(dc);
  const Converter convert(src, d);
  if (B == 1 && src->bitsPerPixel == 8 && !identical) {
    // Another palette: the indices need the nearest-colour translation.
    PACK_stretchBlt1x2(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
  } else if (SameDepth<B>(d, src) && convert.from == convert.to) {
    // Matching layouts need no look at the pixels, so each row is copied twice as bytes.
    const size_t n = size_t(right - left) * B;
    for (int sy = top, y = dstY; sy < bottom; ++sy, y += 2) {
      const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine + intptr_t(left) * B;
      PACK_copyIntoSurface(d, PACK_pixelAt<B>(d, dstX, y), s, n);
      PACK_copyIntoSurface(d, PACK_pixelAt<B>(d, dstX, y + 1), s, n);
    }
  } else if (SameDepth<B>(d, src)) {
    // The same depth in another layout (ABGR onto ARGB, BGR onto RGB): converted per pixel.
    WriteRows<B, B>(d, src, left, top, right, bottom, dstX, dstY, convert, nullptr, 1, 2);
  } else if (B != 3 && IsRGB24(src)) {
    // A red-high 24-bit source onto another depth: source pixels are three bytes whatever B is,
    // hence the separate size argument.
    WriteRows<B, 3>(d, src, left, top, right, bottom, dstX, dstY, convert, nullptr, 1, 2);
  } else {
    // Everything else, such as a 24-bit source with red at bit 0 onto 16 or 32 bits, goes to the
    // general routine.
    PACK_stretchBlt1x2(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
  }
}

// The general stretch's acceptance of a source by the destination depth.
template <int B>
bool StretchAccepts(const GFX_DC& d, const GFX_DC* src, int identical) {
  // 8-bit destinations need identical palettes even for a 24-bit source. At 24 bits either byte
  // order is accepted, because Converter swaps red and blue, while 32-bit sources must agree on
  // the red position.
  switch (B) {
    case 1: return identical && (src->bitsPerPixel == 8 || IsRGB24(src));
    case 3: return src->bitsPerPixel == 24;
    case 4: return (SameDepth<B>(d, src) && src->pixelFormat.redPos == d.pixelFormat.redPos) || IsRGB24(src);
    default: return SameDepth<B>(d, src) || IsRGB24(src);
  }
}

template <int B>
void StretchBitmap(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                   int32_t xScale, int32_t yScale, const uint32_t* palette, int identical) {
  const GFX_DC& d = PACK_fresh(dc);
  // A refused source goes to the general stretch before any scratch memory is touched.
  if (!StretchAccepts<B>(d, src, identical)) {
    PACK_stretchBlt(dc, src, left, top, right, bottom, dstX, dstY, xScale, yScale, palette, identical);
    return;
  }
  const int columns = right - left;
  if (columns <= 0 || bottom <= top) return;
  // The column table lives in the scratch buffer when it fits there, else in a block of its
  // own; without memory nothing is drawn.
  uint32_t* counts = nullptr;
  // Stays null while the table is in the shared scratch buffer, which this call then overwrites.
  uint32_t* own = nullptr;
  if (GFX_scratchBuf && uint64_t(columns) * 4 <= GFX_scratchSize) {
    counts = reinterpret_cast<uint32_t*>(GFX_scratchBuf);
  } else {
    own = static_cast<uint32_t*>(GFX_malloc(size_t(columns) * 4));
    if (!own) return;
    counts = own;
  }
  // Scales are 16.16 destination pixels per source pixel, and 0x8000 adds the half for rounding. A
  // column's count is the growth of the rounded running total, so errors do not pile up. At 1.5
  // (0x18000) the totals are 2, 3, 5 and the counts 2, 1, 2; at 0.5 they are 1, 1, 2 and the
  // counts 1, 0, 1.
  int64_t a = int64_t(xScale) + 0x8000, previous = 0;
  for (int i = 0; i < columns; ++i, a += xScale) {
    counts[i] = uint32_t((a >> 16) - previous);
    previous = a >> 16;
  }
  const bool rgb24 = src->bitsPerPixel == 24;
  const Converter convert(src, d);
  int64_t b = int64_t(yScale) + 0x8000;
  previous = 0;
  int y = dstY;
  for (int sy = top; sy < bottom; ++sy, b += yScale) {
    // Rows follow the same running total as columns. A source row with n of 0 is skipped, and y
    // moves only when a row has been written.
    const int64_t n = (b >> 16) - previous;
    previous = b >> 16;
    const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine;
    for (int64_t k = 0; k < n; ++k, ++y) {
      // Identical palettes let 8-bit indices be replicated as they are, without Converter.
      if (B == 1 && !rgb24) PACK8_replicatePixels(PACK_pixelAt<1>(d, dstX, y), s + left, columns, counts);
      else if (rgb24) WriteRow<B, 3>(d, dstX, y, s + intptr_t(left) * 3, columns, convert, counts, 0);
      else WriteRow<B, B>(d, dstX, y, s + intptr_t(left) * B, columns, convert, counts, 0);
    }
  }
  // Only the private block is released; the scratch buffer stays with its owner.
  GFX_free(own);
}

}  // namespace

// Gives the templates above their public names, D being the name prefix and B the bytes per pixel.
// The two must agree in each use below, because nothing else ties a name to its pixel size.
#define PACK_DEPTH_C_DEFINITIONS(D, B)                                                             \
  uint32_t D##_setColor(uint32_t color) { return SetColor<B>(color); }                             \
  uint32_t D##_setBackColor(uint32_t color) { return SetBackColor<B>(color); }                     \
  uint32_t D##_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom) {                \
    return SaveRectSize<B>(dc, left, top, right, bottom);                                          \
  }                                                                                                \
  void* D##_stretchScanLine2x(GFX_DC* dc, int y, int x, int count, const void* src) {              \
    return StretchScanLine2x<B>(dc, y, x, count, src);                                             \
  }                                                                                                \
  void* D##_stretchScanLine(GFX_DC* dc, int y, int x, int count, const void* src,                  \
                            const uint32_t* repeats) {                                             \
    return StretchScanLine<B>(dc, y, x, count, src, repeats);                                      \
  }                                                                                                \
  void D##_putSrcTransparentScanLine(GFX_DC* dc, int y, int x1, int x2, const void* src,           \
                                     uint32_t transparent) {                                       \
    PutSrcTransparent<B>(dc, y, x1, x2, src, transparent);                                         \
  }                                                                                                \
  void D##_putDstTransparentScanLine(GFX_DC* dc, int y, int x1, int x2, const void* src,           \
                                     uint32_t transparent) {                                       \
    PutDstTransparent<B>(dc, y, x1, x2, src, transparent);                                         \
  }                                                                                                \
  void D##_getImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,      \
                    int op, void* dst, int dstPitch) {                                             \
    GetImage<B>(dc, left, top, right, bottom, dstX, dstY, op, dst, dstPitch);                      \
  }                                                                                                \
  void D##_stretchBitmap1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom,     \
                            int dstX, int dstY, const uint32_t* palette, int identical) {          \
    StretchBitmap1x2<B>(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);        \
  }                                                                                                \
  void D##_stretchBitmap(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom,        \
                         int dstX, int dstY, int32_t xScale, int32_t yScale,                       \
                         const uint32_t* palette, int identical) {                                 \
    StretchBitmap<B>(dc, src, left, top, right, bottom, dstX, dstY, xScale, yScale, palette,       \
                     identical);                                                                   \
  }
PACK_DEPTH_C_DEFINITIONS(PACK32, 4)
PACK_DEPTH_C_DEFINITIONS(PACK24, 3)
PACK_DEPTH_C_DEFINITIONS(PACK16, 2)
PACK_DEPTH_C_DEFINITIONS(PACK8, 1)
#undef PACK_DEPTH_C_DEFINITIONS

void PACK32_scanLinePixmap(int y, int x1, int x2) { ScanLinePixmap<4>(y, x1, x2); }
void PACK24_scanLinePixmap(int y, int x1, int x2) { ScanLinePixmap<3>(y, x1, x2); }

// Copies n bytes into the surface of dc, which must be the context dst belongs to, since its flags
// choose between GFX_memcpy and the plain copy. Writers that bypass this function also bypass that
// choice.
void PACK_copyIntoSurface(const GFX_DC& dc, uint8_t* dst, const void* src, size_t n) {
  if (n == 0) return;
  if (dc.flags & GFX_flagVirtualLinear) GFX_memcpy(dst, src, n);
  else std::memcpy(dst, src, n);
}
void PACK16_scanLinePixmap(int y, int x1, int x2) { ScanLinePixmap<2>(y, x1, x2); }
// 8-bit contexts draw the low byte of each pixmap entry, as the other depths draw their part.
void PACK8_scanLinePixmap(int y, int x1, int x2) { ScanLinePixmap<1>(y, x1, x2); }

// Doubles a 24-bit source both ways: a row helper doubles the pixels across, and running it for
// rows y and y + 1 doubles the height. palette and identical matter only to the general routine
// that takes other source depths.
void PACK24_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                             int dstY, const uint32_t* palette, int identical) {
  const GFX_DC& d = PACK_fresh(dc);
  if (src->bitsPerPixel != 24) {
    PACK_stretchBlt2x2(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
    return;
  }
  // Only whether red is at bit 0 is compared. If the two contexts disagree, the helper that swaps
  // red and blue is needed.
  const bool reverse = (src->pixelFormat.redPos == 0) != (d.pixelFormat.redPos == 0);
  for (int sy = top, y = dstY; sy < bottom; ++sy, y += 2) {
    const uint8_t* from = PACK_pixelAt<3>(*src, left, sy);
    for (int k = 0; k < 2; ++k) {
      if (reverse) PACK24_doubleRowRev(PACK_pixelAt<3>(d, dstX, y + k), from, right - left);
      else PACK24_doubleRow(PACK_pixelAt<3>(d, dstX, y + k), from, right - left);
    }
  }
}

namespace {

// Each source row of the rectangle through a row helper (destination, source, count, key).
void TransBlt24(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                uint32_t transparent, void (*row)(uint8_t*, const uint8_t*, int, uint32_t)) {
  const GFX_DC& d = PACK_fresh(dst);
  const GFX_DC& s = PACK_fresh(src);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y)
    row(PACK_pixelAt<3>(d, dstX, y), PACK_pixelAt<3>(s, left, sy), right - left, transparent);
}

}  // namespace

// The key test lives in the row helper, so this and the destination-keyed form below differ only
// in the function passed. The unnamed int is ignored.
void PACK24_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                        int dstY, int, uint32_t transparent) {
  TransBlt24(dst, src, left, top, right, bottom, dstX, dstY, transparent, PACK24_srcTransRow);
}

void PACK24_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                        int dstY, int, uint32_t transparent) {
  TransBlt24(dst, src, left, top, right, bottom, dstX, dstY, transparent, PACK24_dstTransRow);
}

void PACK24_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                           const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                           const GFX_pixelFormat* format) {
  if (srcBits != 24) {
    GFX_translateImage(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch, srcBits, palette, format);
    return;
  }
  const GFX_DC& d = PACK_fresh(dc);
  // A null format means the image already has the context's byte order, so rows are copied
  // unchanged.
  const bool swap = format && (format->redPos == 0) != (d.pixelFormat.redPos == 0);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y) {
    const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(sy) * srcPitch + intptr_t(left) * 3;
    uint8_t* to = PACK_pixelAt<3>(d, dstX, y);
    if (swap) PACK24_copyRowRev(to, from, right - left);
    else std::memcpy(to, from, size_t(right - left) * 3);
  }
}

// The flood-fill scans of 24-bit rows, bounded by the context's width.
int PACK24_scanRightForColor(int x, int y, uint32_t color) {
  // Looks from x rightwards for the first pixel of the colour, x included. A start past the edge
  // is returned unchanged before any address is formed from it.
  const GFX_DC& d = GFX_currentDC;
  if (x > d.maxX) return x;
  for (const uint8_t* p = PACK_pixelAt<3>(d, x, y); x <= d.maxX; ++x, p += 3)
    if (PACK_load<3>(p) == (color & 0xFFFFFF)) return x;
  // One past the last column tells the caller that the colour was not found.
  return d.maxX + 1;
}

// Here -1 means not found, and a start left of column 0 gives the same answer. The colour is cut
// to 24 bits because a loaded pixel has no top byte.
int PACK24_scanLeftForColor(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x < 0) return -1;
  for (const uint8_t* p = PACK_pixelAt<3>(d, x, y); x >= 0; --x, p -= 3)
    if (PACK_load<3>(p) == (color & 0xFFFFFF)) return x;
  return -1;
}

// Returns the first column that differs from the colour, so the matching run ends one pixel before
// the result. A run that reaches the edge gives maxX + 1.
int PACK24_scanRightWhileColor(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x > d.maxX) return x;
  for (const uint8_t* p = PACK_pixelAt<3>(d, x, y); x <= d.maxX; ++x, p += 3)
    if (PACK_load<3>(p) != (color & 0xFFFFFF)) return x;
  return d.maxX + 1;
}

// Leftward counterpart: the run begins one pixel right of the result, and -1 means it reaches
// column 0. Unlike the search for a colour, a negative start comes back as it was, so -3 gives -3.
int PACK24_scanLeftWhileColor(int x, int y, uint32_t color) {
  const GFX_DC& d = GFX_currentDC;
  if (x < 0) return x;
  for (const uint8_t* p = PACK_pixelAt<3>(d, x, y); x >= 0; --x, p -= 3)
    if (PACK_load<3>(p) != (color & 0xFFFFFF)) return x;
  return -1;
}
