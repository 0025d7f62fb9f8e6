// Drawing-state operations: they set and read the current state (the copy of the current DC);
// the forms ending in DC work on a DC's record, or on the current state while it is current.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

struct GFX_font;

extern const uint8_t GFX_solidPattern[8];
extern const uint8_t GFX_grayPattern[8];

// The nine text words, in record order.
struct GFX_textSettings {
  int32_t justH, justV;
  uint32_t direction;
  int32_t numX, numY, denX, denY;
  int32_t spaceExtra;
  GFX_font* font;
};

// Colours.
uint32_t GFX_realColor(const GFX_DC* dc, int index);
uint32_t GFX_defaultColor();
void GFX_setColor(uint32_t color);
void GFX_setBackColor(uint32_t color);
uint32_t GFX_getColor();
uint32_t GFX_getBackColor();
void GFX_setColorMode(uint32_t mode);
uint32_t GFX_getColorMode();
void GFX_setLightDarkColors(uint32_t light, uint32_t dark);
void GFX_getLightDarkColors(uint32_t* light, uint32_t* dark);
uint32_t GFX_rgbColor(int r, int g, int b);
void GFX_colorRgb(uint32_t color, int* r, int* g, int* b);

// Settings held for the caller.
void GFX_setUserSize(uint32_t value);
uint32_t GFX_getUserSize();
void GFX_setUserStyle(uint32_t value);
uint32_t GFX_getUserStyle();
void GFX_setUserColor(uint32_t value);
uint32_t GFX_getUserColor();
void GFX_setAspectRatio(uint32_t ratio);
uint32_t GFX_getAspectRatio();

// Pen, patterns, line style, polygon type.
void GFX_setWriteMode(uint32_t mode);
uint32_t GFX_getWriteMode();
void GFX_setPenStyle(uint32_t style);
uint32_t GFX_getPenStyle();
void GFX_setPenSize(int height, int width);
void GFX_getPenSize(int* height, int* width);
void GFX_setPenBitmapPattern(const uint8_t* pattern);
void GFX_getPenBitmapPattern(uint8_t* pattern);
void GFX_setPenPixmapPattern(const uint32_t* pixmap);
void GFX_getPenPixmapPattern(uint32_t* pixmap);
void GFX_setLineStyle(uint32_t style);  // 0 pen lines, 1 stippled
uint32_t GFX_getLineStyle();
void GFX_setLineStipple(uint32_t stipple);
uint32_t GFX_getLineStipple();
void GFX_setLineStippleCount(uint32_t count);
uint32_t GFX_getLineStippleCount();
void GFX_setPolygonType(uint32_t type);
uint32_t GFX_getPolygonType();

// Current position.
void GFX_moveToCoord(int x, int y);
void GFX_moveRel(int dx, int dy);
int GFX_getX();
int GFX_getY();
void GFX_getCP(int* x, int* y);

// Text settings.
void GFX_setTextJustify(int horizontal, int vertical);
void GFX_getTextJustify(int* horizontal, int* vertical);
void GFX_setTextDirection(uint32_t direction);
uint32_t GFX_getTextDirection();
void GFX_setTextSize(int numX, int denX, int numY, int denY);
void GFX_getTextSize(int* numX, int* denX, int* numY, int* denY);
int GFX_getSpaceExtra();
GFX_font* GFX_getFont();
// Returns 1; a font of an unknown type gives 0 with grInvalidFont; null keeps the font.
int GFX_useFont(GFX_font* font);
void GFX_setTextSettings(const GFX_textSettings* settings);
void GFX_getTextSettings(GFX_textSettings* settings);

// Viewport and clipping.
void GFX_setViewport(int left, int top, int right, int bottom);
void GFX_setViewportDC(GFX_DC* dc, int left, int top, int right, int bottom);
void GFX_setRelViewport(int left, int top, int right, int bottom);
void GFX_setRelViewportDC(GFX_DC* dc, int left, int top, int right, int bottom);
void GFX_getViewport(GFX_box* viewport);
void GFX_getViewportDC(GFX_DC* dc, GFX_box* viewport);
void GFX_setViewportOrg(int x, int y);
void GFX_setViewportOrgDC(GFX_DC* dc, int x, int y);
void GFX_getViewportOrg(int* x, int* y);
void GFX_getViewportOrgDC(GFX_DC* dc, int* x, int* y);
void GFX_globalToLocal(int* x, int* y);
void GFX_localToGlobal(int* x, int* y);
void GFX_globalToLocalDC(GFX_DC* dc, int* x, int* y);
void GFX_localToGlobalDC(GFX_DC* dc, int* x, int* y);
void GFX_setClipRect(int left, int top, int right, int bottom);
void GFX_setClipRectDC(GFX_DC* dc, int left, int top, int right, int bottom);
void GFX_getClipRect(GFX_box* clip);
void GFX_getClipRectDC(GFX_DC* dc, GFX_box* clip);
void GFX_setClipMode(uint32_t on);
void GFX_setClipModeDC(GFX_DC* dc, uint32_t on);
uint32_t GFX_getClipMode();
uint32_t GFX_getClipModeDC(GFX_DC* dc);
int GFX_maxx();
int GFX_maxy();
int GFX_maxxViewportDC(GFX_DC* dc);
int GFX_maxyViewportDC(GFX_DC* dc);
int GFX_maxxDC(const GFX_DC* dc);
int GFX_maxyDC(const GFX_DC* dc);

// Mode facts of a DC.
uint32_t GFX_getBitsPerPixel(GFX_DC* dc);
uint32_t GFX_maxColor(GFX_DC* dc);
uint32_t GFX_maxPage(GFX_DC* dc);
uint32_t GFX_surfaceAccessType(GFX_DC* dc);  // flags bits 0-1
uint32_t GFX_surfaceFlagBits2to3(GFX_DC* dc);
uint32_t GFX_surfaceFlagBits4to15(GFX_DC* dc);
uint8_t* GFX_pixelAddr(GFX_DC* dc, int x, int y);
void GFX_getPixelFormat(GFX_DC* dc, GFX_pixelFormat* format);
void GFX_setScanlineTable(uint8_t** table);

// Whole attribute blocks (pen sizes as real sizes).
void GFX_getAttributes(GFX_attributes* attributes);
void GFX_restoreAttributes(const GFX_attributes* attributes);

// Filling.
void GFX_clearDevice();
void GFX_clearViewport();
void GFX_fillRectClipped(int left, int top, int right, int bottom);
void GFX_rect(int left, int top, int right, int bottom);

// Lines: 16.16 viewport coordinates, integer forms, and the general scan converter.
void GFX_lineFX(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2);
void GFX_lineCoord(int x1, int y1, int x2, int y2);
void GFX_lineToCoord(int x, int y);
void GFX_lineEngine(GFX_fixed x1, GFX_fixed y1, GFX_fixed x2, GFX_fixed y2, void (*plot)(int x, int y));
