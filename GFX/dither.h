// Ordered dithering of true-colour pixels to the 8-bit colour cube and to 15- and 16-bit
// pixels, and the line converters that reduce image rows to an 8-bit DC.
#pragma once
#include <cstdint>

struct GFX_DC;

// Tables of the 8-bit colour cube: index = 20 + r + 6 x g + 36 x b for levels 0..5.
struct GFX_ditherTableSet {
  uint8_t level6[256];  // c / 51
  uint8_t rem6[256];    // c mod 51
  uint8_t level5[256];  // c >> 3
  uint8_t rem5[256];    // c & 7, 0 for 249..255
  uint8_t level6bit[256];  // c >> 2
  uint8_t rem6bit[256];    // c & 3, 0 for 253..255
  uint8_t mul6[6];
  uint8_t mul36[6];
  uint8_t matrix8[8][8];  // 0..50
  uint8_t matrix4[4][4];  // 0..7
};
extern const GFX_ditherTableSet GFX_ditherTables;

constexpr int GFX_cubeBase = 20;

// How an 8-bit DC shows each cube index: the index itself where its palette already holds the
// cube colour (or the default palette's colour) there, else its entry nearest to the cube colour.
// So a palette laid out otherwise (another cube order, a picture's own colours) still shows
// dithered images in the right colours. Without a palette, or with one not set yet (all black),
// every index stands for itself. The table of the last palette asked for is kept; it is valid
// until the next call.
const uint8_t* GFX_cubeOnPalette(const uint32_t* palette);

// One pixel at (x, y): the cube index, the 15-bit or the 16-bit pixel.
uint8_t GFX_ditherPixel8(int x, int y, int r, int g, int b);
uint16_t GFX_ditherPixel15(int x, int y, int r, int g, int b);
uint16_t GFX_ditherPixel16(int x, int y, int r, int g, int b);

// Rows left..right-1, top..bottom-1 of a 15-, 16-, 24- or 32-bit image, dithered, shown with the
// DC's palette (GFX_cubeOnPalette) and written to an 8-bit DC at (dstX, dstY) through its
// put-scanline slot with the write op. 24-bit pixels hold blue, green, red in memory (the
// reversed form red, green, blue); 32-bit pixels hold red, green, blue.
void GFX_ditherLine15(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch);
void GFX_ditherLine16(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch);
void GFX_ditherLine24(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch);
void GFX_ditherLine24Rev(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                         const void* src, int pitch);
void GFX_ditherLine32(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                      const void* src, int pitch);
