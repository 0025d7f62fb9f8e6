// Display pages, display start, retrace, stereo and the device-state facts of display DCs.
// Other DC kinds get 0 (the page setters: their kind) and nothing changes.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

uint32_t GFX_getDriverId(GFX_DC* dc);
uint32_t GFX_getDisplayMode(GFX_DC* dc);
uint32_t GFX_getActivePage(GFX_DC* dc);
uint32_t GFX_getVisualPage(GFX_DC* dc);
void GFX_getDisplayStart(GFX_DC* dc, int* x, int* y);
uint32_t GFX_getDeviceWord(GFX_DC* dc);
void GFX_setPaletteLimit(GFX_DC* dc, int limit);  // 1..256; other values are ignored
int GFX_getPaletteLimit(GFX_DC* dc);

// Bit 15 of the page selects the right image in stereo.
int GFX_setActivePage(GFX_DC* dc, int page);
int GFX_setVisualPage(GFX_DC* dc, int page, int wait);
int GFX_setDisplayStart(GFX_DC* dc, int x, int y, int wait);
int GFX_vSync(GFX_DC* dc);
void GFX_waitVRT(GFX_DC* dc);
int GFX_startStereo(GFX_DC* dc);
int GFX_stopStereo(GFX_DC* dc);
int GFX_doubleBuffer(GFX_DC* dc);
int GFX_singleBuffer(GFX_DC* dc);
int GFX_swapBuffers(GFX_DC* dc, int wait);

// Read by the drivers' stereo start: with the flag 0 and no hardware stereo signal the palette
// entry at the index (default 255) is blacked out.
extern int GFX_stereoPaletteFlag;
extern int GFX_stereoPaletteIndex;
// The names the display drivers read the two words by: non-zero disables the blue-line stereo
// marks (bit 0x8000: the card's own eye signalling is not used either); the palette index of the
// marks on palette displays.
extern int& GFX_blueCodeDisabled;
extern int& GFX_blueCodeIndex;
void GFX_setStereoPaletteFlag(int flag);
void GFX_setStereoPaletteIndex(int index);
