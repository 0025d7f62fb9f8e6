// Memory bitmaps and the Windows BMP files they are read from and written to.
//
// A memory bitmap is one block: this header, then the palette (8 bits or fewer, when asked
// for) or the pixel format (above 8 bits), then the rows, top row first, bytesPerLine apart.
// File forms ending in Ext read from an open file at an offset; the plain forms search the name
// under "BITMAPS\". Failures set the result code: grInvalidBitmap for a bad file, grNoMem,
// grBitmapNotFound; a failed save grError.
#pragma once
#include <cstdint>
#include <cstdio>

#include "GFX/dc.h"

struct GFX_bitmap {
  int32_t width, height;
  int32_t bitsPerPixel;
  int32_t bytesPerLine;
  uint8_t* surface;              // the pixel rows
  uint32_t* palette;             // 8 bits or fewer: entries 0x00RRGGBB, or null
  GFX_pixelFormat* pixelFormat;  // above 8 bits, or null
};

// The file header and the information header of a BMP file.
constexpr int GFX_bmpFileHeaderSize = 14;
constexpr int GFX_bmpInfoHeaderSize = 40;

// Width, height (absolute), bits per pixel (15 for 16-bit files without bit fields) and, above
// 8 bits, the pixel format; 1, or 0 with grInvalidBitmap.
int GFX_getBitmapSizeExt(FILE* file, long offset, long size, int* width, int* height, int* bits,
                         GFX_pixelFormat* format);
int GFX_getBitmapSize(const char* name, int* width, int* height, int* bits, GFX_pixelFormat* format);

GFX_bitmap* GFX_loadBitmapExt(FILE* file, long offset, long size, int loadPalette);
GFX_bitmap* GFX_loadBitmap(const char* name, int loadPalette);

// Draws the file into the DC with its top-left corner at (x, y); 1 or 0. A file that ends
// early (or rows beyond the size) leaves the rows already drawn; a file without room for one
// row is refused before any pixels are allocated.
int GFX_loadBitmapIntoDCExt(GFX_DC* dc, FILE* file, long offset, long size, int x, int y, int loadPalette);
int GFX_loadBitmapIntoDC(GFX_DC* dc, const char* name, int x, int y, int loadPalette);

// A rectangle in the DC's viewport coordinates cut to the DC, in DC coordinates (empty when
// nothing of it lies on the DC).
GFX_box GFX_clipToDC(const GFX_DC* dc, int left, int top, int right, int bottom);

// Writes the rectangle of the DC as a BMP file; 1, or 0 when the file cannot be written.
int GFX_saveBitmapFromDC(GFX_DC* dc, const char* name, int left, int top, int right, int bottom);
GFX_bitmap* GFX_getBitmapFromDC(GFX_DC* dc, int left, int top, int right, int bottom, int withPalette);

// A one-bit bitmap, rows (width + 7) / 8 bytes: 1 where a pixel differs from the colour.
GFX_bitmap* GFX_buildMonoMask(const GFX_bitmap* bitmap, uint32_t transparent);

int GFX_availableBitmap(const char* name);
void GFX_unloadBitmap(GFX_bitmap* bitmap);

// A new block for a bitmap with room for paletteBytes (palette or format) and the rows, its
// header filled and everything behind it zeroed; null with grNoMem (also when the sizes
// overflow).
GFX_bitmap* GFX_newBitmap(int width, int height, int bits, int bytesPerLine, size_t paletteBytes);
