// Fuzz target: the input as a library or Windows font file on a memory file; a font that loads
// is measured, walked stroke by stroke when it is a vector font, and drawn in all four text
// directions near and across the edges of a small 8-bit memory DC.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/font.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/state.h"
#include "GFX/text.h"

namespace {
int g_points = 0;
void Point(int x, int y) { g_points += (x ^ y) & 1; }

// The library started once with the packed drivers, and the DC text is drawn on.
GFX_DC* Canvas() {
  static GFX_DC* dc = [] {
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    return GFX_createMemoryDC(64, 48, 8, nullptr);
  }();
  return dc;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  GFX_font* font = GFX_loadFontExt(file, 0, long(size));
  std::fclose(file);
  if (!font) return 0;
  char all[256];
  for (int c = 1; c < 256; ++c) all[c - 1] = char(c);
  all[255] = 0;
  GFX_DC* dc = Canvas();
  if (dc) GFX_makeCurrentDC(dc);
  GFX_currentDC.font = font;
  GFX_setTextSize(3, 2, 5, 3);
  GFX_textHeight();
  GFX_textWidth(all);
  GFX_vecFontPath(10, 10, all, Point, Point);
  if (dc) {
    GFX_setTextSize(1, 1, 1, 1);
    for (int direction = 0; direction < 4; ++direction) {
      GFX_setTextDirection(direction);
      GFX_drawStrXY(20, 20, all + 32);  // the printable half and above, running off the DC
      GFX_drawStrXY(-3, 47, "A0");
    }
    GFX_setTextDirection(2);
  }
  GFX_currentDC.font = nullptr;
  GFX_free(font);
  return 0;
}
