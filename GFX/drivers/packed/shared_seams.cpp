#include "GFX/drivers/packed/shared_seams.h"

#include "GFX/result.h"

// Not built yet: the cross-format doubling and stretching. Weak, so the real routines replace
// them. Until then they draw nothing and report the combination as unsupported.
__attribute__((weak)) void PACK_stretchBlt1x2(GFX_DC*, GFX_DC*, int, int, int, int, int, int, const uint32_t*, int) {
  GFX_resultCode = grInvalidDevice;
}
__attribute__((weak)) void PACK_stretchBlt2x2(GFX_DC*, GFX_DC*, int, int, int, int, int, int, const uint32_t*, int) {
  GFX_resultCode = grInvalidDevice;
}
__attribute__((weak)) void PACK_stretchBlt(GFX_DC*, GFX_DC*, int, int, int, int, int, int, int32_t, int32_t,
                                           const uint32_t*, int) {
  GFX_resultCode = grInvalidDevice;
}
