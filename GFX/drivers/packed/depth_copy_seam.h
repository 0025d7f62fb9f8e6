// The image copies of the 15/16-bit depth that take pixels into the context. Not linked in yet:
// the weak stand-ins draw nothing and set the result code grInvalidDevice.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

void PACK16_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);
void PACK16_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     const void* src, int srcPitch);
void PACK16_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                             int dstY, const uint32_t* palette, int identical);
