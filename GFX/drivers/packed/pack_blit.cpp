#include "GFX/drivers/packed/pack_blit.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "GFX/blit.h"
#include "GFX/drivers/packed/pack8_dither.h"
#include "GFX/drivers/packed/pixel_access.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/row_buffer.h"

namespace {

int BytesOf(uint32_t bits) { return bits == 15 ? 2 : int(bits + 7) / 8; }

// Entries of an 8-bit context's palette that count: maxColor + 1, or all of them when the
// record gives none (a bitmap's shell).
int PaletteEntries(const GFX_DC& dc) { return dc.maxColor > 0 && dc.maxColor < 256 ? int(dc.maxColor) + 1 : 256; }

const uint32_t* SourcePalette(const GFX_DC& src, const uint32_t* palette) { return palette ? palette : src.palette; }

// The two contexts hold the same kind of pixels: same depth and, with palette checks on, the
// same palette entries, or above 8 bits the same channel positions.
bool SameFormat(const GFX_DC& d, const GFX_DC& s, const uint32_t* palette, int identical) {
  if (!identical || d.bitsPerPixel != s.bitsPerPixel) return false;
  if (s.bitsPerPixel <= 8) {
    const uint32_t* sp = SourcePalette(s, palette);
    if (!GFX_checkPalettes || !sp || !d.palette) return true;
    const int n = std::min(PaletteEntries(s), PaletteEntries(d));
    return std::memcmp(sp, d.palette, size_t(n) * 4) == 0;
  }
  const GFX_pixelFormat &a = d.pixelFormat, &b = s.pixelFormat;
  return a.redPos == b.redPos && a.greenPos == b.greenPos && a.bluePos == b.bluePos;
}

// What an 8-bit source's indices become in the destination: the nearest destination palette
// index, or the colour packed with the destination's pixel format. Rebuilt whenever a palette,
// the destination depth or its format differs from the ones it was built for.
struct Translation {
  bool valid = false;
  uint32_t srcPalette[256], dstPalette[256];
  int dstEntries = 0;
  uint32_t dstBits = 0;
  GFX_pixelFormat format{};
  uint32_t entry[256];
};
Translation g_table;

bool SameFormatRecord(const GFX_pixelFormat& a, const GFX_pixelFormat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void EnsureTable(const GFX_DC& d, const GFX_DC& s, const uint32_t* palette) {
  const uint32_t* sp = SourcePalette(s, palette);
  if (!sp) sp = GFX_defaultPalette8;
  const bool indexed = d.bitsPerPixel == 8;
  const uint32_t* dp = indexed ? (d.palette ? d.palette : GFX_defaultPalette8) : nullptr;
  const int dn = indexed ? PaletteEntries(d) : 0;
  Translation& t = g_table;
  if (t.valid && t.dstBits == d.bitsPerPixel && std::memcmp(t.srcPalette, sp, sizeof t.srcPalette) == 0 &&
      (indexed ? t.dstEntries == dn && std::memcmp(t.dstPalette, dp, size_t(dn) * 4) == 0
               : SameFormatRecord(t.format, d.pixelFormat)))
    return;
  std::memcpy(t.srcPalette, sp, sizeof t.srcPalette);
  if (indexed) std::memcpy(t.dstPalette, dp, size_t(dn) * 4);
  t.dstEntries = dn;
  t.dstBits = d.bitsPerPixel;
  t.format = d.pixelFormat;
  for (int i = 0; i < 256; ++i) {
    const uint32_t e = sp[i];
    t.entry[i] = indexed ? uint32_t(GFX_nearestEntry(e, dp, dn))
                         : GFX_packColor(&d.pixelFormat, GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e));
  }
  t.valid = true;
}

uint32_t Channel(uint32_t p, uint32_t pos, uint32_t mask, uint32_t adjust) { return ((p >> pos) & mask) << adjust; }

// Converts count source pixels of SB bytes into destination pixels of DB bytes at out, pixel i
// repeats[i] times: 8-bit sources through the translation table, direct-colour ones by their
// channels, packed with the destination's format or dithered to the 8-bit colour cube (the
// column phase following the destination x) and shown with the destination's palette. Returns
// the end of the converted pixels.
template <int SB, int DB>
uint8_t* ConvertPixels(const GFX_DC& d, const GFX_pixelFormat& sf, int y, int column, int count, const uint8_t* src,
                       const uint32_t* repeats, uint8_t* out) {
  // An 8-bit destination shows the cube with its palette.
  [[maybe_unused]] const uint8_t* shown = SB != 1 && DB == 1 ? GFX_cubeOnPalette(d.palette) : nullptr;
  for (int i = 0; i < count; ++i, src += SB) {
    const uint32_t n = repeats[i];
    if (n == 0) continue;
    uint32_t v;
    if constexpr (SB == 1) {
      v = g_table.entry[*src];
    } else {
      const uint32_t p = PACK_load<SB>(src);  // each pixel read with its own width
      const uint32_t r = Channel(p, sf.redPos, sf.redMask, sf.redAdjust) & 255;
      const uint32_t g = Channel(p, sf.greenPos, sf.greenMask, sf.greenAdjust) & 255;
      const uint32_t b = Channel(p, sf.bluePos, sf.blueMask, sf.blueAdjust) & 255;
      if constexpr (DB == 1) {
        for (uint32_t k = 0; k < n; ++k, ++out, ++column) *out = shown[PACK8_ditherIndex(r, g, b, uintptr_t(column), y)];
        continue;
      }
      v = GFX_packColor(&d.pixelFormat, int(r), int(g), int(b));
    }
    for (uint32_t k = 0; k < n; ++k, out += DB) PACK_store<DB>(out, v);
    column += int(n);
  }
  return out;
}

using ConvertProc = uint8_t* (*)(const GFX_DC&, const GFX_pixelFormat&, int, int, int, const uint8_t*,
                                 const uint32_t*, uint8_t*);

template <int SB>
ConvertProc ForDestination(int db) {
  switch (db) {
    case 1: return ConvertPixels<SB, 1>;
    case 2: return ConvertPixels<SB, 2>;
    case 3: return ConvertPixels<SB, 3>;
    default: return ConvertPixels<SB, 4>;
  }
}

ConvertProc Converter(int sb, int db) {
  switch (sb) {
    case 1: return ForDestination<1>(db);
    case 2: return ForDestination<2>(db);
    case 3: return ForDestination<3>(db);
    default: return ForDestination<4>(db);
  }
}

// Writes the converted row into line and hands it to the destination's putScanLine slot.
void ConvertRow(GFX_DC* dc, const GFX_DC& s, int y, int x, int count, const uint8_t* srcRow, const uint32_t* repeats,
                uint8_t* line) {
  GFX_DC& d = PACK_fresh(dc);
  const int db = BytesOf(d.bitsPerPixel);
  const uint8_t* end =
      Converter(BytesOf(s.bitsPerPixel), db)(d, s.pixelFormat, y, x, count, srcRow, repeats, line);
  const int total = int((end - line) / db);
  if (total > 0) d.r.dev.putScanLine(dc, y, x, x + total, line, 0, 0);
}

template <bool Double>
void Doubling(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
              const uint32_t* palette, int identical) {
  GFX_DC& d = PACK_fresh(dc);
  const GFX_DC& s = PACK_fresh(src);
  if (!SameFormat(d, s, palette, identical) || s.bitsPerPixel < 8) {
    PACK_stretchBlt(dc, src, left, top, right, bottom, dstX, dstY, Double ? 0x20000 : 0x10000, 0x20000, palette,
                    identical);
    return;
  }
  if (right <= left) return;
  const int bytes = BytesOf(s.bitsPerPixel);
  d.r.dev.beginPixel();
  for (int sy = top, y = dstY; sy < bottom; ++sy, y += 2) {
    const uint8_t* row = s.surface + intptr_t(sy) * s.bytesPerLine + intptr_t(left) * bytes;
    for (int k = 0; k < 2; ++k) {
      if (Double) d.r.dev.stretchScanLine2x(dc, y + k, dstX, right - left, row);
      else d.r.dev.putScanLine(dc, y + k, dstX, dstX + (right - left), row, left, 0);
    }
  }
  d.r.dev.endPixel();
}

// The repeat count of each of `columns` source pixels at a 16.16 scale.
void Repeats(uint32_t* repeats, int columns, int32_t scale) {
  int64_t a = int64_t(scale) + 0x8000, previous = 0;
  for (int i = 0; i < columns; ++i, a += scale) {
    repeats[i] = uint32_t((a >> 16) - previous);
    previous = a >> 16;
  }
}

// The source's pixel as a palette entry (0x00RRGGBB): through its palette at 8 bits and below,
// by its channels above.
uint32_t EntryOf(const GFX_DC& s, const uint32_t* palette, uint32_t v) {
  if (s.bitsPerPixel <= 8) return palette ? palette[v & 255] & 0xFFFFFF : GFX_defaultPalette8[v & 255];
  int r, g, b;
  GFX_unpackColor(&s.pixelFormat, v, &r, &g, &b);
  return GFX_palEntry(r, g, b);
}

// Stretches from or to a 1- or 4-bit context: source rows are read through the source's own
// row copy (or straight from its surface at 8 bits and above), each pixel becomes the nearest
// entry of the destination's palette (or its packed colour), and the row goes to the
// destination's putScanLine slot in image order.
void SubByteStretch(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                    int32_t xScale, int32_t yScale, const uint32_t* palette, bool same) {
  GFX_DC& d = PACK_fresh(dc);
  GFX_DC& s = PACK_fresh(src);
  const int columns = right - left;
  const int64_t total = (int64_t(xScale) * columns + 0x8000) >> 16;
  if (columns <= 0 || bottom <= top || xScale <= 0 || yScale <= 0 || total <= 0 || total > INT32_MAX / 4) return;
  const int sb = BytesOf(s.bitsPerPixel), db = BytesOf(d.bitsPerPixel);
  // Repeats, the source row as one word a pixel, the source row as read, the destination row.
  const size_t words = size_t(columns) * 2;
  const size_t readBytes = size_t(GFX_spanBytes(&s, left, right)) + 4;
  const size_t lineBytes = size_t(total) * size_t(db) + 4;
  uint8_t* block = static_cast<uint8_t*>(GFX_calloc(words * 4 + readBytes + lineBytes, 1));
  if (!block) {
    GFX_resultCode = grNoMem;
    return;
  }
  uint32_t* repeats = reinterpret_cast<uint32_t*>(block);
  uint32_t* values = repeats + columns;
  uint8_t* read = block + words * 4;
  uint8_t* line = read + readBytes;
  Repeats(repeats, columns, xScale);
  const uint32_t* sp = SourcePalette(s, palette);
  const int dn = d.bitsPerPixel <= 8 ? PaletteEntries(d) : 0;
  const uint32_t* dp = d.palette ? d.palette : GFX_defaultPalette8;
  auto convert = [&](uint32_t v) -> uint32_t {
    if (same) return v;
    const uint32_t e = EntryOf(s, sp, v);
    if (dn) return uint32_t(GFX_nearestEntry(e, dp, dn));
    return GFX_packColor(&d.pixelFormat, GFX_palRed(e), GFX_palGreen(e), GFX_palBlue(e));
  };
  d.r.dev.beginPixel();
  int64_t b = int64_t(yScale) + 0x8000, previous = 0;
  int y = dstY;
  for (int sy = top; sy < bottom; ++sy, b += yScale) {
    const int64_t n = (b >> 16) - previous;
    previous = b >> 16;
    if (n <= 0) continue;
    if (s.bitsPerPixel < 8) {
      s.r.dev.getScanLine(&s, sy, left, right, read, 0, 0);
      for (int i = 0; i < columns; ++i) {
        const uint32_t v = s.bitsPerPixel == 1 ? uint32_t(read[i / 8] >> (7 - i % 8) & 1)
                                               : uint32_t(i & 1 ? read[i / 2] & 15 : read[i / 2] >> 4);
        values[i] = convert(v);
      }
    } else {
      const uint8_t* row = s.surface + intptr_t(sy) * s.bytesPerLine + intptr_t(left) * sb;
      for (int i = 0; i < columns; ++i, row += sb) values[i] = convert(PACK_load<4>(row) & (sb == 4 ? ~0u : (1u << (8 * sb)) - 1));
    }
    // The destination row: packed in image order below 8 bits, pixel by pixel above.
    std::memset(line, 0, lineBytes);
    int64_t x = 0;
    for (int i = 0; i < columns; ++i)
      for (uint32_t k = 0; k < repeats[i]; ++k, ++x) {
        const uint32_t v = values[i];
        if (d.bitsPerPixel == 1) line[x / 8] |= uint8_t((v & 1) << (7 - x % 8));
        else if (d.bitsPerPixel == 4) line[x / 2] |= uint8_t((v & 15) << (x & 1 ? 0 : 4));
        else if (db == 1) line[x] = uint8_t(v);
        else if (db == 2) PACK_store<2>(line + 2 * x, v);
        else if (db == 3) PACK_store<3>(line + 3 * x, v);
        else PACK_store<4>(line + 4 * x, v);
      }
    for (int64_t k = 0; k < n; ++k, ++y) d.r.dev.putScanLine(dc, y, dstX, dstX + int(total), line, 0, 0);
  }
  d.r.dev.endPixel();
  GFX_free(block);
}

}  // namespace

void PACK_bitBltDC(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int,
                   int topDown) {
  GFX_DC& d = PACK_fresh(dc);
  if (right <= left || bottom <= top) return;
  // A whole row is read before any of it is written, so columns may overlap too.
  GFX_rowBuffer row(size_t(GFX_spanBytes(&d, left, right)) + 4);
  if (!row.data()) return;
  const int height = bottom - top;
  d.r.dev.beginPixel();
  for (int i = 0; i < height; ++i) {
    const int k = topDown ? i : height - 1 - i;
    d.r.dev.getScanLine(dc, top + k, left, right, row.data(), left, 0);
    d.r.dev.putScanLine(dc, dstY + k, dstX, dstX + (right - left), row.data(), left, op);
  }
  d.r.dev.endPixel();
}

void PACK_stretchBlt1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical) {
  Doubling<false>(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
}

void PACK_stretchBlt2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical) {
  Doubling<true>(dc, src, left, top, right, bottom, dstX, dstY, palette, identical);
}

void PACK_stretchBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                     int32_t xScale, int32_t yScale, const uint32_t* palette, int identical) {
  GFX_DC& d = PACK_fresh(dc);
  const GFX_DC& s = PACK_fresh(src);
  if (d.bitsPerPixel < 8 || s.bitsPerPixel < 8) {
    SubByteStretch(dc, src, left, top, right, bottom, dstX, dstY, xScale, yScale, palette,
                   SameFormat(d, s, palette, identical));
    return;
  }
  const int columns = right - left;
  if (columns <= 0 || bottom <= top || xScale <= 0 || yScale <= 0) return;
  const bool translate = !SameFormat(d, s, palette, identical);
  // The repeat list, then the converted line, in the scratch buffer when they fit there.
  const int64_t total = (int64_t(xScale) * columns + 0x8000) >> 16;  // the repeats' sum
  const size_t lineBytes = translate ? size_t(total) * size_t(BytesOf(d.bitsPerPixel)) : 0;
  GFX_rowBuffer buffer(size_t(columns) * 4 + lineBytes);
  if (!buffer.data()) return;
  auto* repeats = reinterpret_cast<uint32_t*>(buffer.data());
  Repeats(repeats, columns, xScale);
  int64_t previous = 0;
  if (translate && s.bitsPerPixel == 8) EnsureTable(d, s, palette);
  uint8_t* line = buffer.data() + size_t(columns) * 4;
  const int sb = BytesOf(s.bitsPerPixel);
  d.r.dev.beginPixel();
  int64_t b = int64_t(yScale) + 0x8000;
  previous = 0;
  int y = dstY;
  for (int sy = top; sy < bottom; ++sy, b += yScale) {
    const int64_t n = (b >> 16) - previous;
    previous = b >> 16;
    const uint8_t* row = s.surface + intptr_t(sy) * s.bytesPerLine + intptr_t(left) * sb;
    for (int64_t k = 0; k < n; ++k, ++y) {
      if (translate) ConvertRow(dc, s, y, dstX, columns, row, repeats, line);
      else d.r.dev.stretchScanLine(dc, y, dstX, columns, row, repeats);
    }
  }
  d.r.dev.endPixel();
}

void PACK_convertScanLine(GFX_DC* dc, GFX_DC* src, int y, int x, int count, const uint8_t* srcRow,
                          const uint32_t* repeats) {
  const GFX_DC& d = PACK_fresh(dc);
  const GFX_DC& s = PACK_fresh(src);
  if (d.bitsPerPixel < 8 || s.bitsPerPixel < 8 || count <= 0) return;
  uint64_t total = 0;
  for (int i = 0; i < count; ++i) total += repeats[i];
  // A line buffer of its own: the scratch buffer may hold the caller's repeat list.
  auto* line = static_cast<uint8_t*>(GFX_malloc(size_t(total) * size_t(BytesOf(d.bitsPerPixel)) + 4));
  if (!line) return;
  ConvertRow(dc, s, y, x, count, srcRow, repeats, line);
  GFX_free(line);
}
