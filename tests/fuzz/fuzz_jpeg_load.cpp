// Fuzz target: the input as a JPEG file on a memory file, through the size query and the
// loader as 24 bits and quantised to 64 colours (pictures above a million pixels are only
// sized, to keep each run small).
// fuzz-libs: GFX
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "GFX/jpeg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) return 0;
  int w = 0, h = 0, bits = 0;
  if (GFX_getJPEGSizeExt(file, 0, long(size), &w, &h, &bits, nullptr) && int64_t(w) * h <= 1000000) {
    for (int colours : {0, 64}) GFX_unloadJPEG(GFX_loadJPEGExt(file, 0, long(size), colours));
  }
  std::fclose(file);
  return 0;
}
