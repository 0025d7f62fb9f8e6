// A HUD font image whose every glyph from code 33 up is a solid block `width` wide and 7 high,
// in rows 1..7 below the line's top; the line is 8 high. With spacing 1 a text of n glyphs is
// n x (width + 1) - 1 pixels wide, so a painted line tells its length.
#pragma once
#include <cstdint>
#include <vector>

#include "gfont/hud_font.h"

namespace hudtest {

inline std::vector<uint8_t> BlockFont(int width) {
  std::vector<uint8_t> f(kHudFontHeaderSize, 0);
  f[0] = 8;
  const size_t glyph = f.size();
  f.push_back(static_cast<uint8_t>(width));
  f.push_back(7);
  const int rowBytes = (width + 1) / 2;
  for (int r = 0; r < 7; ++r)
    for (int b = 0; b < rowBytes; ++b) f.push_back(width % 2 && b == rowBytes - 1 ? 0x0F : 0x00);
  for (int c = kHudFontFirstCode; c < 256; ++c) {
    const size_t e = static_cast<size_t>(c - kHudFontFirstCode) * 3 + 1;
    f[e] = static_cast<uint8_t>(glyph & 0xFF);
    f[e + 1] = static_cast<uint8_t>(glyph >> 8);
    f[e + 2] = static_cast<uint8_t>(-1);
  }
  return f;
}

}  // namespace hudtest
