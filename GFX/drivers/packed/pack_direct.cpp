// The 32- and 24-bit packed-pixel drawing routines: pixels, row copies, lines, spans in the
// write modes and the pen pattern, monochrome and memory images, saved rectangles, the
// colour-index shaded and z-buffered lines and span runs, and the z-buffer clears. Written once
// over the pixel size; the 24-bit routines ignore the top byte of every value.
#include "GFX/drivers/packed/pack_direct.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "GFX/drivers/packed/line_walk.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/render_defaults.h"
#include "GFX/translate.h"

namespace {

// These are compared directly with the context's writeMode, so the numbers must not change.
enum : uint32_t { kReplace = 0, kAnd = 1, kOr = 2, kXor = 3 };

// Modes other than replace, OR and XOR act as AND.
uint32_t ModeOf(uint32_t writeMode) {
  return writeMode == kReplace || writeMode == kOr || writeMode == kXor ? writeMode : kAnd;
}

// Applies a mode to one pixel. All modes but replace read the surface first, so drawing a pixel
// twice under XOR restores it; callers must visit each pixel once.
template <int B>
inline void Combine(uint8_t* p, uint32_t v, uint32_t mode) {
  switch (mode) {
    case kReplace: PACK_store<B>(p, v); break;
    case kXor: PACK_store<B>(p, PACK_load<B>(p) ^ v); break;
    case kOr: PACK_store<B>(p, PACK_load<B>(p) | v); break;
    default: PACK_store<B>(p, PACK_load<B>(p) & v); break;
  }
}

// n pixels of v from p in replace mode: words for 32 bits, four 24-bit pixels as three words,
// 16-bit pixels in pairs after one store that reaches a 4-byte boundary.
template <int B>
void Fill(uint8_t* p, int n, uint32_t v) {
  // Callers pass the difference of two ends without testing it, and empty or reversed spans stop
  // here.
  if (n <= 0) return;
  if constexpr (B == 2) {
    // An address with bit 1 set is halfway through a word; one single pixel brings the rest to a
    // 4-byte boundary. Of 36 pixels starting there, 1 goes first, then a block of 32, one pair and
    // a last single.
    if (reinterpret_cast<uintptr_t>(p) & 2) {
      PACK_store<2>(p, v);
      p += 2, --n;
    }
    // Pairs in words, 32 pixels a block.
    const uint32_t pair = (v & 0xFFFF) * 0x10001u;
    // 16 words hold 32 pixels of two bytes, which is why the loop below counts down by 32.
    uint32_t block[16];
    std::fill(block, block + 16, pair);
    for (; n >= 32; n -= 32, p += sizeof block) std::memcpy(p, block, sizeof block);
    for (; n >= 2; n -= 2, p += 4) PACK_store<4>(p, pair);
    if (n) PACK_store<2>(p, v);
    return;
  }
  // Blocks of 16 pixels, a whole number of words at either depth.
  constexpr int kBlock = 16;
  // 16 pixels make 48 bytes at 24 bits and 64 at 32 bits, so one prepared block can be copied over
  // and over. A span of 37 pixels takes two blocks and five single stores.
  uint8_t block[kBlock * B];
  for (int k = 0; k < kBlock; ++k) PACK_store<B>(block + B * k, v);
  int i = 0;
  for (; i + kBlock <= n; i += kBlock) std::memcpy(p + B * i, block, sizeof block);
  for (; i < n; ++i) PACK_store<B>(p + B * i, v);
}

// n pixels under a write mode; each mode has its own loop.
template <int B>
void FillOp(uint8_t* p, int n, uint32_t v, uint32_t mode) {
  switch (mode) {
    // Only replace can use the block fill, as the other modes need the old value of each pixel.
    case kReplace: Fill<B>(p, n, v); break;
    case kXor: for (int i = 0; i < n; ++i, p += B) PACK_store<B>(p, PACK_load<B>(p) ^ v); break;
    case kOr: for (int i = 0; i < n; ++i, p += B) PACK_store<B>(p, PACK_load<B>(p) | v); break;
    default: for (int i = 0; i < n; ++i, p += B) PACK_store<B>(p, PACK_load<B>(p) & v); break;
  }
}

// Addresses a pixel of the current context as it stands, without PACK_fresh; routines that receive
// a context call that first.
template <int B>
uint8_t* At(int x, int y) {
  return PACK_pixelAt<B>(GFX_currentDC, x, y);
}

template <int B>
void GetScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int op) {
  // x2 is excluded, and the test also keeps a negative width from turning into a huge size_t.
  if (x2 <= x1) return;
  PACK_combineBytes(static_cast<uint8_t*>(buffer), PACK_pixelAt<B>(PACK_fresh(dc), x1, y), size_t(x2 - x1) * B, op);
}

template <int B>
void PutScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int op) {
  if (x2 <= x1) return;
  const GFX_DC& d = PACK_fresh(dc);
  const size_t n = size_t(x2 - x1) * B;
  // A plain store goes through the surface copy, which respects the context's flags; any other op
  // combines the bytes with what is already there.
  if (op == 0) PACK_copyIntoSurface(d, PACK_pixelAt<B>(d, x1, y), buffer, n);
  else PACK_combineBytes(PACK_pixelAt<B>(d, x1, y), static_cast<const uint8_t*>(buffer), n, op);
}

// Ends are 16.16 coordinates. A line with equal x skips the walker and steps down the surface by
// bytesPerLine.
template <int B>
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const GFX_DC& d = GFX_currentDC;
  const uint32_t color = d.colorValue, mode = ModeOf(d.writeMode);
  if (x1 == x2) {
    // The vertical case draws both ends, from the smaller row on: rounded rows 2 and 5 give 4
    // pixels, and equal rows give one.
    const int a = GFX_fixRound(y1), b = GFX_fixRound(y2);
    uint8_t* p = At<B>(GFX_fixRound(x1), std::min(a, b));
    for (int n = std::abs(b - a) + 1; n > 0; --n, p += d.bytesPerLine) Combine<B>(p, color, mode);
    return;
  }
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::truncated, mode != kReplace);
  for (int i = 0; i < w.count; ++i, w.step()) Combine<B>(At<B>(w.x, w.y), color, mode);
}

template <int B>
void ScanLine(int y, int x1, int x2, bool op) {
  // Either order of the ends is accepted, and x2 is not drawn after the swap.
  if (x1 > x2) std::swap(x1, x2);
  const GFX_DC& d = GFX_currentDC;
  // The op form assumes a mode other than replace: given 0 it ANDs.
  const uint32_t mode = op ? (ModeOf(d.writeMode) == kReplace ? kAnd : ModeOf(d.writeMode)) : kReplace;
  FillOp<B>(At<B>(x1, y), x2 - x1, d.colorValue, mode);
}

template <int B>
void ScanLinePattern(int y, int x1, int x2) {
  const GFX_DC& d = GFX_currentDC;
  if (x1 > x2) std::swap(x1, x2);
  // Only styles 1 (opaque) and 2 (clear bits leave the surface alone) are drawn here; the generic
  // routine handles the rest.
  if (d.penStyle != 1 && d.penStyle != 2) {
    GFX_drvPatternScanLine(y, x1, x2);
    return;
  }
  // The pattern repeats every 8 rows. With the byte 0xA0, pixels 8 and 10 take colorValue, while 9
  // and 11 to 15 take backColorValue in style 1 and stay unchanged in style 2.
  const uint8_t bits = d.penPattern[y & 7];
  const uint32_t mode = ModeOf(d.writeMode);
  const bool opaque = d.penStyle == 1;
  uint8_t* p = At<B>(x1, y);
  for (int x = x1; x < x2; ++x, p += B) {
    // Anchored to the device: pixel x uses bit 7 - (x mod 8) of the row's pattern byte.
    if (bits & (0x80 >> (x & 7))) Combine<B>(p, d.colorValue, mode);
    else if (opaque) Combine<B>(p, d.backColorValue, mode);
  }
}

// Fills in replace mode whatever the write mode says. The right and bottom edges are excluded and
// the corners are not reordered, so a reversed rectangle draws nothing.
template <int B>
void FillRect(int x1, int y1, int x2, int y2) {
  for (int y = y1; y < y2; ++y) Fill<B>(At<B>(x1, y), x2 - x1, GFX_currentDC.colorValue);
}

// The list holds two ends per row, for consecutive rows from y. With y 10, the entries 3, 7, 9, 5
// fill pixels 3 to 6 of row 10 and 5 to 8 of row 11. Equal ends draw nothing but still use up a
// row.
template <int B>
void DrawScanList(int y, int count, const uint16_t* list) {
  for (int i = 0; i < count; ++i, ++y) {
    int a = list[2 * i], b = list[2 * i + 1];
    if (a > b) std::swap(a, b);
    Fill<B>(At<B>(a, y), b - a, GFX_currentDC.colorValue);
  }
}

// Fills the rows between two edges kept in the current context. The edges and rasterY are left
// advanced, so the next section can carry on from there; rasterLines stays unchanged.
template <int B>
void DrawEdgeSpans() {
  GFX_DC& d = GFX_currentDC;
  int y = d.rasterY;
  for (int n = d.rasterLines; n > 0; --n, ++y) {
    // Rounded copies are sorted, not the edges themselves. Each edge therefore keeps its own slope
    // even where the two cross.
    int a = GFX_fixRound(d.rasterXA), b = GFX_fixRound(d.rasterXB);
    if (a > b) std::swap(a, b);
    Fill<B>(At<B>(a, y), b - a, d.colorValue);
    d.rasterXA += d.rasterDxA;
    d.rasterXB += d.rasterDxB;
  }
  d.rasterY = y;
}

template <int B>
void PutImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, const void* src,
              int srcPitch) {
  // Only a plain store is done here; the other ops are drawn line by line by the generic routine.
  if (op != 0) {
    GFX_drvPutImageByLines(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);
    return;
  }
  if (right <= left) return;
  const GFX_DC& d = PACK_fresh(dc);
  // left and top select the part of the memory image, while dstX and dstY place it on the surface.
  const uint8_t* from = static_cast<const uint8_t*>(src) + intptr_t(top) * srcPitch + intptr_t(left) * B;
  for (int y = dstY; y < dstY + (bottom - top); ++y, from += srcPitch)
    PACK_copyIntoSurface(d, PACK_pixelAt<B>(d, dstX, y), from, size_t(right - left) * B);
}

// Bytes in front of the saved rows: row length and row count with 16 bits each, then a 32-bit
// surface offset.
constexpr int kSaveHeader = 8;

// Keeps the low 16 bits only, so saved row lengths and row counts must stay below 65536.
void Put16(uint8_t* p, uint32_t v) { PACK_store<2>(p, v); }

}  // namespace

// Saves a rectangle as header, rows and a 4-byte trailer. The rows are widened, and the trailer
// tells which bytes of them were asked for. At 24 bits, columns 5 to 10 are saved as 4 to 12: 24
// bytes a row, 3 to skip and 15 wanted.
template <int B>
void PACK_saveRectOf(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {
  const GFX_DC& d = PACK_fresh(dc);
  // Whole 32-bit words: 8- and 24-bit rows in fours of pixels, 16-bit rows in pairs.
  int x0 = left, x1 = right;
  if constexpr (B != 4) {
    constexpr int kAlign = B == 2 ? 2 : 4;
    x0 = left & ~(kAlign - 1);
    // Rounding up must not read past the last column, so the right end is capped; such rows can be
    // shorter than a whole multiple.
    x1 = std::min((right + kAlign - 1) & ~(kAlign - 1), d.maxX + 1);
  }
  const int rowBytes = std::max(0, x1 - x0) * B, rows = std::max(0, bottom - top);
  uint8_t* out = static_cast<uint8_t*>(buffer);
  Put16(out, uint32_t(rowBytes));
  Put16(out + 2, uint32_t(rows));
  // The buffer records its place as a byte offset from the start of the surface, which is why the
  // restore needs no coordinates.
  PACK_store<4>(out + 4, uint32_t(intptr_t(top) * d.bytesPerLine + intptr_t(x0) * B));
  out += kSaveHeader;
  for (int y = top; y < bottom; ++y, out += rowBytes) std::memcpy(out, PACK_pixelAt<B>(d, x0, y), size_t(rowBytes));
  // After the loop out points just behind the last row, where the trailer belongs.
  Put16(out, uint32_t((left - x0) * B));
  Put16(out + 2, uint32_t(std::max(0, right - left) * B));
}

// Puts back what PACK_saveRectOf stored, taking size and place from the buffer itself. The trailer
// can be found only after the row length and row count have been read.
template <int B>
void PACK_restoreRectOf(GFX_DC* dc, const void* buffer) {
  const GFX_DC& d = PACK_fresh(dc);
  const uint8_t* in = static_cast<const uint8_t*>(buffer);
  const int rowBytes = int(PACK_load<2>(in)), rows = int(PACK_load<2>(in + 2));
  const uint32_t offset = PACK_load<4>(in + 4);
  const uint8_t* trailer = in + kSaveHeader + size_t(rowBytes) * rows;
  const int skip = int(PACK_load<2>(trailer)), wanted = int(PACK_load<2>(trailer + 2));
  // A buffer that does not fit the context is not written back.
  if (d.bytesPerLine <= 0 || skip + wanted > rowBytes) return;
  // Turns the offset back into a position using this context's pitch. With 1920 bytes per line,
  // 7692 is row 4 and byte 12, which is pixel 4 at 24 bits.
  const int64_t row = offset / uint32_t(d.bytesPerLine), column = offset % uint32_t(d.bytesPerLine);
  // The block must end within the last row and column and start on a pixel boundary. A context
  // with another pitch or size can fail this, and then nothing is written.
  if (row + rows > int64_t(d.maxY) + 1 || column + rowBytes > (int64_t(d.maxX) + 1) * B || column % B) return;
  // Surface and buffer both step over the padding on the left, so only the requested columns
  // change.
  uint8_t* to = d.surface + offset + skip;
  in += kSaveHeader + skip;
  for (int r = 0; r < rows; ++r, in += rowBytes, to += d.bytesPerLine) PACK_copyIntoSurface(d, to, in, size_t(wanted));
}
// The 8-bit versions are instantiated by hand because no macro use below calls them, and the
// template bodies are visible only here.
template void PACK_saveRectOf<1>(GFX_DC*, int, int, int, int, void*);
template void PACK_restoreRectOf<1>(GFX_DC*, const void*);

namespace {

// The per-pixel step of a value along a line of major length M (16.16): (delta x 65536) / M,
// 0 for a line of one pixel (a line whose ends coincide draws one pixel in the first end's
// colour and depth).
int64_t LineStep(int64_t delta, int32_t major) { return major > 0 ? delta * 65536 / major : 0; }

// The pixel of colour index c (16.16): on 8-bit contexts the index itself, deeper contexts look
// it up in the shade table.
template <int B>
inline uint32_t ShadePixel(const uint32_t* shade, uint32_t c) {
  // c is unsigned, so the shift yields an index from 0 to 65535: 0x00058000 is index 5. The shade
  // table must have an entry for every index a line or span reaches.
  if constexpr (B == 1) return c >> 16;
  else return shade[c >> 16];
}

// The colour step along a row: (delta << 16) / width, kept within what 32 bits hold (a row
// narrower than a pixel with a large colour difference would overflow it).
uint32_t RowStep(int64_t delta, int64_t width) {
  // Both arguments are 16.16, and so is the result: a change of 4.0 over a width of 8.0 gives
  // 0x8000, half an index per pixel. A falling colour comes back as a wrapped unsigned number,
  // which still subtracts when added.
  if (width <= 0) return 0;
  const int64_t step = delta * 65536 / width;
  return uint32_t(int32_t(std::clamp<int64_t>(step, INT32_MIN, INT32_MAX)));
}

// Colour-index shaded line, optionally z-buffered (ZBits 16 or 32) and optionally flat (the
// pixel takes colorValue).
template <int B, int ZBits, bool Shaded>
void ShadedLine(int32_t x1, int32_t y1, uint32_t z1, int32_t c1, int32_t x2, int32_t y2, uint32_t z2, int32_t c2) {
  const GFX_DC& d = GFX_currentDC;
  const auto* shade = static_cast<const uint32_t*>(d.shadeTable);
  PACK_lineWalk w(x1, y1, x2, y2, PACK_lineWalk::truncated, false);
  uint32_t c = uint32_t(c1);
  const uint32_t dc = uint32_t(LineStep(int64_t(c2) - c1, w.major));
  // 16-bit depths are the 32-bit ones shifted down by 15 (logically), stepped by whole units.
  uint32_t z = ZBits == 16 ? (z1 >> 15) & 0xFFFF : z1, dz = 0;
  // The difference is taken in 64 bits because two 32-bit depths can lie further apart than
  // int32_t holds.
  const int64_t zDelta = int64_t(z2) - int64_t(z1);
  // Equals the depth change per pixel divided by 0x8000: a change of 0x80000 over 8 pixels (major
  // 0x80000) gives 16 >> 3 = 2 units a pixel, matching 16 units over 8 pixels. The mask keeps a
  // negative step as its 16-bit wrapped form.
  if constexpr (ZBits == 16) dz = w.major > 0 ? uint32_t((zDelta * 16 / w.major) >> 3) & 0xFFFF : 0;
  else dz = uint32_t(LineStep(zDelta, w.major));
  // Colour and depth step in the loop header, so a pixel rejected by the depth test still moves
  // them on.
  for (int i = 0; i < w.count; ++i, w.step(), c += dc, z += dz) {
    if constexpr (ZBits != 0) {
      using Z = PACK_zBuffer<ZBits>;
      // The sum can carry out of 16 bits and is masked again: with a step of -1, held as 0xFFFF,
      // depth 5 becomes 0x10004 and then 4.
      if (!Z::Test(Z::At(d, w.x, w.y), ZBits == 16 ? z & 0xFFFF : z)) continue;
    }
    PACK_store<B>(At<B>(w.x, w.y), Shaded ? ShadePixel<B>(shade, c) : d.colorValue);
  }
}

// Span runs between the rasteriser's edges: colour-index shaded, z-buffered, or both. The left
// end of each row is drawn, the right end not.
template <int B, int ZBits, bool Shaded>
void SpanRun() {
  GFX_DC& d = GFX_currentDC;
  const auto* shade = static_cast<const uint32_t*>(d.shadeTable);
  // Copied first because the z-buffered variants count rasterLines down inside the loop.
  const int lines = d.rasterLines;
  for (int n = 0; n < lines; ++n) {
    const int y = d.rasterY + n;
    int l = GFX_fixRound(d.rasterXA), r = GFX_fixRound(d.rasterXB);
    // The colour step uses the exact width between the edges rather than the rounded pixel count.
    int64_t width = int64_t(d.rasterXB) - d.rasterXA;
    int32_t cl = d.rasterCA, cr = d.rasterCB;
    // Where the edges have crossed, the colours change sides with them and the width turns
    // positive. Only local copies are exchanged, so the stored edges keep their own steps.
    if (l > r) {
      std::swap(l, r);
      std::swap(cl, cr);
      width = -width;
    }
    // A row with no pixels is skipped, but the edges below must still move on.
    if (l < r) {
      const uint32_t dc = RowStep(int64_t(cr) - cl, width);
      uint32_t c = uint32_t(cl);
      uint8_t* p = At<B>(l, y);
      for (int x = l; x < r; ++x, p += B, c += dc) {
        if constexpr (ZBits != 0) {
          using Z = PACK_zBuffer<ZBits>;
          // Depth comes from a table entry for the device column added to the row's rasterZ, so it
          // does not depend on where the span starts.
          const auto offset = PACK_zStepEntry<ZBits>(d, x);
          const uint32_t depth = ZBits == 16 ? (uint32_t(d.rasterZ) >> 15) + offset : uint32_t(d.rasterZ) + offset;
          // The loop header advances p and c for hidden pixels too, which keeps the colour in step
          // with x.
          if (!Z::Test(Z::At(d, x, y), depth)) continue;
        }
        PACK_store<B>(p, Shaded ? ShadePixel<B>(shade, c) : d.colorValue);
      }
    }
    d.rasterXA += d.rasterDxA;
    d.rasterXB += d.rasterDxB;
    if constexpr (Shaded) {
      d.rasterCA += d.rasterDcA;
      d.rasterCB += d.rasterDcB;
    }
    if constexpr (ZBits != 0) {
      // Added as unsigned so that running past the 32-bit range wraps instead of being signed
      // overflow.
      d.rasterZ = int32_t(uint32_t(d.rasterZ) + uint32_t(d.rasterDzDy));
      // The z-buffered variants leave rasterLines at 0, while the colour-only one leaves it as it
      // was.
      --d.rasterLines;
    }
  }
  // Uses the saved count, since rasterLines may have reached 0 by now.
  d.rasterY += lines;
}

}  // namespace

// A 1-bit image (bit 7 leftmost), set bits in colorValue under the write mode, clipped to the
// clip rectangle: rows and whole bytes outside are skipped, the edge bytes masked.
template <int B>
void PACK_monoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {
  const GFX_DC& d = PACK_fresh(dc);
  if (bytesPerRow <= 0 || rows <= 0) return;
  const GFX_box& clip = d.clipRectDev;
  // Clip bounds are moved into image coordinates, so the loops below need no test per pixel. With
  // x 10 and a clip from 13 to 22, a 16-pixel row keeps pixels 3 to 11.
  const int firstRow = std::max(0, clip.top - y), endRow = std::min(rows, clip.bottom - y);
  const int firstPixel = std::max(0, clip.left - x);
  // Worked out in 64 bits because eight times a large bytesPerRow does not fit an int.
  const int endPixel = int(std::min<int64_t>(int64_t(bytesPerRow) * 8, int64_t(clip.right) - x));
  if (firstRow >= endRow || firstPixel >= endPixel) return;
  const uint32_t color = d.colorValue, mode = ModeOf(d.writeMode);
  const int firstByte = firstPixel >> 3, lastByte = (endPixel - 1) >> 3;
  // For pixels 3 to 11 the left mask is 0xFF >> 3 = 0x1F on byte 0, and the right mask is 0xF0 on
  // byte 1.
  const uint8_t leftMask = uint8_t(0xFF >> (firstPixel & 7));
  const uint8_t rightMask = uint8_t(0xFF << (7 - ((endPixel - 1) & 7)));
  for (int r = firstRow; r < endRow; ++r) {
    const uint8_t* src = bits + intptr_t(r) * bytesPerRow;
    for (int j = firstByte; j <= lastByte; ++j) {
      uint8_t b = src[j];
      // Both tests stand alone, since a single byte can be first and last at once and then needs
      // both masks.
      if (j == firstByte) b &= leftMask;
      if (j == lastByte) b &= rightMask;
      // Ends when no set bits remain, so blank bytes cost nothing. Clear bits leave the surface as
      // it was.
      for (int k = 0; b; ++k, b = uint8_t(b << 1))
        if (b & 0x80) Combine<B>(PACK_pixelAt<B>(d, x + j * 8 + k, y + r), color, mode);
    }
  }
}
template void PACK_monoImage<1>(GFX_DC*, int, int, int, int, const uint8_t*);

// Names each mix of colour and depth for one pixel size. Lines without depth pass 0 for it and
// flat ones pass 0 for the colours, which those instances do not use. Depths become unsigned here
// so that the shift by 15 is a logical one.
#define PACK_INDEX_DEFINITIONS(D, B)                                                                    \
  void D##_cLine(int32_t x1, int32_t y1, int32_t c1, int32_t x2, int32_t y2, int32_t c2) {              \
    ShadedLine<B, 0, true>(x1, y1, 0, c1, x2, y2, 0, c2);                                               \
  }                                                                                                     \
  void D##_zLine16(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {            \
    ShadedLine<B, 16, false>(x1, y1, uint32_t(z1), 0, x2, y2, uint32_t(z2), 0);                         \
  }                                                                                                     \
  void D##_zLine32(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2) {            \
    ShadedLine<B, 32, false>(x1, y1, uint32_t(z1), 0, x2, y2, uint32_t(z2), 0);                         \
  }                                                                                                     \
  void D##_czLine16(int32_t x1, int32_t y1, int32_t z1, int32_t c1, int32_t x2, int32_t y2, int32_t z2, \
                    int32_t c2) {                                                                       \
    ShadedLine<B, 16, true>(x1, y1, uint32_t(z1), c1, x2, y2, uint32_t(z2), c2);                        \
  }                                                                                                     \
  void D##_czLine32(int32_t x1, int32_t y1, int32_t z1, int32_t c1, int32_t x2, int32_t y2, int32_t z2, \
                    int32_t c2) {                                                                       \
    ShadedLine<B, 32, true>(x1, y1, uint32_t(z1), c1, x2, y2, uint32_t(z2), c2);                        \
  }                                                                                                     \
  void D##_cScanLines() { SpanRun<B, 0, true>(); }                                                      \
  void D##_zScanLines16() { SpanRun<B, 16, false>(); }                                                  \
  void D##_zScanLines32() { SpanRun<B, 32, false>(); }                                                  \
  void D##_czScanLines16() { SpanRun<B, 16, true>(); }                                                  \
  void D##_czScanLines32() { SpanRun<B, 32, true>(); }

// The full set of public names for one depth, ending with the shaded and z-buffered ones. The
// unnamed int of the scan-line transfers is ignored.
#define PACK_DIRECT_DEFINITIONS(D, B)                                                                   \
  uint8_t* D##_pixelAddressDC(const GFX_DC* dc, int x, int y) { return PACK_pixelAt<B>(*dc, x, y); }    \
  uint8_t* D##_pixelAddress(int x, int y) { return At<B>(x, y); }                                       \
  uint32_t D##_getPixel(int x, int y) { return PACK_load<B>(At<B>(x, y)); }                             \
  void D##_putPixel(int x, int y) {                                                                     \
    Combine<B>(At<B>(x, y), GFX_currentDC.colorValue, ModeOf(GFX_currentDC.writeMode));                 \
  }                                                                                                     \
  void D##_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int, int op) {                  \
    GetScanLine<B>(dc, y, x1, x2, buffer, op);                                                          \
  }                                                                                                     \
  void D##_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int, int op) {            \
    PutScanLine<B>(dc, y, x1, x2, buffer, op);                                                          \
  }                                                                                                     \
  void D##_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { Line<B>(x1, y1, x2, y2); }            \
  void D##_scanLine(int y, int x1, int x2) { ScanLine<B>(y, x1, x2, false); }                           \
  void D##_scanLineOp(int y, int x1, int x2) { ScanLine<B>(y, x1, x2, true); }                          \
  void D##_scanLinePattern(int y, int x1, int x2) { ScanLinePattern<B>(y, x1, x2); }                    \
  void D##_fillRect(int x1, int y1, int x2, int y2) { FillRect<B>(x1, y1, x2, y2); }                    \
  void D##_drawEdgeSpans() { DrawEdgeSpans<B>(); }                                                      \
  void D##_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits) {     \
    PACK_monoImage<B>(dc, x, y, bytesPerRow, rows, bits);                                               \
  }                                                                                                     \
  void D##_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,   \
                    const void* src, int srcPitch) {                                                    \
    PutImage<B>(dc, left, top, right, bottom, dstX, dstY, op, src, srcPitch);                           \
  }                                                                                                     \
  void D##_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer) {               \
    PACK_saveRectOf<B>(dc, left, top, right, bottom, buffer);                                                  \
  }                                                                                                     \
  void D##_restoreRect(GFX_DC* dc, const void* buffer) { PACK_restoreRectOf<B>(dc, buffer); }                  \
  PACK_INDEX_DEFINITIONS(D, B)
// 8-bit contexts take only the shaded and z-buffered part from here.
PACK_DIRECT_DEFINITIONS(PACK32, 4)
PACK_DIRECT_DEFINITIONS(PACK24, 3)
PACK_DIRECT_DEFINITIONS(PACK16, 2)
PACK_INDEX_DEFINITIONS(PACK8, 1)
#undef PACK_DIRECT_DEFINITIONS
#undef PACK_INDEX_DEFINITIONS

void PACK32_drawScanList(int y, int count, const uint16_t* list) { DrawScanList<4>(y, count, list); }
void PACK16_drawScanList(int y, int count, const uint16_t* list) { DrawScanList<2>(y, count, list); }

// In another write mode or pen the list goes span by span through the active span routine.
void PACK24_drawScanList(int y, int count, const uint16_t* list) {
  const GFX_DC& d = GFX_currentDC;
  // The direct fill knows only replace mode and the solid pen, so both must be 0 to use it.
  if (d.writeMode == 0 && d.penStyle == 0) {
    DrawScanList<3>(y, count, list);
    return;
  }
  for (int i = 0; i < count; ++i, ++y) {
    const int a = list[2 * i], b = list[2 * i + 1];
    // Ends are ordered and empty spans left out before the call, so the active routine receives a
    // plain left-to-right span.
    if (a != b) GFX_currentDC.r.active.scanLine(y, std::min(a, b), std::max(a, b));
  }
}

// Stores the depth with the same shift by 15 as the 16-bit lines and spans, so the values compare
// directly: 0x7FFFFFFF becomes 0xFFFF. right and bottom are excluded, and left must not exceed
// right, since the two form the ends of the fill.
void PACK_zClear16(int left, int top, int right, int bottom, uint32_t z) {
  const GFX_DC& d = GFX_currentDC;
  const uint16_t v = uint16_t(z >> 15);
  for (int y = top; y < bottom; ++y) std::fill(PACK_zBuffer<16>::At(d, left, y), PACK_zBuffer<16>::At(d, right, y), v);
}

// The 32-bit buffer takes z unchanged, and the bounds work as in the 16-bit clear.
void PACK_zClear32(int left, int top, int right, int bottom, uint32_t z) {
  const GFX_DC& d = GFX_currentDC;
  for (int y = top; y < bottom; ++y) std::fill(PACK_zBuffer<32>::At(d, left, y), PACK_zBuffer<32>::At(d, right, y), z);
}
