// The Windows integration the core calls: back-end loaders, the desktop display, the system
// palette, the Explorer auto-run value and the full-screen state.
#pragma once
#include <cstdint>

struct GFX_DC;

// 1 while the library runs full-screen.
extern int GFX_fullScreen;

int GFX_loadGDIEntries();
void GFX_resetSystemPalette();
void GFX_restoreDesktop();
void GFX_destroyMainWindow();
void GFX_setSystemPaletteStatic();
void GFX_releaseReradoDraw();
void GFX_clearSuspendCallback();
// The Explorer auto-run policy value: bit 0x20 is set while the library runs and the value the
// user had is put back afterwards.
void GFX_disableAutoRun();
void GFX_restoreAutoRun();
// The store of that value (a value in memory here: the program never touches the user's policy).
uint32_t GFX_readAutoRunValue();
void GFX_writeAutoRunValue(uint32_t value);
// Full-screen mouse scale: message points are scaled from the desktop size to the mode size.
void GFX_clearFullScreenMouseScale();
void GFX_setFullScreenMouseScale(int modeWidth, int modeHeight, int desktopWidth, int desktopHeight);
// 1 with the four sizes while a scale is set.
int GFX_fullScreenMouseScale(int* modeWidth, int* modeHeight, int* desktopWidth, int* desktopHeight);

// The program's window, which full-screen displays use and mouse positions are relative to.
void GFX_setMainWindow(void* window);
void* GFX_mainWindow();
// The application's handler of suspend (1) and reactivation (2) of a full-screen display.
using GFX_suspendProc = int (*)(GFX_DC* dc, int flag);
void GFX_setSuspendCallback(GFX_suspendProc callback);
GFX_suspendProc GFX_suspendCallback();
// The system palette's use of static colours (windowed 8-bit displays).
void GFX_setSystemPaletteNoStatic();
int GFX_systemPaletteIsStatic();

// Binds WinRerado once: nothing after the first call, when GFX_NO_WINRERADO is set to a
// nonzero number, or when the library cannot be loaded. Returns the available flag.
int GFX_loadWinRerado();
// 1 once WinRerado is bound.
extern unsigned GFX_winReradoAvailable;
