#include "GFX/drivers/packed/depth_copy_seam.h"

#include "GFX/result.h"

// Not built yet: the 15/16-bit image copies. Weak, so the real routines replace them; until
// then a copy into such a context reports that it drew nothing.
namespace {
void Unsupported() { GFX_resultCode = grInvalidDevice; }
}  // namespace

__attribute__((weak)) void PACK16_putScanLine(GFX_DC*, int, int, int, const void*, int, int) { Unsupported(); }
__attribute__((weak)) void PACK16_putImage(GFX_DC*, int, int, int, int, int, int, int, const void*, int) {
  Unsupported();
}
__attribute__((weak)) void PACK16_stretchBitmap2x2(GFX_DC*, GFX_DC*, int, int, int, int, int, int, const uint32_t*,
                                                   int) {
  Unsupported();
}
