// Routines of the shared blit code that the packed drivers hand work to. Until those are linked
// in, the weak stand-ins draw nothing and set the result code grInvalidDevice.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Doubling and stretching between pixel formats the depth routines do not handle.
void PACK_stretchBlt1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical);
void PACK_stretchBlt2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                        const uint32_t* palette, int identical);
void PACK_stretchBlt(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                     int32_t xScale, int32_t yScale, const uint32_t* palette, int identical);
