#include "GFX/drivers/vga/vga_hardware.h"

// The VGA register programming is not built yet: these load nothing, wait for nothing and
// offer no default palette.
void VGA_loadDAC(const uint8_t*, int, int, int, int) {}
void VGA_realizePalette(GFX_DC*, const uint32_t*, int, int, int) {}
void VGA_waitVRT() {}
uint32_t* VGA_getDefaultPalette(GFX_DC*) { return nullptr; }
