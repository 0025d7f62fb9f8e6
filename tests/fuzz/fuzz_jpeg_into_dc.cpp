// Fuzz target: a JPEG file decoded straight into small memory contexts of 8, 16 and 32 bits at
// any position. The input starts with five bytes: x and y (16-bit little-endian, signed), then
// the colour count (0: as decoded; else quantised against the context's palette); the rest is
// the file, on a memory file. Pictures above a million pixels are only sized.
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "GFX/jpeg.h"
#include "tests/fuzz/fuzz_memory_dcs.h"

namespace {

GFX_DC* g_dcs[3];

void Start() {
  static const bool started = fuzzdcs::Start(g_dcs, {8, 16, 32});
  (void)started;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 6) return 0;
  Start();
  const int x = int16_t(data[0] | data[1] << 8), y = int16_t(data[2] | data[3] << 8);
  const int colours = data[4];
  const long length = long(size - 5);
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 5), size_t(length), "rb");
  if (!file) return 0;
  int w = 0, h = 0, bits = 0;
  if (GFX_getJPEGSizeExt(file, 0, length, &w, &h, &bits, nullptr) && int64_t(w) * h <= 1000000) {
    for (GFX_DC* dc : g_dcs)
      if (dc) GFX_loadJPEGIntoDCExt(dc, file, 0, length, x, y, colours);
  }
  std::fclose(file);
  return 0;
}
