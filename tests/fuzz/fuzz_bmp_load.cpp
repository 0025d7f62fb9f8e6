// Fuzz target: the input as a BMP file on a memory file, through the size query, the loader
// with and without the palette, the one-bit mask of what loads, and loading into a small 8-bit
// memory DC (partly off its edge), with the whole size and with a size cut short.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GFX/bitmap.h"
#include "GFX/driver.h"
#include "GFX/init.h"

namespace {
// The library started once with the packed drivers, and the DC files are loaded into.
GFX_DC* Canvas() {
  static GFX_DC* dc = [] {
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    return GFX_createMemoryDC(32, 24, 8, nullptr);
  }();
  return dc;
}
}  // namespace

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
  if (GFX_DC* dc = Canvas()) {
    GFX_loadBitmapIntoDCExt(dc, file, 0, long(size), -3, 5, 1);
    GFX_loadBitmapIntoDCExt(dc, file, 0, long(size / 2), 4, -2, 0);
  }
  std::fclose(file);
  return 0;
}
