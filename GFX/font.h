// The font record and the font files it is loaded from: the library's own font files (the
// record behind a 256-byte header) and Windows 2.0 raster font files, converted on loading.
#pragma once
#include <cstdint>
#include <cstdio>

// Font types.
enum : int16_t { GFX_vectorFont = 1, GFX_fixedFont = 2, GFX_proportionalFont = 3 };

constexpr uint16_t GFX_noGlyph = 0xFFFF;
// Glyph offsets 0xFFFE and 0xFFFF both mean "no glyph": the drivers have always read both so,
// and every reader of the tables must agree with them.
constexpr bool GFX_isNoGlyph(uint16_t offset) { return offset >= 0xFFFE; }

// One block: this record, then dataSize bytes of glyph data behind it. Bitmap fonts keep there
// the byte widths (each glyph's width rounded up to a multiple of 8), the left offsets and the
// glyph bits (height rows of byteWidth / 8 bytes, leftmost pixel in the top bit); vector fonts
// keep their 16-bit stroke words. Entry 0 of each table is the default glyph.
struct GFX_font {
  char name[58];
  int16_t type;
  int16_t rightExtent;  // largest x a glyph reaches
  int16_t leftExtent;   // smallest x a glyph reaches
  int16_t fixedWidth;   // width of every glyph of a fixed font; the largest of a proportional one
  int16_t height;
  int16_t ascent;
  int16_t descent;  // ascent - height
  int16_t leading;
  uint8_t widths[256];
  uint16_t offsets[256];  // into the glyph bits or the strokes; GFX_isNoGlyph: none
  uint32_t dataSize;      // bytes behind the record
};

// Sizes of the record's fields from the type on, as stored in a library font file.
constexpr int GFX_fontFileHeaderSize = 256;
constexpr int GFX_fontFieldsSize = 16;
constexpr int GFX_fontTablesSize = GFX_fontFieldsSize + 256 + 512;  // fields, widths, offsets
constexpr int GFX_fontBitmapTablesSize = 512;                       // byte widths, left offsets
extern const char GFX_fontSignature[21];  // "VuroVozaz Font File:" with its NUL
constexpr int GFX_fontNameOffset = 21;

// Windows font files: the version 2.0 header and its 4-byte character entries.
constexpr int GFX_winFontHeaderSize = 118;
constexpr int GFX_winFontVersion = 0x200;
constexpr int GFX_maxGlyphBytes = 512;

// The bytes behind the record.
inline uint8_t* GFX_fontData(GFX_font* font) { return reinterpret_cast<uint8_t*>(font + 1); }
inline const uint8_t* GFX_fontData(const GFX_font* font) { return reinterpret_cast<const uint8_t*>(font + 1); }
// Bitmap fonts: the byte-width and left-offset tables and the glyph bits.
inline uint8_t* GFX_fontByteWidths(GFX_font* font) { return GFX_fontData(font); }
inline const uint8_t* GFX_fontByteWidths(const GFX_font* font) { return GFX_fontData(font); }
inline const uint8_t* GFX_fontGlyphBits(const GFX_font* font) {
  return GFX_fontData(font) + GFX_fontBitmapTablesSize;
}

// A new font or null with the result code set: grNoLoadMem, grFontCorrupt (not a font file, or
// one whose glyphs lie outside its data or are wider than their byte width), grWin2xFontsOnly
// (a Windows font of another version).
GFX_font* GFX_loadFontExt(FILE* file, long offset, long size);
// Searches the name under "FONTS\"; grFontNotFound when it is not there.
GFX_font* GFX_loadFont(const char* name);
// 1 when the file is found and loads as a font, else 0 with the result code set.
int GFX_availableFont(const char* name);
// A font is one block: GFX_free releases it.
