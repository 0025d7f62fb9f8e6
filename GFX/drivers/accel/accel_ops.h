// The accelerated operations: small routines that the mode set installs into the render vector
// and the shared state, each handing one drawing or display request to an entry of the loaded
// accelerator. The routines without a DC argument work on the current state GFX_currentDC; the
// off-screen forms add the first off-screen scanline to every y.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// DC flags bits of what the accelerator does in hardware (set by the mode set).
constexpr uint32_t ACCEL_flagLines = 0x10;
constexpr uint32_t ACCEL_flagStippleLines = 0x20;
constexpr uint32_t ACCEL_flagPolygons = 0x40;  // triangles or quadrilaterals
constexpr uint32_t ACCEL_flagSolidFill = 0x80;
constexpr uint32_t ACCEL_flagPatternFill = 0x100;
constexpr uint32_t ACCEL_flagPixmapFill = 0x200;
constexpr uint32_t ACCEL_flagHardwareBlt = 0x400;
constexpr uint32_t ACCEL_flagTransBlt1 = 0x800;
constexpr uint32_t ACCEL_flagTransBlt2 = 0x1000;
constexpr uint32_t ACCEL_flagMonoImage = 0x2000;
constexpr uint32_t ACCEL_flagHardwareClip = 0x4000;

// A display-start status that never reports the flip still ends the wait.
constexpr int ACCEL_maxStatusPolls = 100000;

// Bracket routines of direct frame-buffer access: the outermost enable opens it, the outermost
// disable closes it (GFX_reradoAccessNest counts the open brackets).
void ACCEL_enableAccess();
void ACCEL_disableAccess();
// Waits until the accelerator is idle; the closing routine of that kind does nothing.
void ACCEL_waitIdle();
void ACCEL_noAccess();

// Display hooks of the shared state.
void ACCEL_setActivePage(GFX_DC* dc, int page);
void ACCEL_setVisualPage(GFX_DC* dc, int page, int wait);
void ACCEL_setDisplayStart(GFX_DC* dc, int x, int y, int wait);
void ACCEL_setCursorImage(GFX_DC* dc, const void* cursor);
void ACCEL_setCursorPos(GFX_DC* dc, int x, int y);
void ACCEL_showCursor(GFX_DC* dc, int visible);
void ACCEL_setCursorColor(GFX_DC* dc, uint32_t color);
int ACCEL_makeOffscreenDC(GFX_DC* dc);
int ACCEL_makeLinearOffscreenDC(GFX_DC* dc);
// Turns the DC into the off-screen area of video memory with the off-screen forms installed.
void ACCEL_setupOffscreenDC(GFX_DC* dc);

// Render-vector routines, on-screen forms.
void ACCEL_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);
void ACCEL_setClipRect(GFX_DC* dc, int left, int top, int right, int bottom);
void ACCEL_setWriteMode(uint32_t mode);
void ACCEL_setPenStyle(uint32_t style);
void ACCEL_setPenBitmapPattern(const uint8_t* pattern);
void ACCEL_setPenPixmapPattern(const uint32_t* pixmap);
void ACCEL_setLineStyle(uint32_t stipple);
void ACCEL_setLineStyleCount(uint32_t count);
void ACCEL_scanLine(int y, int x1, int x2);
void ACCEL_patternScanLine(int y, int x1, int x2);
void ACCEL_pixmapScanLine(int y, int x1, int x2);
void ACCEL_fillRect(int left, int top, int right, int bottom);
void ACCEL_patternFillRect(int left, int top, int right, int bottom);
void ACCEL_pixmapFillRect(int left, int top, int right, int bottom);
void ACCEL_line(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
void ACCEL_stippleLine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
void ACCEL_drawScanList(int y, int count, const uint16_t* list);
void ACCEL_patternDrawScanList(int y, int count, const uint16_t* list);
void ACCEL_pixmapDrawScanList(int y, int count, const uint16_t* list);
void ACCEL_drawEdgeSpans();
void ACCEL_triangle(const void* v1, const void* v2, const void* v3, GFX_fixed xOffset, GFX_fixed yOffset);
void ACCEL_quad(const void* v1, const void* v2, const void* v3, const void* v4, GFX_fixed xOffset,
                GFX_fixed yOffset);
void ACCEL_putMonoImage(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
void ACCEL_putMonoImageClipped(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* bits);
void ACCEL_putCursor(GFX_DC* dc, int x, int y, int bytesPerRow, int rows, const uint8_t* andMask,
                     const uint8_t* xorMask, uint32_t color);
void ACCEL_bitBlt(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY, int op, int leftToRight,
                  int topToBottom);
void ACCEL_bitBltFromOffscreen(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY,
                               int op, uint32_t transparent);
void ACCEL_transBlt1(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     uint32_t transparent);
void ACCEL_transBlt2(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op,
                     uint32_t transparent);
// The copies from a linear off-screen DC: the source rectangle left .. right by top .. bottom of
// src goes to (dstX, dstY); the accelerator takes the source as a byte offset in video memory.
#define ACCEL_LIN_BLT(name)                                                                          \
  void name(GFX_DC* dst, GFX_DC* src, int left, int top, int right, int bottom, int dstX, int dstY, int op, \
            uint32_t transparent);
ACCEL_LIN_BLT(ACCEL_bitBltLin)
ACCEL_LIN_BLT(ACCEL_bitBltLinClipped)
ACCEL_LIN_BLT(ACCEL_transBltLin1)
ACCEL_LIN_BLT(ACCEL_transBltLin1Clipped)
ACCEL_LIN_BLT(ACCEL_transBltLin2)
ACCEL_LIN_BLT(ACCEL_transBltLin2Clipped)
#undef ACCEL_LIN_BLT

// The clipping rule of the clipped forms: the rectangle cut to the DC's clip rectangle when
// clipping is on, with the source offset the cut moved it by; false when nothing is left.
struct ACCEL_clippedRect {
  int left, top, width, height;
  int sourceX, sourceY;
};
bool ACCEL_clip(const GFX_DC* dc, int left, int top, int right, int bottom, ACCEL_clippedRect* out);
