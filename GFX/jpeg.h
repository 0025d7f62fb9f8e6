// JPEG images through libjpeg: the size query, decoding into a new memory bitmap or straight
// into a DC, and encoding a DC rectangle, all reading and writing through the file hooks.
// Failures set the result code: grInvalidBitmap for anything libjpeg refuses or an unsupported
// colour layout, grNoMem, grBitmapNotFound.
#pragma once
#include <cstdio>

#include "GFX/bitmap.h"
#include "GFX/dc.h"

// Images of 1 or 3 components report their size, 24 bits and the 8:8:8 format with red at 16.
int GFX_getJPEGSizeExt(FILE* file, long offset, long size, int* width, int* height, int* bits,
                       GFX_pixelFormat* format);
int GFX_getJPEGSize(const char* name, int* width, int* height, int* bits, GFX_pixelFormat* format);

// colours 0: a colour image becomes a 24-bit bitmap (rows of exactly 3 x width bytes, blue
// first); a positive count quantises it to an 8-bit bitmap of that many colours. Grey images
// always become 8-bit bitmaps with a grey ramp palette.
GFX_bitmap* GFX_loadJPEGExt(FILE* file, long offset, long size, int colours);
GFX_bitmap* GFX_loadJPEG(const char* name, int colours);
// Decodes into the DC at (x, y); a positive colour count quantises against the DC's palette.
int GFX_loadJPEGIntoDCExt(GFX_DC* dc, FILE* file, long offset, long size, int x, int y, int colours);

// Writes the part of the rectangle that lies on the DC as a JPEG file of the quality (0-100);
// 1, or 0 with grInvalidBitmap (also when no pixel of the rectangle is on the DC).
int GFX_saveJPEGFromDC(GFX_DC* dc, const char* name, int left, int top, int right, int bottom, int quality);

// 1 when the file is found under "BITMAPS\" and opens; the contents are not checked.
int GFX_availableJPEG(const char* name);
void GFX_unloadJPEG(GFX_bitmap* bitmap);
