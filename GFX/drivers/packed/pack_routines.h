// The packed drivers' routines written in plain C++ for all depths: colours, saved-rectangle
// sizes, row stretching and transparent row copies, reading rectangles out, pixmap spans,
// bitmap enlargement with colour conversion, the 24-bit blits, translation and row scans,
// styled lines and the red-green-blue shaded (optionally z-buffered) lines and spans.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Colours: store `color` / `backColor` and the form the depth writes (16-bit: both halves;
// 8-bit: all four bytes). Return the value.
uint32_t PACK32_setColor(uint32_t color);
uint32_t PACK32_setBackColor(uint32_t color);
uint32_t PACK24_setColor(uint32_t color);
uint32_t PACK24_setBackColor(uint32_t color);
uint32_t PACK16_setColor(uint32_t color);
uint32_t PACK16_setBackColor(uint32_t color);
uint32_t PACK8_setColor(uint32_t color);
uint32_t PACK8_setBackColor(uint32_t color);

#define PACK_DEPTH_C_ROUTINES(D)                                                                   \
  uint32_t D##_saveRectSize(GFX_DC* dc, int left, int top, int right, int bottom);                 \
  void* D##_stretchScanLine2x(GFX_DC* dc, int y, int x, int count, const void* src);               \
  void* D##_stretchScanLine(GFX_DC* dc, int y, int x, int count, const void* src,                  \
                            const uint32_t* repeats);                                              \
  void D##_putSrcTransparentScanLine(GFX_DC* dc, int y, int x1, int x2, const void* src,           \
                                     uint32_t transparent);                                        \
  void D##_putDstTransparentScanLine(GFX_DC* dc, int y, int x1, int x2, const void* src,           \
                                     uint32_t transparent);                                        \
  void D##_getImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,      \
                    int op, void* dst, int dstPitch);                                              \
  void D##_scanLinePixmap(int y, int x1, int x2);                                                  \
  void D##_stretchBitmap1x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom,     \
                            int dstX, int dstY, const uint32_t* palette, int identical);           \
  void D##_stretchBitmap(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom,        \
                         int dstX, int dstY, int32_t xScale, int32_t yScale,                       \
                         const uint32_t* palette, int identical);                                  \
  void D##_stippleLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
PACK_DEPTH_C_ROUTINES(PACK32)
PACK_DEPTH_C_ROUTINES(PACK24)
PACK_DEPTH_C_ROUTINES(PACK16)
PACK_DEPTH_C_ROUTINES(PACK8)
#undef PACK_DEPTH_C_ROUTINES

// 24-bit doubling, transparent blits, image translation and flood-fill scans.
void PACK24_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                             int dstY, const uint32_t* palette, int identical);
void PACK24_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                        int dstY, int unused, uint32_t transparent);
void PACK24_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,
                        int dstY, int unused, uint32_t transparent);
void PACK24_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                           const void* src, int srcPitch, int srcBits, const uint32_t* palette,
                           const GFX_pixelFormat* format);
int PACK24_scanRightForColor(int x, int y, uint32_t color);
int PACK24_scanLeftForColor(int x, int y, uint32_t color);
int PACK24_scanRightWhileColor(int x, int y, uint32_t color);
int PACK24_scanLeftWhileColor(int x, int y, uint32_t color);

// Shaded lines and spans by pixel layout (the layout ends the name: PACK32_rgbLineARGB); the
// end points are 16.16, the channels 8.16. PACK8's dither to the colour cube.
#define PACK_SHADED_ROUTINES(D, L)                                                                 \
  void D##_rgbLine##L(int32_t x1, int32_t y1, int32_t r1, int32_t g1, int32_t b1, int32_t x2,      \
                      int32_t y2, int32_t r2, int32_t g2, int32_t b2);                             \
  void D##_rgbScanLines##L();                                                                      \
  void D##_rgbzLine16##L(int32_t x1, int32_t y1, int32_t z1, int32_t r1, int32_t g1, int32_t b1,   \
                         int32_t x2, int32_t y2, int32_t z2, int32_t r2, int32_t g2, int32_t b2);  \
  void D##_rgbzLine32##L(int32_t x1, int32_t y1, int32_t z1, int32_t r1, int32_t g1, int32_t b1,   \
                         int32_t x2, int32_t y2, int32_t z2, int32_t r2, int32_t g2, int32_t b2);  \
  void D##_rgbzScanLines16##L();                                                                   \
  void D##_rgbzScanLines32##L();
#define PACK_SHADED_LAYOUTS(X) \
  X(PACK32, ARGB)              \
  X(PACK32, ABGR)              \
  X(PACK32, RGBA)              \
  X(PACK32, BGRA)              \
  X(PACK24, RGB)               \
  X(PACK24, BGR)               \
  X(PACK16, 565)               \
  X(PACK16, 555)               \
  X(PACK8, )
PACK_SHADED_LAYOUTS(PACK_SHADED_ROUTINES)
#undef PACK_SHADED_ROUTINES

// 8-bit flat z-buffered lines and spans in the dithered RGB colour held in `colorValue`.
void PACK8_zDitherLine16(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
void PACK8_zDitherLine32(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);
void PACK8_zDitherScanLines16();
void PACK8_zDitherScanLines32();
