// The Windows layer's GDI entries of display DCs that draw through a window's device context:
// the screen depth query, blits from DIB sections, palettes of 8-bit DIB displays, and the
// full-screen mode set through the Windows display settings.
#pragma once
#include <cstdint>

#include "GFX/dc.h"

// The screen's bits per pixel and pixel layout as the DC's device context reports them.
void GFX_gdiScreenDepth(GFX_DC* dc);

// The largest colour value of a depth (4: 15, 8: 255, 15: 32767, 16: 65535, 24: 0xFFFFFF,
// 32: all bits).
uint32_t GFX_gdiMaxColor(uint32_t bitsPerPixel);

// Installs the blit vector entries: copies and 1x2, 2x2 and free stretches from DIB sections.
void GFX_gdiInstallBlits(GFX_DC* dc);
// Shows what those blits put into window device contexts since the last flush: one present
// per changed window, however many blits the frame took.
void GFX_gdiFlush();

// The default-palette entry: the 16 display colours (black, the VGA colours, white) at the
// start of a 256-entry table (the rest the library's 8-bit default palette), since callers read
// as many entries as the DC has colours.
uint32_t* GFX_gdiDefaultPalette(GFX_DC* dc);

// The twenty static colours of the system palette (entries 0-9 and 246-255), as 0x00RRGGBB.
extern uint32_t GFX_staticColorTable[20];
void GFX_gdiGetStaticColors();

// The realize-palette entry of 8-bit full-screen DIB DCs (palette, first index, count, wait).
void GFX_gdiRealizePalette8(GFX_DC* dc, const uint32_t* palette, int start, int count, int wait);

// Display settings of at least 640 pixels wide that a full-screen test change accepts.
struct GFX_gdiMode {
  int width, height, bitsPerPixel;
};
// Fills the list once (never while ReradoDraw is in use); returns 1.
int GFX_gdiEnumModes();
// The listed settings; count in *count.
const GFX_gdiMode* GFX_gdiModes(int* count);
// Forgets the list (tests change the display's settings).
void GFX_gdiForgetModes();

// Puts the screen into the DC's mode: the full-screen window, the display settings, the
// screen's depth into the DC. 0 when the settings cannot be changed (nothing is left changed).
int GFX_gdiSetMode(GFX_DC* dc);
// The screen-saver flag off and the display settings back to the desktop's.
void GFX_gdiRestoreMode();
// Switches the display to the mode of the last GFX_gdiSetMode again (reactivation).
void GFX_gdiReapplyMode();
// 1 while a GDI full-screen mode is active.
int GFX_gdiFullScreenActive();
// The DIB DC's restore entry: GFX_gdiRestoreMode and the GDI full-screen flag cleared.
void GFX_gdiRestoreDIB(GFX_DC* dc);

// Nesting-count entries (the count the lock-bracketing wrappers test).
void GFX_gdiBeginAccess();
void GFX_gdiEndAccess();
