// The core's routines for render-vector slots: the do-nothing fill, the style-table setters,
// and the device-independent defaults that drivers install.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

namespace pcvideo {
struct BitmapInfo;
}

// Every routine pointer saved by a hardware driver before it wraps the slots (all null at
// first), and the nesting count of open direct frame-buffer access brackets (-1: none open).
extern GFX_renderVector GFX_savedVector;
extern int32_t GFX_reradoAccessNest;

// Stores the do-nothing routine into every slot except the ten active style slots.
void GFX_drvResetVectors(GFX_DC* dc);

// Store a routine in style slot k of all nine rows of the style table.
void GFX_setStyleVec0(GFX_DC* dc, decltype(GFX_styleVecs::line) routine);
void GFX_setStyleVec1(GFX_DC* dc, decltype(GFX_styleVecs::scanLine) routine);
void GFX_setStyleVec2(GFX_DC* dc, decltype(GFX_styleVecs::fillRect) routine);
void GFX_setStyleVec3(GFX_DC* dc, decltype(GFX_styleVecs::drawScanList) routine);
void GFX_setStyleVec4(GFX_DC* dc, decltype(GFX_styleVecs::drawEdgeSpans) routine);
void GFX_setStyleVec5(GFX_DC* dc, decltype(GFX_styleVecs::drawRegion) routine);
void GFX_setStyleVec6(GFX_DC* dc, decltype(GFX_styleVecs::ellipse) routine);
void GFX_setStyleVec7(GFX_DC* dc, decltype(GFX_styleVecs::fillEllipse) routine);
void GFX_setStyleVec8(GFX_DC* dc, decltype(GFX_styleVecs::ellipseArc) routine);
void GFX_setStyleVec9(GFX_DC* dc, decltype(GFX_styleVecs::fillEllipseArc) routine);

// Copies the style row that the current state's colour mode, pen style, pen size and write mode
// choose into its active style slots; a pen style above 3 changes nothing.
void GFX_selectStyleVecs();

// Default state setters (they work on the current state).
uint32_t GFX_drvSetColor(uint32_t color);
uint32_t GFX_drvSetBackColor(uint32_t color);
void GFX_drvSetWriteMode(uint32_t mode);
void GFX_drvSetPenStyle(uint32_t style);
void GFX_drvSetLineStyle(uint32_t stipple);
void GFX_drvSetLineStyleCount(uint32_t count);
void GFX_drvSetPenBitmapPattern(const uint8_t* pattern);
void GFX_drvSetPenPixmapPattern(const uint32_t* pixmap);

// Installs the core's colour, clip, write-mode, pen, stipple and pattern setters.
void GFX_installDefaultSetters(GFX_DC* dc);

// Moves a viewport rectangle to device coordinates, clamps it to the bounds and stores it in
// viewport and device coordinates, as integers and as 16.16.
void GFX_drvSetClipRect(GFX_DC* dc, int left, int top, int right, int bottom);

// Image copies line by line through the get- and put-scanline slots.
void GFX_drvGetImageByLines(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                            int op, void* dst, int dstPitch);
void GFX_drvPutImageByLines(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                            int op, const void* src, int srcPitch);

// The span x1 .. x2 - 1 of row y pixel by pixel in the current pen style.
void GFX_drvPatternScanLine(int y, int x1, int x2);

using GFX_stripGetProc = void (*)(GFX_DC* dc, int left, int top, int right, int bottom, void* buffer);
using GFX_stripPutProc = void (*)(GFX_DC* dc, int dstX, int dstY, const void* buffer, int op);
// Copies a rectangle within a DC through the scratch buffer in strips of whole lines.
void GFX_drvCopyImageInStrips(GFX_DC* dc, int left, int top, int right, int bottom, int dstX, int dstY,
                              int topDown, int bytesPerLine, int op, GFX_stripGetProc get,
                              GFX_stripPutProc put);

void* GFX_drvGetWinDC(GFX_DC* dc);
void* GFX_drvNoWinDC(GFX_DC* dc);
// The getWinDC routine of DCs without a Windows device context of their own: one made on demand
// on the DIB engine's "GFXDIB" driver over the DC's surface and kept in the DC (null when it
// cannot be made).
void* GFX_drvGetDIBDC(GFX_DC* dc);
// The getWinDC routine of the hardware display drivers: their frame buffer is directly
// addressable here, so the device context is made over it as GFX_drvGetDIBDC does.
void* GFX_drvGetHardwareWinDC(GFX_DC* dc);
// Deletes the DC's Windows device context, if any.
void GFX_drvDeleteHDC(GFX_DC* dc);
uint32_t* GFX_drvNoPalette(GFX_DC* dc);
// The realize-palette slot of 8-bit DIB-backed DCs: hands the entries to the DC's bitmap.
void GFX_drvRealizePalette8(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);

// The device-independent description of a DC's surface: header, colour words or bit-field
// masks.
void GFX_describeDIB(const GFX_DC* dc, pcvideo::BitmapInfo* info);

// Calls through the current state's vectors like plain functions.
void GFX_stubSetWriteMode(uint32_t mode);
void GFX_stubSetPenStyle(uint32_t style);
void GFX_stubSetLineStyle(uint32_t stipple);
void GFX_stubSetLineStyleCount(uint32_t count);
void GFX_stubSetPenBitmapPattern(const uint8_t* pattern);
void GFX_stubSetPenPixmapPattern(const uint32_t* pixmap);
int GFX_stubZBegin(GFX_DC* dc, int zBits);

// The windowed-DC driver record.
extern const GFX_driverRecord GFX_winDCDriver;
