// The routines the 32-, 24- and 16-bit packed drivers share, one declaration for all depths:
// each exists as PACK32_<name>, PACK24_<name> and PACK16_<name> and works on whole pixels of the
// depth (four bytes, three with the top byte of a value ignored, or two: the low half). The
// colour-index shaded and z-buffered lines and span runs exist for the 8-bit depth too, which
// writes the index itself where the deeper ones look it up in `shadeTable`.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

#define PACK_INDEX_ROUTINES(D)                                                                         \
  void D##_cLine(int32_t x1, int32_t y1, int32_t c1, int32_t x2, int32_t y2, int32_t c2);             \
  void D##_zLine16(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);           \
  void D##_zLine32(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2);           \
  void D##_czLine16(int32_t x1, int32_t y1, int32_t z1, int32_t c1, int32_t x2, int32_t y2,           \
                    int32_t z2, int32_t c2);                                                          \
  void D##_czLine32(int32_t x1, int32_t y1, int32_t z1, int32_t c1, int32_t x2, int32_t y2,           \
                    int32_t z2, int32_t c2);                                                          \
  void D##_cScanLines();                                                                              \
  void D##_zScanLines16();                                                                            \
  void D##_zScanLines32();                                                                            \
  void D##_czScanLines16();                                                                           \
  void D##_czScanLines32();

#define PACK_DIRECT_ROUTINES(D)                                                                       \
  uint8_t* D##_pixelAddressDC(const GFX_DC* dc, int x, int y);                                        \
  uint8_t* D##_pixelAddress(int x, int y);                                                            \
  uint32_t D##_getPixel(int x, int y);                                                                \
  void D##_putPixel(int x, int y);                                                                    \
  void D##_getScanLine(GFX_DC* dc, int y, int x1, int x2, void* buffer, int bufferX, int op);         \
  void D##_putScanLine(GFX_DC* dc, int y, int x1, int x2, const void* buffer, int bufferX, int op);   \
  void D##_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);                                      \
  void D##_scanLine(int y, int x1, int x2);                                                           \
  void D##_scanLineOp(int y, int x1, int x2);                                                         \
  void D##_scanLinePattern(int y, int x1, int x2);                                                    \
  void D##_fillRect(int x1, int y1, int x2, int y2);                                                  \
  void D##_drawScanList(int y, int count, const uint16_t* list);                                      \
  void D##_drawEdgeSpans();                                                                           \
  void D##_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);    \
  void D##_putImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, \
                    const void* src, int srcPitch);                                                   \
  void D##_saveRect(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);              \
  void D##_restoreRect(GFX_DC* dc, const void* buffer);                                               \
  PACK_INDEX_ROUTINES(D)
PACK_DIRECT_ROUTINES(PACK32)
PACK_DIRECT_ROUTINES(PACK24)
PACK_DIRECT_ROUTINES(PACK16)
PACK_INDEX_ROUTINES(PACK8)
#undef PACK_DIRECT_ROUTINES
#undef PACK_INDEX_ROUTINES

// The 1-bit image of a depth of B bytes (bit 7 leftmost), set bits in colorValue under the write
// mode, clipped to the clip rectangle; the 8-, 24- and 32-bit putMonoImage routines.
template <int B>
void PACK_monoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);

// Saved rectangles of a depth of B bytes: u16 bytes per row, u16 rows, u32 byte offset of the
// first saved pixel from `surface`, the rows, then u16 bytes from a saved row's start to the
// requested columns and u16 bytes of requested columns. 8- and 24-bit rows are widened to
// whole 32-bit words (never past the row's last pixel); a restore checks the record against the
// context and writes back only the requested columns.
template <int B>
void PACK_saveRectOf(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
template <int B>
void PACK_restoreRectOf(GFX_DC* dc, const void* buffer);

// z-buffer clears of every packed depth: [left, right) x [top, bottom) of the current context's
// z-buffer; 16-bit entries take z shifted down by 15.
void PACK_zClear16(int left, int top, int right, int bottom, uint32_t z);
void PACK_zClear32(int left, int top, int right, int bottom, uint32_t z);

void PACK16_drawScanList(int y, int count, const uint16_t* list);

// 32- and 16-bit: the 24-bit image fast path (24-bit sources whose red position is not 0 are
// packed, the low bits dropped), doubling, transparent blits and row scans.
#define PACK_PAIR_ROUTINES(D)                                                                          \
  void D##_translateImage(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,     \
                          int op, const void* src, int srcPitch, int srcBits, const uint32_t* palette,  \
                          const GFX_pixelFormat* format);                                               \
  void D##_stretchBitmap2x2(GFX_DC* dc, GFX_DC* src, int left, int top, int right, int bottom, int dstX, \
                            int dstY, const uint32_t* palette, int identical);                          \
  void D##_srcTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,    \
                       int dstY, int unused, uint32_t transparent);                                     \
  void D##_dstTransBlt(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX,    \
                       int dstY, int unused, uint32_t transparent);                                     \
  /* Right scans stop at the context's width: maxX + 1 when nothing is found; left scans -1. */         \
  int D##_scanRightForColor(int x, int y, uint32_t color);                                              \
  int D##_scanLeftForColor(int x, int y, uint32_t color);                                               \
  int D##_scanRightWhileColor(int x, int y, uint32_t color);                                            \
  int D##_scanLeftWhileColor(int x, int y, uint32_t color);
PACK_PAIR_ROUTINES(PACK32)
PACK_PAIR_ROUTINES(PACK16)
#undef PACK_PAIR_ROUTINES


// Row stretchers into 32-bit rows: source pixel i written runs[i] times (0 allowed); 32-bit
// sources, or 24-bit sources (bytes blue, green, red) built as ARGB (straight), ABGR (Rev),
// RGBA (Hi) or BGRA (HiRev). Return the address after the last pixel written.
uint8_t* PACK32_stretchRow32(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
uint8_t* PACK32_stretchRow24(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
uint8_t* PACK32_stretchRow24Rev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
uint8_t* PACK32_stretchRow24Hi(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
uint8_t* PACK32_stretchRow24HiRev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);

// 24-bit row helpers (3-byte pixels). Rev: the three bytes of each pixel reversed.
void PACK24_doubleRow(uint8_t* dst, const uint8_t* src, int count);
void PACK24_doubleRowRev(uint8_t* dst, const uint8_t* src, int count);
void PACK24_stretchRow(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
void PACK24_stretchRowRev(uint8_t* dst, const uint8_t* src, int count, const uint32_t* runs);
void PACK24_srcTransRow(uint8_t* dst, const uint8_t* src, int count, uint32_t transparent);
void PACK24_dstTransRow(uint8_t* dst, const uint8_t* src, int count, uint32_t transparent);
void PACK24_copyRowRev(uint8_t* dst, const uint8_t* src, int count);
