// Fuzz target: the input as a BMP file on a memory file, through the size query, the loader
// with and without the palette, and the one-bit mask of what loads.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GFX/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  int w = 0, h = 0, bits = 0;
  GFX_pixelFormat format{};
  GFX_getBitmapSizeExt(file, 0, long(size), &w, &h, &bits, &format);
  for (int palette = 0; palette < 2; ++palette) {
    GFX_bitmap* bm = GFX_loadBitmapExt(file, 0, long(size), palette);
    if (!bm) continue;
    GFX_bitmap* mask = GFX_buildMonoMask(bm, 0);
    GFX_unloadBitmap(mask);
    GFX_unloadBitmap(bm);
  }
  std::fclose(file);
  return 0;
}
