// Fonts for the packed-driver tests, made from glyph sheets by the font tool and loaded through
// the library's own loader.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GFX/font.h"
#include "GFX/memory.h"
#include "gfx_file_support.h"
#include "tools/fontmake/font_writer.h"

namespace packedtest {

struct FontFree {
  void operator()(GFX_font* f) const { GFX_free(f); }
};
using FontPtr = std::unique_ptr<GFX_font, FontFree>;

inline FontPtr LoadSheet(const char* text) {
  fontmake::Sheet sheet;
  std::string error;
  EXPECT_TRUE(fontmake::ReadSheet(text, sheet, error)) << error;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(fontmake::WriteLibraryFont(sheet, bytes, error)) << error;
  filetest::MemFile file(bytes);
  return FontPtr(GFX_loadFontExt(file.get(), 0, file.size()));
}

// A proportional bitmap font of 7 rows, ascent 5: glyphs of 5, 3 and 10 pixels (the last
// crosses a byte), and a default glyph.
inline const char kSmallBitmapFont[] = R"(name Packed Test
type proportional
height 7
ascent 5
leading 1
default ?
glyph ? 4
.##.
#..#
...#
..#.
.#..
....
.#..
glyph A 5
..#..
.#.#.
#...#
#####
#...#
#...#
.....
glyph j 3
..#
...
..#
..#
..#
#.#
.#.
glyph W 10
#........#
#........#
#...##...#
#..#..#..#
#.#....#.#
##......##
#........#
)";

}  // namespace packedtest
