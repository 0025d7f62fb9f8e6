/*
 * Loads a font from a place in an open file, or by name, into a single block that holds the record
 * and its glyph data. GFX_loadFontExt first looks for the library's signature and reads such a
 * font as stored; otherwise it reads the same place again as a Windows header and converts the
 * glyphs. Both ways allocate with NewFont and accept a glyph just when it lies inside the data.
 * Errors leave through Fail, which frees the unfinished block and sets the result code.
 */
#include "GFX/font.h"

#include <cstring>

#include "GFX/byte_order.h"
#include "GFX/file_hooks.h"
#include "GFX/memory.h"
#include "GFX/result.h"

// The comparison in GFX_loadFontExt covers the closing NUL too, so a longer text that merely
// begins like this does not match.
const char GFX_fontSignature[21] = "VuroVozaz Font File:";

namespace {

bool ReadExactly(FILE* file, void* buffer, size_t bytes) { return GFX_fread(buffer, 1, bytes, file) == bytes; }

GFX_font* Fail(int32_t code, GFX_font* font = nullptr) {
  GFX_free(font);
  GFX_resultCode = code;
  return nullptr;
}

// The zero fill is relied on: names are read one byte short of the field and so stay terminated,
// and a converted font keeps zero left offsets and zero widths for characters it lacks.
GFX_font* NewFont(size_t dataSize) {
  auto* font = static_cast<GFX_font*>(GFX_malloc(sizeof(GFX_font) + dataSize));
  if (!font) return nullptr;
  std::memset(font, 0, sizeof(GFX_font) + dataSize);
  font->dataSize = uint32_t(dataSize);
  return font;
}

// Every glyph of the font lies inside its data: bitmap glyphs with all their rows (and no wider
// than the byte width their rows are stored at), vector glyphs up to the word that ends their
// strokes.
bool GlyphsInside(const GFX_font* font) {
  const uint8_t* data = GFX_fontData(font);
  if (font->type == GFX_vectorFont) {
    for (int c = 0; c < 256; ++c) {
      if (GFX_isNoGlyph(font->offsets[c])) continue;
      size_t at = font->offsets[c];
      for (;; at += 2) {
        // The stroke list ends at the first word whose lowest bit is clear. Each word is checked
        // before it is read: at 10 with 11 bytes of data, 12 > 11 fails.
        if (at + 2 > font->dataSize) return false;
        if (!(GFX_getLE16(data + at) & 1)) break;
      }
    }
    return true;
  }
  // Both 256-byte tables must be there before the subtraction below, which is unsigned and would
  // wrap; a negative height would likewise become a huge size.
  if (font->dataSize < uint32_t(GFX_fontBitmapTablesSize) || font->height < 0) return false;
  const size_t bits = font->dataSize - GFX_fontBitmapTablesSize;
  for (int c = 0; c < 256; ++c) {
    if (GFX_isNoGlyph(font->offsets[c])) continue;
    const int byteWidth = GFX_fontByteWidths(font)[c];
    if (font->widths[c] > byteWidth) return false;
    const size_t bytes = size_t(byteWidth + 7) / 8 * size_t(font->height);
    // Bitmap offsets count from behind the two tables, hence the limit of bits and not dataSize. A
    // glyph 16 wide and 12 high needs 2 x 12 = 24 bytes.
    if (font->offsets[c] + bytes > bits) return false;
  }
  return true;
}

// The record from the type on, as a library font file stores it behind its header.
GFX_font* LoadLibraryFont(FILE* file, const uint8_t* header, long size) {
  // At least 256 + 784 = 1040 bytes, so that neither size computed below can wrap.
  if (size < GFX_fontFileHeaderSize + GFX_fontTablesSize) return Fail(grFontCorrupt);
  const size_t body = size_t(size - GFX_fontFileHeaderSize);
  GFX_font* font = NewFont(body - GFX_fontTablesSize);
  if (!font) return Fail(grNoLoadMem);
  uint8_t tables[GFX_fontTablesSize];
  if (!ReadExactly(file, tables, sizeof tables) || !ReadExactly(file, GFX_fontData(font), font->dataSize))
    return Fail(grFontCorrupt, font);
  std::memcpy(font->name, header + GFX_fontNameOffset, sizeof font->name - 1);
  int16_t* const fields[8] = {&font->type,   &font->rightExtent, &font->leftExtent, &font->fixedWidth,
                              &font->height, &font->ascent,      &font->descent,    &font->leading};
  for (int i = 0; i < 8; ++i) *fields[i] = int16_t(GFX_getLE16(tables + 2 * i));
  std::memcpy(font->widths, tables + GFX_fontFieldsSize, 256);
  for (int c = 0; c < 256; ++c) font->offsets[c] = GFX_getLE16(tables + GFX_fontFieldsSize + 256 + 2 * c);
  // Checked last, because GlyphsInside depends on the type, height, widths and offsets just filled
  // in.
  if (font->type < GFX_vectorFont || font->type > GFX_proportionalFont || !GlyphsInside(font))
    return Fail(grFontCorrupt, font);
  return font;
}

// Converts a Windows 2.0 raster font: glyphs from column order into rows.
GFX_font* ConvertWindowsFont(FILE* file, long offset, long size, const uint8_t* h) {
  const int ascent = int16_t(GFX_getLE16(h + 74));
  const int externalLeading = int16_t(GFX_getLE16(h + 78));
  const int pixelWidth = GFX_getLE16(h + 86), pixelHeight = GFX_getLE16(h + 88);
  const int maxWidth = GFX_getLE16(h + 93);
  const int first = h[95], last = h[96], defaultChar = h[97];
  const uint32_t face = GFX_getLE32(h + 105), bitsOffset = GFX_getLE32(h + 113);
  // The glyph bits are taken to reach from bitsOffset up to the face name, so the name may not
  // come before them. Bits at 1142 and the name at 4000 give 2858 bytes.
  if (last < first || face < bitsOffset || pixelHeight > 0x7FFF || size < 0 || face > uint64_t(size))
    return Fail(grFontCorrupt);
  const size_t dataSize = face - bitsOffset;
  GFX_font* font = NewFont(GFX_fontBitmapTablesSize + dataSize);
  // At least one byte is requested, so a null here means that memory ran out and not that the font
  // has no bits.
  auto* source = static_cast<uint8_t*>(GFX_malloc(dataSize ? dataSize : 1));
  if (!font || !source) {
    GFX_free(source);
    return Fail(grNoLoadMem, font);
  }
  // Entries first..last and the closing one, which gives the last glyph its end.
  const int entries = last - first + 2;
  // Room for the largest case: characters 0 to 255 and the closing entry make 257.
  uint8_t table[4 * 257];
  bool ok = GFX_fseek(file, offset + long(face), SEEK_SET) == 0;
  if (ok) GFX_fread(font->name, 1, sizeof font->name - 1, file);  // a short name is fine
  ok = ok && GFX_fseek(file, offset + GFX_winFontHeaderSize, SEEK_SET) == 0 &&
       ReadExactly(file, table, size_t(4 * entries)) && GFX_fseek(file, offset + long(bitsOffset), SEEK_SET) == 0 &&
       ReadExactly(file, source, dataSize);

  font->type = pixelWidth ? GFX_fixedFont : GFX_proportionalFont;
  font->fixedWidth = int16_t(pixelWidth ? pixelWidth : maxWidth);
  font->height = int16_t(pixelHeight);
  font->rightExtent = int16_t(maxWidth);
  font->leftExtent = 0;
  font->ascent = int16_t(ascent);
  font->descent = int16_t(ascent - pixelHeight);
  font->leading = int16_t(externalLeading);
  uint8_t* byteWidths = GFX_fontByteWidths(font);
  uint8_t* bits = GFX_fontData(font) + GFX_fontBitmapTablesSize;
  // Characters outside first..last keep this mark.
  for (int c = 0; c < 256; ++c) font->offsets[c] = GFX_noGlyph;
  for (int c = first; ok && c <= last; ++c) {
    const uint8_t* e = table + 4 * (c - first);
    const int width = GFX_getLE16(e);
    // File offsets count from the start of the font; the record wants them from the start of the
    // bits, so 1200 with the bits at 1142 becomes 58.
    const int64_t at = int64_t(GFX_getLE16(e + 2)) - bitsOffset;
    const int columns = (width + 7) / 8;
    const size_t bytes = size_t(columns) * size_t(pixelHeight);
    // The byte width is kept in one byte: 248 is 31 x 8, while 249 would round up to 256 and not
    // fit. An offset that reads as "no glyph" is refused as well.
    if (width > 248 || bytes > size_t(GFX_maxGlyphBytes) || at < 0 || GFX_isNoGlyph(uint16_t(at)) ||
        size_t(at) + bytes > dataSize) {
      ok = false;
      break;
    }
    font->widths[c] = uint8_t(width);
    byteWidths[c] = uint8_t(columns * 8);
    font->offsets[c] = uint16_t(at);
    // The source holds all rows of one byte column before the next column. With 2 columns and 16
    // rows, column 1 of row 3 moves from 1 x 16 + 3 = 19 to 3 x 2 + 1 = 7.
    for (int col = 0; col < columns; ++col)
      for (int row = 0; row < pixelHeight; ++row)
        bits[at + row * columns + col] = source[at + col * pixelHeight + row];
  }
  GFX_free(source);
  if (!ok) return Fail(grFontCorrupt, font);
  // The default character is counted from first: 32 and 96 give 128. Past last, the first
  // character stands in; its glyph then takes over entry 0.
  int d = first + defaultChar;
  if (d > last) d = first;
  font->widths[0] = font->widths[d];
  font->offsets[0] = font->offsets[d];
  byteWidths[0] = byteWidths[d];
  return font;
}

}  // namespace

GFX_font* GFX_loadFontExt(FILE* file, long offset, long size) {
  GFX_resultCode = grOK;
  if (!file) return Fail(grFontNotFound);
  uint8_t header[GFX_fontFileHeaderSize];
  // A file too short for this header may still hold the shorter Windows one, so a failed read goes
  // on to the second attempt.
  if (GFX_fseek(file, offset, SEEK_SET) == 0 && ReadExactly(file, header, sizeof header) &&
      std::memcmp(header, GFX_fontSignature, sizeof GFX_fontSignature) == 0)
    return LoadLibraryFont(file, header, size);

  GFX_resultCode = grFontCorrupt;
  uint8_t h[GFX_winFontHeaderSize];
  if (GFX_fseek(file, offset, SEEK_SET) != 0 || !ReadExactly(file, h, sizeof h) || GFX_getLE16(h + 66) != 0)
    return Fail(grFontCorrupt);
  if (GFX_getLE16(h) != GFX_winFontVersion) return Fail(grWin2xFontsOnly);
  GFX_resultCode = grOK;
  return ConvertWindowsFont(file, offset, size, h);
}

GFX_font* GFX_loadFont(const char* name) {
  FILE* file = name ? GFX_openFile("FONTS\\", name, "rb") : nullptr;
  if (!file) return Fail(grFontNotFound);
  GFX_font* font = GFX_loadFontExt(file, 0, GFX_fileSize(file));
  GFX_fclose(file);
  return font;
}

// Does the whole load and frees the font again; afterwards the pointer is just compared with null.
int GFX_availableFont(const char* name) {
  GFX_font* font = GFX_loadFont(name);
  GFX_free(font);
  return font ? 1 : 0;
}
