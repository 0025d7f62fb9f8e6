#include "GFX/drivers/packed/shared_seams.h"

// Not built yet: the cross-format doubling and stretching. Weak, so the real routines replace them.
__attribute__((weak)) void PACK_stretchBlt1x2(GFX_DC*, GFX_DC*, int, int, int, int, int, int, const uint32_t*, int) {}
__attribute__((weak)) void PACK_stretchBlt2x2(GFX_DC*, GFX_DC*, int, int, int, int, int, int, const uint32_t*, int) {}
__attribute__((weak)) void PACK_stretchBlt(GFX_DC*, GFX_DC*, int, int, int, int, int, int, int32_t, int32_t,
                                           const uint32_t*, int) {}

