// Drawing-state operations on the current state and on DCs.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// The pixel value of palette index n on dc.
uint32_t GFX_realColor(const GFX_DC* dc, int index);

// Viewport in DC coordinates; the clip rectangle becomes the whole viewport.
void GFX_setViewport(int left, int top, int right, int bottom);
void GFX_setViewportDC(GFX_DC* dc, int left, int top, int right, int bottom);
// Clip rectangle in viewport coordinates, limited to the viewport.
void GFX_setClipRect(int left, int top, int right, int bottom);

void GFX_getAttributes(GFX_attributes* attributes);
void GFX_restoreAttributes(const GFX_attributes* attributes);

// Fills the current DC's bounds with the background colour.
void GFX_clearDevice();

int GFX_maxxDC(const GFX_DC* dc);
int GFX_maxyDC(const GFX_DC* dc);

// Derives the pixel format (masks, positions, adjusts) from the channel sizes.
void GFX_computePixelFormat(GFX_DC* dc);
