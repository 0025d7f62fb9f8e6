// Fuzz target: the input as a library or Windows font file on a memory file; a font that loads
// is measured and, when it is a vector font, walked stroke by stroke.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GFX/dc.h"
#include "GFX/font.h"
#include "GFX/memory.h"
#include "GFX/state.h"
#include "GFX/text.h"

namespace {
int g_points = 0;
void Point(int x, int y) { g_points += (x ^ y) & 1; }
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
  GFX_currentDC.font = font;
  GFX_setTextSize(3, 2, 5, 3);
  GFX_textHeight();
  GFX_textWidth(all);
  GFX_vecFontPath(10, 10, all, Point, Point);
  GFX_currentDC.font = nullptr;
  GFX_free(font);
  return 0;
}
