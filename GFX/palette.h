// DC palettes, pixel-format packing, nearest-colour mapping and the library's default palette.
// A palette entry is a 32-bit word 0x00RRGGBB (bytes blue, green, red, 0 in memory); on
// direct-colour DCs each entry holds the packed pixel of that colour instead.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// Library flag: copies between DCs of 8 bits or less compare palettes and translate (default 1).
extern int GFX_checkPalettes;

constexpr uint32_t GFX_palEntry(int r, int g, int b) {
  return uint32_t(r & 255) << 16 | uint32_t(g & 255) << 8 | uint32_t(b & 255);
}
constexpr int GFX_palRed(uint32_t e) { return int(e >> 16 & 255); }
constexpr int GFX_palGreen(uint32_t e) { return int(e >> 8 & 255); }
constexpr int GFX_palBlue(uint32_t e) { return int(e & 255); }

// The library's 256-entry default palette of 8-bit DCs.
extern const uint32_t GFX_defaultPalette8[256];
void GFX_getDefaultPalette(uint32_t* palette);

// Masks, positions and adjusts from the channel sizes and positions of the mode information.
void GFX_computePixelFormat(GFX_DC* dc);
uint32_t GFX_packColor(const GFX_pixelFormat* format, int r, int g, int b);
void GFX_unpackColor(const GFX_pixelFormat* format, uint32_t value, int* r, int* g, int* b);

int GFX_isPaletteDC(const GFX_DC* dc);
void GFX_setPaletteEntry(GFX_DC* dc, int index, int r, int g, int b);
void GFX_getPaletteEntry(GFX_DC* dc, int index, int* r, int* g, int* b);
void GFX_setPalette(GFX_DC* dc, const uint32_t* palette, int count, int start);
void GFX_getPalette(GFX_DC* dc, uint32_t* palette, int count, int start);
int GFX_getPaletteSize(GFX_DC* dc);
void GFX_getDriverPalette(GFX_DC* dc, uint32_t* palette);
void GFX_loadDefaultPalette(GFX_DC* dc);
void GFX_realizePalette(GFX_DC* dc, int count, int start, int wait);

uint32_t GFX_nearestColor(GFX_DC* dc, int r, int g, int b);
int GFX_nearestEntry(uint32_t color, const uint32_t* palette, int count);
void GFX_setColorRGB(int r, int g, int b);
// Remaps an 8-bit linear DC's pixels onto a new palette (fatal for other DCs).
void GFX_mapToPalette(GFX_DC* dc, const uint32_t* palette);
int GFX_checkIdentityPalette(int flag);

int GFX_realizeWindowPalette(GFX_DC* dc, int force);
int GFX_selectWindowPalette(GFX_DC* dc, void* deviceContext);
void GFX_appActivate(GFX_DC* dc, int active);
// 1 while the application is inactive: windowed palettes keep the static system colours.
extern int GFX_staticColors;
