// The Windows integration of the library: the back ends' libraries and entries, the
// full-screen window and its procedures, switching away from the application and back
// (suspend and resume), the Explorer auto-run value, mouse scaling and small services.
#pragma once
#include <cstdint>

#include "platform/win32/window.h"

struct GFX_DC;

// 1 while the library runs full-screen.
extern int GFX_fullScreen;

// The Windows version kind: exactly one is 1.
extern int GFX_isWinNT, GFX_isWin3x, GFX_isWin95;
void GFX_detectWindowsVersion();

// Back ends.
enum : int { GFX_backEndReradoDraw = 0, GFX_backEndWinRerado = 1, GFX_backEndDisplaySettings = -1 };
// The back end that entered full-screen mode.
extern int GFX_fullScreenBackEnd;
void GFX_initFullScreenSupport();
// Binds WinRerado once: nothing after the first call, when GFX_NO_WINRERADO is set to a
// nonzero number, or when the library cannot be loaded. Returns the available flag.
int GFX_loadWinRerado();
// 1 once WinRerado is bound.
extern unsigned GFX_winReradoAvailable;
// ReradoDraw: 0 when the desktop has fewer than 8 bits per pixel (its window class is then not
// registered) or its display object cannot be made; else the object, its caps and the display
// video memory are ready (GFX/ddraw.h).
int GFX_loadReradoDraw();
// The display-settings and DIB-section entries of the system's GDI and window modules; 1 once
// bound, 0 when either module is missing.
int GFX_loadGDIEntries();
// There is no WinG here: 0.
int GFX_loadWinG();
// GetProcAddress; a missing name ends the program with "GetProcAddress("name") failed!".
FARPROC GFX_bindEntry(HMODULE module, const char* name);
// The system directory's library of that name, or null when there is no such file.
HMODULE GFX_loadSystemLibrary(const char* name);

// The GDI and window entries bound by name.
struct DEVMODEA;
namespace pcvideo {
struct BitmapInfo;
}
struct GFX_gdiEntryTable {
  void* (*CreateDIBSection)(const pcvideo::BitmapInfo& info, void** bits);
  unsigned (*SetDIBColorTable)(void* dc, unsigned start, unsigned count, const uint32_t* colors);
  LONG (*ChangeDisplaySettingsA)(DEVMODEA* settings, DWORD flags);
  BOOL (*EnumDisplaySettingsA)(LPCSTR device, DWORD mode, DEVMODEA* settings);
};
extern GFX_gdiEntryTable GFX_gdi;

// Full screen through WinRerado (nothing here while it is unavailable), its end, and the
// return to the desktop (also display mode 86).
void GFX_startFullScreen(int width, int height);
void GFX_endFullScreen();
void GFX_restoreDesktop();
// Turns a window into the full-screen window (pop-up, top-most, at 0, 0 with the size, the
// full-screen procedure installed) and back.
void GFX_makeFullScreenWindow(HWND window, int width, int height);
void GFX_restoreUserWindow(HWND window);
void GFX_subclassWindow(HWND window);
void GFX_unsubclassWindow(HWND window);
LRESULT GFX_fullScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT GFX_keyFilterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window in use while full-screen (null while windowed). The display-settings back end
// tells the layer the window it made full-screen, and whether the library created it.
HWND GFX_getFullScreenWindow();
void GFX_setFullScreenWindow(HWND window, int createdByLibrary, int backEnd);

// Switching away and back. A second deactivation or reactivation in a row does nothing.
void GFX_deactivate();
void GFX_reactivate();
void GFX_surfaceLost();
void GFX_dispatchPendingMessages();
int GFX_winReradoSuspendHandler(int event);
// 1 while switched away.
int GFX_isSuspended();

// The Explorer auto-run policy value: bit 0x20 is set while the library runs full-screen and
// the value the user had is put back afterwards.
void GFX_disableAutoRun();
void GFX_enableAutoRun();
// The store of that value (a value in memory here: the program never touches the user's policy).
uint32_t GFX_readAutoRunValue();
void GFX_writeAutoRunValue(uint32_t value);

// Full-screen mouse scale: window points are scaled from the desktop size to the mode size.
void GFX_clearFullScreenMouseScale();
void GFX_setFullScreenMouseScale(int modeWidth, int modeHeight, int desktopWidth, int desktopHeight);
// 1 with the four sizes while a scale is set.
int GFX_fullScreenMouseScale(int* modeWidth, int* modeHeight, int* desktopWidth, int* desktopHeight);
// Puts the mouse at a position in mode coordinates.
void GFX_warpMouse(int x, int y);

// Setters and getters. The registered full-screen window is the application's main window,
// which full-screen displays use and mouse positions are relative to.
using GFX_suspendProc = int (*)(GFX_DC* dc, int flag);
void GFX_setSuspendAppCallback(GFX_suspendProc callback);
GFX_suspendProc GFX_suspendCallback();
void GFX_clearSuspendCallback();
void GFX_setParentWindow(HWND window);
HWND GFX_getParentWindow();
void GFX_setAppInstance(HINSTANCE instance);
void GFX_registerFullScreenWindow(HWND window);
void GFX_registerEventProc(WNDPROC procedure);
void GFX_setMainWindow(void* window);
void* GFX_mainWindow();
// Destroys the registered window at library shutdown.
void GFX_destroyMainWindow();

// The system palette: its use of static colours, and the library's copy of the twenty
// static colours (read when the Windows support starts).
void GFX_resetSystemPalette();
void GFX_setSystemPaletteStatic();
void GFX_setSystemPaletteNoStatic();
int GFX_systemPaletteIsStatic();

// The Windows device context of a DC, through its vector.
void* GFX_getWinDC(GFX_DC* dc);
// ReradoDraw objects of a kind-0 ReradoDraw DC (null for any other DC).
int GFX_isReradoDrawDC(GFX_DC* dc, int kind);
void* GFX_getReradoDrawObject(GFX_DC* dc);
void* GFX_getPrimarySurface(GFX_DC* dc);
void* GFX_getActivePageSurface(GFX_DC* dc);
void* GFX_getOffscreenSurface(GFX_DC* dc);
void* GFX_getReradoDrawPalette(GFX_DC* dc);
void GFX_releaseReradoDraw();

// Waits until at least that many milliseconds have passed on the platform clock; returns the
// time waited.
uint32_t GFX_delay(uint32_t milliseconds);
int GFX_timerTicksPerSecond();
void GFX_beep();
