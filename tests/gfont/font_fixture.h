// A small HUD font drawn as a glyph sheet, turned into a ".fon" image by the font writer, and
// a bitmap to draw into.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gfont/hud_font.h"
#include "tools/fonbuild/fon_writer.h"

namespace hudtest {

// Height 6, line height 7. 'g' reaches below the baseline; '!' is one column wide; 'W' is
// 7 wide (odd: the last byte of a row uses its high nibble only).
inline const char* const kSheet = R"(name Test
type proportional
height 6
ascent 5
leading 1
glyph ! 1
#
#
#
.
#
.
glyph A 3
.#.
#.#
###
#.#
#.#
...
glyph B 3
##.
#.#
##.
#.#
##.
...
glyph W 7
#.....#
#.....#
#..#..#
#.#.#.#
.#...#.
.......
glyph g 3
...
.##
#.#
.##
..#
##.
)";

inline fontmake::Sheet TestSheet() {
  fontmake::Sheet sheet;
  std::string error;
  EXPECT_TRUE(fontmake::ReadSheet(kSheet, sheet, error)) << error;
  return sheet;
}

inline std::vector<uint8_t> TestFon() {
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_TRUE(fonbuild::WriteFon(TestSheet(), image, error)) << error;
  return image;
}

// Font slot 0 holds the test font, selected in the program's text state.
inline void UseTestFont(int slot = 0) {
  ASSERT_TRUE(SetHudFontImage(slot, TestFon()));
}

// An 8-bit bitmap of exactly width x height bytes (reads or writes past it show under ASan).
struct Bitmap {
  Bitmap(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
  int width, height;
  std::vector<uint8_t> pixels;
};

// Where a glyph of the sheet puts its pixels when drawn with its top-left at (x, y).
inline void ReferenceGlyph(Bitmap& b, const fontmake::Sheet& sheet, char code, int x, int y, uint8_t colour) {
  for (const fontmake::Glyph& g : sheet.glyphs) {
    if (g.code != static_cast<unsigned char>(code)) continue;
    for (size_t r = 0; r < g.rows.size(); ++r)
      for (size_t c = 0; c < g.rows[r].size(); ++c) {
        const int px = x + static_cast<int>(c), py = y + static_cast<int>(r);
        if (g.rows[r][c] == '#' && px >= 0 && py >= 0 && px < b.width && py < b.height) b.at(px, py) = colour;
      }
  }
}

}  // namespace hudtest
