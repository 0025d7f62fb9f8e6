/*
 * Drives memory surfaces of four bits and one bit a pixel from shared templates and one Init and
 * Destroy pair, with a SubByteDriver record holding what differs between the two. Init ties the
 * context to a reference-counted state, fills its vector table and, where the caller brought no
 * pixels, allocates them; Destroy gives all this back, and the state goes with its last context.
 * Pixel and span routines work on GFX_currentDC, while the row copies take their context as an
 * argument. Partly covered bytes are changed under a mask, so neighbouring pixels in the same byte
 * keep their values.
 */
#include "GFX/drivers/packed/pack_sub_byte.h"

#include <algorithm>
#include <cstring>

#include "GFX/drivers/packed/gen_routines.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/drivers/packed/pack_generic.h"
#include "GFX/drivers/packed/pack_polygon.h"
#include "GFX/drivers/packed/pack_raster.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/translate.h"

PACK_driverState* PACK4_state = nullptr;
PACK_driverState* PACK1_state = nullptr;

namespace {

// A pixel's place in a byte of the surface and of an image row, for a depth of Bits bits.
template <int Bits>
struct SubByte {
  // Two pixels a byte with mask 15 at four bits, eight with mask 1 at one bit.
  static constexpr int kPerByte = 8 / Bits;
  static constexpr uint32_t kMask = (1u << Bits) - 1;
  // PACK1 keeps the leftmost pixel high; PACK4 the even pixel low.
  static int SurfaceShift(int x) { return Bits == 1 ? 7 - x % 8 : (x & 1) * 4; }
  // Images keep the leftmost pixel high at both depths.
  static int ImageShift(int pos) { return 8 - Bits - (pos % kPerByte) * Bits; }
};

// Combines value v (already at its bits, inside mask m) into a byte by write mode; a mode
// above 3 writes nothing.
void Write(uint8_t& byte, uint8_t m, uint8_t c, uint32_t mode) {
  // With byte 0xA7, mask 0x0F and value 0x05, mode 0 gives 0xA5, mode 1 0xA5, mode 2 0xA7 and mode
  // 3 0xA2. The AND case sets the bits outside the mask in its operand, so the upper nibble
  // survives there too.
  switch (mode) {
    case 0: byte = uint8_t((byte & ~m) | c); break;
    case 1: byte = uint8_t(byte & (c | ~m)); break;
    case 2: byte = uint8_t(byte | c); break;
    case 3: byte = uint8_t(byte ^ c); break;
    default: break;
  }
}

// Row copies combine by the image operations: 0 copy, 2 OR, 3 XOR, anything else AND.
void Combine(uint8_t& byte, uint8_t m, uint8_t c, int op) { Write(byte, m, c, op == 0 || op == 2 || op == 3 ? op : 1); }

// The row number is widened to pointer size before the multiply, so on 64-bit builds a large
// surface does not overflow int.
uint8_t* RowOf(const GFX_DC& d, int y) { return d.surface + intptr_t(y) * d.bytesPerLine; }

template <int Bits>
uint32_t GetPixel(int x, int y) {
  // There is no clipping here: x and y must already lie on the surface.
  const uint8_t byte = RowOf(GFX_currentDC, y)[x / SubByte<Bits>::kPerByte];
  return byte >> SubByte<Bits>::SurfaceShift(x) & SubByte<Bits>::kMask;
}

template <int Bits>
void PutPixel(int x, int y) {
  const GFX_DC& d = GFX_currentDC;
  const int shift = SubByte<Bits>::SurfaceShift(x);
  const uint8_t m = uint8_t(SubByte<Bits>::kMask << shift);
  // The colour is cut to the depth first, so its higher bits cannot spill into the neighbouring
  // pixel: 0x12 is written as 2 at four bits and as 0 at one.
  const uint8_t c = uint8_t((d.colorValue & SubByte<Bits>::kMask) << shift);
  Write(RowOf(d, y)[x / SubByte<Bits>::kPerByte], m, c, d.writeMode);
}

// The second modulo makes a negative bufferX land in 0 .. perByte - 1, since % keeps the sign of
// its left operand: -3 with eight pixels a byte gives -3, then 5.
int PlaceInByte(int bufferX, int perByte) { return ((bufferX % perByte) + perByte) % perByte; }

template <int Bits>
void GetScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op) {
  using P = SubByte<Bits>;
  const uint8_t* row = RowOf(PACK_fresh(dc), y);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  // Counting starts inside the first buffer byte, so `buffer` must point at the byte holding the
  // first pixel; whole bytes of bufferX are not added.
  int pos = PlaceInByte(bufferX, P::kPerByte);
  for (int x = x1; x < x2; ++x, ++pos) {
    // Reading by surface order and writing by image order swaps the nibbles at four bits: surface
    // byte 0x21 holds pixel 0 = 1 and pixel 1 = 2, and becomes image byte 0x12.
    const uint32_t v = row[x / P::kPerByte] >> P::SurfaceShift(x) & P::kMask;
    const int shift = P::ImageShift(pos);
    // Even a plain copy merges under the mask, so buffer pixels before the first and after the
    // last copied one stay as they were.
    Combine(out[pos / P::kPerByte], uint8_t(P::kMask << shift), uint8_t(v << shift), op);
  }
}

template <int Bits>
void PutScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op) {
  using P = SubByte<Bits>;
  uint8_t* row = RowOf(PACK_fresh(dc), y);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  int pos = PlaceInByte(bufferX, P::kPerByte);
  for (int x = x1; x < x2; ++x, ++pos) {
    // The mirror of GetScanLine: the shifts trade places, and an empty range with x1 >= x2 touches
    // nothing.
    const uint32_t v = in[pos / P::kPerByte] >> P::ImageShift(pos) & P::kMask;
    const int shift = P::SurfaceShift(x);
    Combine(row[x / P::kPerByte], uint8_t(P::kMask << shift), uint8_t(v << shift), op);
  }
}

// The bytes of a PACK1 span under mask m take bit `bit` (all ones or zeros) by write mode.
void FillPass(uint8_t* row, int first, int last, uint8_t firstMask, uint8_t lastMask, uint32_t bit, uint32_t mode) {
  const uint8_t fill = bit ? 0xFF : 0x00;
  // A span within one byte needs both masks at once; two separate writes would reach past its ends
  // and, in XOR mode, flip pixels twice.
  if (first == last) {
    const uint8_t m = uint8_t(firstMask & lastMask);
    Write(row[first], m, uint8_t(fill & m), mode);
    return;
  }
  Write(row[first], firstMask, uint8_t(fill & firstMask), mode);
  // Replacing whole bytes needs no old contents, so the middle is set in one go. With neighbouring
  // first and last bytes the length is 0.
  if (mode == 0) {
    std::memset(row + first + 1, fill, size_t(last - first - 1));
  } else {
    for (int i = first + 1; i < last; ++i) Write(row[i], 0xFF, fill, mode);
  }
  Write(row[last], lastMask, uint8_t(fill & lastMask), mode);
}

// The pattern's set bits inside the span get the foreground bit (flipped by it in XOR mode).
void PatternPass(uint8_t* row, int first, int last, uint8_t firstMask, uint8_t lastMask, uint8_t pattern,
                 uint32_t bit, uint32_t mode) {
  // Clear pattern bits never enter the mask, so those pixels keep what an earlier FillPass or the
  // surface put there.
  for (int i = first; i <= last; ++i) {
    uint8_t m = 0xFF;
    if (i == first) m &= firstMask;
    if (i == last) m &= lastMask;
    const uint8_t p = uint8_t(pattern & m);
    if (mode == 3) {
      // XOR with a foreground bit of 0 changes nothing, so that case writes nothing.
      if (bit) row[i] ^= p;
    } else if (bit) {
      row[i] |= p;
    } else {
      row[i] &= uint8_t(~p);
    }
  }
}

// What differs between the two drivers.
struct SubByteDriver {
  // A reference to the global pointer, so Init and Destroy can replace the shared state even
  // through a const record.
  PACK_driverState*& state;
  void (*destroy)(GFX_DC*);
  uint32_t (*allocSurface)(GFX_DC*);
  int bits;
  uint32_t maxColor;
  decltype(GFX_deviceVecs::getPixel) getPixel;
  decltype(GFX_deviceVecs::putPixel) putPixel;
  decltype(GFX_deviceVecs::getScanLine) getScanLine;
  decltype(GFX_deviceVecs::putScanLine) putScanLine;
  decltype(GFX_styleVecs::scanLine) scanLine;
};

// PACK4 has no span routine of its own and takes the default pattern span; PACK1 supplies one that
// works on whole bytes.
const SubByteDriver kPack4 = {PACK4_state,       PACK4_destroy,     PACK4_allocSurface, 4,
                              15,                PACK4_getPixel,    PACK4_putPixel,     PACK4_getScanLine,
                              PACK4_putScanLine, GFX_drvPatternScanLine};
const SubByteDriver kPack1 = {PACK1_state,       PACK1_destroy,  PACK1_allocSurface, 1,
                              1,                 PACK1_getPixel, PACK1_putPixel,     PACK1_getScanLine,
                              PACK1_putScanLine, PACK1_scanLine};

// Both depths get the same table but for the four pixel and row routines and the span routine
// taken from the record.
void SetupVectors(GFX_DC* dc, const SubByteDriver& k) {
  GFX_deviceVecs& dev = dc->r.dev;
  dev.getWinDC = GFX_drvNoWinDC;
  dev.getDefaultPalette = GFX_drvNoPalette;
  GFX_installDefaultSetters(dc);
  dev.getPixel = k.getPixel;
  dev.putPixel = k.putPixel;
  dev.getScanLine = k.getScanLine;
  dev.putScanLine = k.putScanLine;
  dev.putMonoImage = PACK_putMonoImage;
  dev.getImage = GFX_drvGetImageByLines;
  dev.putImage = GFX_drvPutImageByLines;
  dev.saveRectSize = GEN_saveRectSize;
  dev.saveRect = GEN_saveRect;
  dev.restoreRect = GEN_restoreRect;
  dev.stretchBitmap1x2 = PACK_stretchBlt1x2;
  dev.stretchBitmap2x2 = PACK_stretchBlt2x2;
  dev.stretchBitmap = PACK_stretchBlt;

  GFX_furtherVecs& more = dc->r.more;
  more.drawStrBitmap = PACK_drawStrBitmapDir;
  more.drawCharVector = PACK_drawCharVector;
  more.bitBltDC = PACK_bitBltDC;
  more.stippleLine = GEN_stippleLine;
  more.fillPolygon = PACK_fillPolygon;
  more.fillConvexPolygon = PACK_fillConvexPolygon;
  more.translateImage = GFX_translateImage;
  more.srcTransBlt = GEN_srcTransBlt;
  more.dstTransBlt = GEN_dstTransBlt;
  more.scanRightForColor = GEN_scanRightForColor;
  more.scanLeftForColor = GEN_scanLeftForColor;
  more.scanRightWhileColor = GEN_scanRightWhileColor;
  more.scanLeftWhileColor = GEN_scanLeftWhileColor;
  more.triangle = PACK_triangleSlot;
  more.quad = PACK_quadSlot;
  more.zBegin = PACK_zBegin;

  GFX_setStyleVec0(dc, PACK_line);
  // The solid, solid-with-operation and dither rows take the generic line instead. This has to
  // follow the call above, which would otherwise put PACK_line back.
  for (int r : {GFX_rowSolid, GFX_rowSolidOp, GFX_rowDither}) dc->r.style[r].line = GEN_line;
  GFX_setStyleVec1(dc, k.scanLine);
  GFX_setStyleVec2(dc, PACK_fillRect);
  GFX_setStyleVec3(dc, PACK_drawScanList);
  GFX_setStyleVec4(dc, PACK_drawEdgeSpans);
  GFX_setStyleVec5(dc, PACK_drawRegion);
  PACK_installEllipses(dc);  // also the getArcCoords slot
}

int Init(const SubByteDriver& k, GFX_DC* dc) {
  // The kind first: a failure below is reported as a memory context's (no memory).
  dc->kind = GFX_dcMemory;
  // The first context of a driver creates the zeroed state; later ones share it.
  if (!k.state) {
    k.state = static_cast<PACK_driverState*>(GFX_calloc(1, sizeof(PACK_driverState)));
    if (!k.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  dc->v = k.state;
  // Counts this context in; Destroy counts it out through dc->v, so the two must stay paired.
  ++k.state->refCount;
  dc->bitsPerPixel = uint32_t(k.bits);
  dc->numPlanes = 1;
  dc->maxColor = k.maxColor;
  dc->maxPage = 0;
  dc->aspectRatio = 1000;
  dc->ellipseFixup = 1;
  if (k.bits == 1) dc->zBuffer = nullptr;
  k.state->destroy = k.destroy;
  SetupVectors(dc, k);
  if (dc->surface) return 1;  // the caller owns the pixels and the row length
  const int width = dc->maxX + 1;
  // Bytes are rounded up to hold the last pixels, then to a multiple of four: 5 pixels at four
  // bits need 3 bytes and get 4, 33 pixels at one bit need 5 and get 8.
  const int bytes = k.bits == 4 ? (width + 1) / 2 : (width + 7) / 8;
  dc->bytesPerLine = (bytes + 3) & ~3;
  if (!k.allocSurface(dc)) {
    GFX_resultCode = grNoMem;
    return 0;
  }
  dc->hasWinDC = 1;  // the context owns its pixel memory
  return 1;
}

uint32_t AllocSurface(GFX_DC* dc) {
  // The size is worked out in 64 bits because the product of two ints can exceed 32; one that does
  // not fit the uint32_t result is refused with 0, which Init reports as no memory.
  const int64_t bytes = int64_t(dc->bytesPerLine) * (int64_t(dc->maxY) + 1);
  if (dc->bytesPerLine <= 0 || dc->maxY < 0 || bytes > int64_t(UINT32_MAX)) return 0;
  dc->surface = static_cast<uint8_t*>(GFX_calloc(size_t(bytes), 1));
  return dc->surface ? uint32_t(bytes) : 0;
}

void Destroy(const SubByteDriver& k, GFX_DC* dc) {
  // A z-buffer flagged as borrowed belongs to someone else and is just unlinked.
  if (!(dc->flags & GFX_flagZBorrowed)) GFX_free(dc->zBuffer);
  dc->zBuffer = nullptr;
  PACK_driverState* state = dc->v;
  // The last context out frees the state and clears the global pointer, so that a later Init
  // allocates a new one.
  if (state && --state->refCount == 0) {
    if (state != k.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(k.state);
    k.state = nullptr;
  }
  dc->v = nullptr;
  // Pixels are freed just where Init allocated them and set this flag; clearing the pointer and
  // the flag keeps a second call from freeing them again.
  if (dc->hasWinDC) {
    GFX_free(dc->surface);
    dc->surface = nullptr;
  }
  dc->hasWinDC = 0;
}

// Adapters to the driver record's entry signature; the remaining arguments are ignored, so the
// context must already hold its size.
int InitEntry4(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK4_init(dc); }
int InitEntry1(GFX_DC* dc, int, int, void*, int, int, int, int, int) { return PACK1_init(dc); }

}  // namespace

const GFX_driverRecord PACK4_driver = GFX_makeDriverHeader("PACK4.DRV", "PACK4.DRV", 0, nullptr, InitEntry4);
const GFX_driverRecord PACK1_driver = GFX_makeDriverHeader("PACK1.DRV", "PACK1.DRV", 0, nullptr, InitEntry1);

int PACK4_init(GFX_DC* dc) { return Init(kPack4, dc); }
int PACK1_init(GFX_DC* dc) { return Init(kPack1, dc); }
void PACK4_destroy(GFX_DC* dc) { Destroy(kPack4, dc); }
void PACK1_destroy(GFX_DC* dc) { Destroy(kPack1, dc); }
uint32_t PACK4_allocSurface(GFX_DC* dc) { return AllocSurface(dc); }
uint32_t PACK1_allocSurface(GFX_DC* dc) { return AllocSurface(dc); }

uint32_t PACK4_getPixel(int x, int y) { return GetPixel<4>(x, y); }
void PACK4_putPixel(int x, int y) { PutPixel<4>(x, y); }
uint32_t PACK1_getPixel(int x, int y) { return GetPixel<1>(x, y); }
void PACK1_putPixel(int x, int y) { PutPixel<1>(x, y); }

void PACK4_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op) {
  GetScanLine<4>(dc, y, x1, x2, buffer, bufferX, op);
}
void PACK4_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op) {
  PutScanLine<4>(dc, y, x1, x2, buffer, bufferX, op);
}
void PACK1_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op) {
  GetScanLine<1>(dc, y, x1, x2, buffer, bufferX, op);
}
void PACK1_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op) {
  PutScanLine<1>(dc, y, x1, x2, buffer, bufferX, op);
}

void PACK1_scanLine(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  // The ends may come in either order; the right end is left out after the swap, so equal ends
  // draw nothing.
  if (x1 > x2) std::swap(x1, x2);
  if (x1 == x2) return;
  const int first = x1 / 8, last = (x2 - 1) / 8;
  // The pixels inside the span in its first and last byte.
  const uint8_t firstMask = uint8_t(~(0xFE << (7 - x1 % 8)));
  // For x1 = 3 and x2 = 13 the bytes are 0 and 1, the first mask 0x1F (pixels 3 to 7) and this one
  // 0xF8 (pixels 8 to 12), ten pixels in all.
  const uint8_t lastMask = uint8_t(~(0x7F >> ((x2 - 1) % 8)));
  uint8_t* row = RowOf(d, y);
  if (d.penStyle != 2) {
    const uint32_t bit = (d.penStyle == 1 ? d.backColorValue : d.colorValue) & 1;
    FillPass(row, first, last, firstMask, lastMask, bit, d.writeMode);
  }
  // Style 1 lays the pattern over the background fill made above, while style 2 skips that fill
  // and leaves the gaps untouched. The pattern row comes from y and repeats in each surface byte,
  // so adjoining spans line up.
  if (d.penStyle != 0)
    PatternPass(row, first, last, firstMask, lastMask, d.penPattern[y & 7], d.colorValue & 1, d.writeMode);
}
