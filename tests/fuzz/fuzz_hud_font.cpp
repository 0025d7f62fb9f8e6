// Fuzz target: the input as a HUD ".fon" image; a font that loads is measured, cut to widths and
// drawn (every code, new lines included) near and across the edges of small 8-bit and 16-bit
// bitmaps of exactly their size.
// fuzz-libs: gfont obj3d game
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfont/hud_canvas.h"
#include "gfont/hud_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!SetHudFontImage(0, std::vector<uint8_t>(data, data + size)) || !SelectHudFont(0)) return 0;
  char text[300];
  int n = 0;
  for (int c = 1; c < 256; ++c)
    if (c != 9 && c != 11 && c != 12 && (c >= 32 || c == 10 || c == 13 || c == 27)) text[n++] = static_cast<char>(c);
  text[n] = 0;
  volatile int sink = HudTextWidth(text);
  char cut[sizeof text];
  std::memcpy(cut, text, sizeof cut);
  sink = sink + FitHudText(cut, 40);

  std::vector<uint8_t> eight(24 * 16);
  std::vector<uint16_t> sixteen(20 * 12);
  const int places[][2] = {{0, 0}, {-7, -5}, {20, 10}, {-300, 3}, {3, -200}};
  for (const auto& p : places) {
    SetTextTarget(eight.data(), 24, 16, 24, 1);
    DrawHudText(text, p[0], p[1], 7);
    SetTextTarget(reinterpret_cast<uint8_t*>(sixteen.data()), 20, 12, 40, 2);
    DrawHudText(text + 200, p[0], p[1], 0x7FFF);
  }
  return 0;
}
