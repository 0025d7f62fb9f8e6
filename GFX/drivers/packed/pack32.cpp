// The 32- and 16-bit routines without a 24-bit twin: the 24-bit image fast path and doubling
// (packed into the context's layout), the transparent blits between contexts and the flood-fill
// row scans; and the 32- and 24-bit row stretchers.
#include <algorithm>
#include <cstring>

#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_direct.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/translate.h"

namespace {

// A 24-bit source pixel (bytes blue, green, red) as a pixel of the layout.
inline uint32_t From24(const uint8_t* s, PACK_layout layout) { return PACK_packRGB(layout, s[2], s[1], s[0]); }

// 24-bit sources are converted here when they keep red in the high byte (red position not 0).
bool Rgb24(int bits, const GFX_pixelFormat* format) { return bits == 24 && (!format || format->redPos != 0); }

// Walks both rectangles in step and stores a source pixel where keep(source, destination) is true.
// Both contexts must hold pixels of B bytes, since values are moved without conversion. An empty
// or reversed rectangle stores nothing.
template <int B, class Keep>
void TransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, Keep keep) {
  const GFX_DC& d = PACK_fresh(dst);
  const GFX_DC& s = PACK_fresh(src);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y) {
    const uint8_t* from = PACK_pixelAt<B>(s, left, sy);
    uint8_t* to = PACK_pixelAt<B>(d, dstX, y);
    for (int x = left; x < right; ++x, from += B, to += B) {
      const uint32_t v = PACK_load<B>(from);
      if (keep(v, PACK_load<B>(to))) PACK_store<B>(to, v);
    }
  }
}

// The colour is compared in the depth's width (its low 16 bits on 16-bit contexts).
template <int B, bool Equal>
int ScanRight(int x, int y, uint32_t color) {
  // Equal picks the stop: true ends the scan on the first pixel of the colour, false on the first
  // pixel of another. y must be a row of the context and x not negative, as neither is tested
  // here.
  const GFX_DC& d = GFX_currentDC;
  color &= PACK_pixelMask<B>;
  for (const uint8_t* p = PACK_pixelAt<B>(d, x, y); x <= d.maxX; ++x, p += B)
    if ((PACK_load<B>(p) == color) == Equal) return x;
  // With maxX = 639 a scan without a hit gives 640, while a start at 700 skips the loop and gives
  // 700 back.
  return std::max(x, d.maxX + 1);
}

template <int B, bool Equal>
int ScanLeft(int x, int y, uint32_t color) {
  // Mirror of ScanRight, with -1 for no hit. x must not exceed maxX, because the right edge is not
  // tested.
  const GFX_DC& d = GFX_currentDC;
  color &= PACK_pixelMask<B>;
  if (x < 0) return -1;
  for (const uint8_t* p = PACK_pixelAt<B>(d, x, y); x >= 0; --x, p -= B)
    if ((PACK_load<B>(p) == color) == Equal) return x;
  return -1;
}

template <int B>
void TranslateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                    const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                    const GFX_pixelFormat* format) {
  // The shared translator takes the other sources, along with op and palette; the loop below
  // simply overwrites. A null format with 24 bits counts as blue, green, red and is packed here.
  if (!Rgb24(srcBits, format)) {
    GFX_translateImage(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch, srcBits, palette, format);
    return;
  }
  const GFX_DC& d = PACK_fresh(dc);
  const PACK_layout layout = PACK_layoutOf(&d);
  for (int sy = top, y = dstY; sy < bottom; ++sy, ++y) {
    // src is the start of the whole image, so top and left are offsets into it: row 2, left 10 and
    // a pitch of 960 give 2 x 960 + 30 = 1950.
    const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(sy) * srcPitch + intptr_t(left) * 3;
    uint8_t* to = PACK_pixelAt<B>(d, dstX, y);
    for (int x = left; x < right; ++x, from += 3, to += B) PACK_store<B>(to, From24(from, layout));
  }
}

// Sources of the context's own format are copied, 24-bit sources with red high are packed, and
// every other source goes through the shared doubling, which converts.
template <int B>
void StretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                      const uint32_t* palette, int identical) {
  const GFX_DC& d = PACK_fresh(dc);
  const GFX_pixelFormat& sf = src->pixelFormat;
  // At 4 bytes the colour positions must agree too, since equal depths can order their channels
  // differently. At 2 bytes the bit count settles it, which keeps 15-bit sources apart from 16-bit
  // ones.
  const bool same = src->bitsPerPixel == d.bitsPerPixel &&
                    (B != 4 || (sf.redPos == d.pixelFormat.redPos && sf.greenPos == d.pixelFormat.greenPos &&
                                sf.bluePos == d.pixelFormat.bluePos));
  if (!same && !Rgb24(int(src->bitsPerPixel), &sf)) {
    PACK_stretchBlt2x2(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
    return;
  }
  const PACK_layout layout = PACK_layoutOf(&d);
  for (int sy = top, y = dstY; sy < bottom; ++sy, y += 2) {
    uint8_t* p = PACK_pixelAt<B>(d, dstX, y);
    const uint8_t* s = src->surface + intptr_t(sy) * src->bytesPerLine;
    for (int x = left; x < right; ++x, p += 2 * B) {
      const uint32_t v = same ? PACK_load<B>(s + B * intptr_t(x)) : From24(s + 3 * intptr_t(x), layout);
      PACK_store<B>(p, v);
      PACK_store<B>(p + B, v);
    }
    // The lower row is a copy of the finished upper one, so this has to follow the inner loop. A
    // width of 3 at 4 bytes copies 3 x 2 x 4 = 24 bytes; max keeps a negative width from turning
    // into a huge size_t.
    PACK_copyIntoSurface(d, PACK_pixelAt<B>(d, dstX, y + 1), PACK_pixelAt<B>(d, dstX, y),
                         size_t(std::max(0, right - left)) * 2 * B);
  }
}

// Repeats source pixel i runs[i] times, converting it once. Runs of 2, 0, 1 turn A B C into A A C
// and return dst + 12, the place where the row goes on. dst must have room for the sum of the
// runs.
uint8_t* StretchRow24(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs, PACK_layout layout) {
  for (int i = 0; i < count; ++i, src += 3) {
    const uint32_t v = From24(src, layout);
    for (uint32_t k = runs[i]; k; --k, dst += 4) PACK_store<4>(dst, v);
  }
  return dst;
}

}  // namespace

// Writes the public functions of one depth: D is the name prefix, B the bytes per pixel. Comments
// inside need the block form, because a line comment would swallow the continued lines after it.
#define PACK_PAIR_DEFINITIONS(D, B)                                                                    \
  void D##_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,     \
                          int op, const void* src, int srcPitch, int srcBits, const uint32_t* palette,  \
                          const GFX_pixelFormat* format) {                                              \
    TranslateImage<B>(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch, srcBits, palette,    \
                      format);                                                                          \
  }                                                                                                     \
  void D##_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, \
                            int dstY, const uint32_t* palette, int identical) {                         \
    StretchBitmap2x2<B>(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);             \
  }                                                                                                     \
  /* The source pixel is compared whole with the key (a key wider than the pixel never matches), */    \
  /* the destination pixel with the key's low bits. */                                                 \
  void D##_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,    \
                       int dstY, int, uint32_t key) {                                                   \
    TransBlt<B>(dst, src, left, top, right, bottom, dstX, dstY,                                         \
                [=](uint32_t s, uint32_t) { return s != key; });                                        \
  }                                                                                                     \
  void D##_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,    \
                       int dstY, int, uint32_t key) {                                                   \
    TransBlt<B>(dst, src, left, top, right, bottom, dstX, dstY,                                         \
                [k = key & PACK_pixelMask<B>](uint32_t, uint32_t d) { return d == k; });                \
  }                                                                                                     \
  int D##_scanRightForColor(int x, int y, uint32_t color) { return ScanRight<B, true>(x, y, color); }   \
  int D##_scanRightWhileColor(int x, int y, uint32_t color) { return ScanRight<B, false>(x, y, color); } \
  int D##_scanLeftForColor(int x, int y, uint32_t color) { return ScanLeft<B, true>(x, y, color); }     \
  int D##_scanLeftWhileColor(int x, int y, uint32_t color) { return ScanLeft<B, false>(x, y, color); }
// A function added to the macro appears in both depths. Where depth_copy_seam.cpp is linked too,
// the PACK16_stretchBitmap2x2 made here overrides the weak one there.
PACK_PAIR_DEFINITIONS(PACK32, 4)
PACK_PAIR_DEFINITIONS(PACK16, 2)
#undef PACK_PAIR_DEFINITIONS

uint8_t* PACK32_stretchRow32(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  // Values move unchanged, so the source must already have the destination's layout.
  for (int i = 0; i < count; ++i, src += 4) {
    const uint32_t v = PACK_load<4>(src);
    for (uint32_t k = runs[i]; k; --k, dst += 4) PACK_store<4>(dst, v);
  }
  return dst;
}
// No context comes in here, so the choice of function fixes the destination layout; the source
// bytes are read as blue, green, red in each of the four.
uint8_t* PACK32_stretchRow24(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  return StretchRow24(dst, src, count, runs, PACK_layout::ARGB);
}
uint8_t* PACK32_stretchRow24Rev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  return StretchRow24(dst, src, count, runs, PACK_layout::ABGR);
}
uint8_t* PACK32_stretchRow24Hi(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  return StretchRow24(dst, src, count, runs, PACK_layout::RGBA);
}
uint8_t* PACK32_stretchRow24HiRev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  return StretchRow24(dst, src, count, runs, PACK_layout::BGRA);
}

// The 24-bit row helpers.
namespace {
// With Reverse, bytes 10 20 30 become 30 20 10. d and s must then be different pixels: in place,
// d[0] would be overwritten before s[0] is read for d[2].
template <bool Reverse>
inline void Copy3(uint8_t* d, const uint8_t* s) {
  d[0] = s[Reverse ? 2 : 0];
  d[1] = s[1];
  d[2] = s[Reverse ? 0 : 2];
}
// Like StretchRow24 but without a returned end: a caller that needs it must add 3 bytes for each
// repeat in runs.
template <bool Reverse>
void StretchRow3(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  for (int i = 0; i < count; ++i, src += 3)
    for (uint32_t k = runs[i]; k; --k, dst += 3) Copy3<Reverse>(dst, src);
}
// Doubles along the row only, count pixels becoming 6 x count bytes; the second row is up to the
// caller.
template <bool Reverse>
void DoubleRow3(uint8_t* dst, const uint8_t* src, int count) {
  for (int i = 0; i < count; ++i, src += 3, dst += 6) {
    Copy3<Reverse>(dst, src);
    Copy3<Reverse>(dst + 3, src);
  }
}
}  // namespace

void PACK24_doubleRow(uint8_t* dst, const uint8_t* src, int count) { DoubleRow3<false>(dst, src, count); }
void PACK24_doubleRowRev(uint8_t* dst, const uint8_t* src, int count) { DoubleRow3<true>(dst, src, count); }
void PACK24_stretchRow(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  StretchRow3<false>(dst, src, count, runs);
}
void PACK24_stretchRowRev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs) {
  StretchRow3<true>(dst, src, count, runs);
}
void PACK24_srcTransRow(uint8_t* dst, const uint8_t* src, int count, uint32_t transparent) {
  // The key is cut to 24 bits, the width of the loaded pixel, so 0xFF123456 matches a pixel of
  // 0x123456. In the srcTransBlt functions of the macro above, a key wider than the pixel matches
  // nothing.
  const uint32_t key = transparent & 0xFFFFFF;
  for (int i = 0; i < count; ++i, src += 3, dst += 3)
    if (PACK_load<3>(src) != key) Copy3<false>(dst, src);
}
void PACK24_dstTransRow(uint8_t* dst, const uint8_t* src, int count, uint32_t transparent) {
  const uint32_t key = transparent & 0xFFFFFF;
  for (int i = 0; i < count; ++i, src += 3, dst += 3)
    if (PACK_load<3>(dst) == key) Copy3<false>(dst, src);
}
void PACK24_copyRowRev(uint8_t* dst, const uint8_t* src, int count) {
  for (int i = 0; i < count; ++i, src += 3, dst += 3) Copy3<true>(dst, src);
}
