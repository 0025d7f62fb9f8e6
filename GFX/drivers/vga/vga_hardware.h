// The VGA hardware routines the VBE drivers share with the VGA drivers: DAC loading, the
// vertical-retrace wait and the default palette of 256-colour displays.
#pragma once
#include <cstdint>

struct GFX_DC;

// Loads count DAC entries (4 bytes each: blue, green, red, pad) from index start, perCall of
// them per retrace when wait is set.
void VGA_loadDAC(const uint8_t* entries, int count, int start, int perCall, int wait);
// The realizePalette slot of the VGA displays.
void VGA_realizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);
// Waits for the start of a vertical retrace.
void VGA_waitVRT();
// The getDefaultPalette slot of 256-colour displays.
uint32_t* VGA_getDefaultPalette(GFX_DC* dc);
