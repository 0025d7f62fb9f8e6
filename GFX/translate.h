// Copy of a memory image into a DC of another depth or palette, converting every pixel.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Copies the source rectangle left..right-1, top..bottom-1 to (dstX, dstY) with the write op.
// 4- and 8-bit sources need their palette (entries 0x00RRGGBB), 15- to 32-bit sources their
// pixel format; without one nothing is drawn. Rectangles are not clipped here.
void GFX_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                        const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                        const GFX_pixelFormat* format);
