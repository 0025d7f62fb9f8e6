// The 640 x 480 packed memory contexts the benchmarks draw into, one per depth, with the library
// started once for the whole benchmark program.
#pragma once
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/init.h"

namespace gfxbench {

inline constexpr int kPackedWidth = 640, kPackedHeight = 480;

// The context of the depth (8, 16, 24 or 32; 5:6:5, RGB and ARGB layouts), made current.
inline GFX_DC* PackedContext(int bits) {
  static bool started = [] {
    // Another benchmark of this program may have started the library already.
    if (!GFX_getCurrentDC()) {
      GFX_registerPackedDrivers();
      int id = -1, mode = -1;
      GFX_init(&id, &mode, "");
    }
    return true;
  }();
  (void)started;
  static GFX_DC* dcs[33] = {};
  if (!dcs[bits]) {
    const GFX_pixelFormat* format = bits == 32   ? &PACK_pixelFormats[4]
                                    : bits == 24 ? &PACK_pixelFormats[2]
                                    : bits == 16 ? &PACK_pixelFormats[1]
                                                 : nullptr;
    dcs[bits] = GFX_createMemoryDC(kPackedWidth, kPackedHeight, bits, format);
  }
  GFX_makeCurrentDC(dcs[bits]);
  return dcs[bits];
}

}  // namespace gfxbench
