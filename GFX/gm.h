// The game framework: one context record `gm`, the list of display modes a game may use, the
// game's callbacks, the framework window, mode switching between full screen and a window,
// and the main loop that hands GFX events to the callbacks.
#pragma once
#include <cstdint>

#include "GFX/dc.h"
#include "GFX/events.h"
#include "GFX/regions.h"
#include "platform/win32/window.h"

struct GM_modeEntry {
  int32_t modeId;  // GFX mode number, -1 for a windowed-only entry
  int32_t width, height, bitsPerPixel;
  int32_t pages;
  uint32_t flags;  // GFX mode flags
  char name[16];   // the driver's mode name, or "windowed"
  int32_t stretch;         // 0 as it is, 1 rows doubled (1x2), 2 doubled both ways (2x2)
  int32_t stretchAllowed;  // 2 when the entry may be shown stretched in a window
};
static_assert(sizeof(GM_modeEntry) == 48);

constexpr int GM_maxModes = 75;  // one per GFX mode number 11-85

struct GM_context {
  GFX_DC* dc;         // what the game draws into: the back buffer, else the display
  GFX_DC* displayDC;  // the screen or the window
  GFX_DC* backDC;     // memory back buffer or stretch source, or null
  int32_t driverId;   // -1 before detection
  int32_t modeCount;
  int32_t fullScreenModeCount;
  uint32_t modeFlags;  // of the mode in use
  GM_modeEntry modes[GM_maxModes];
  HWND mainWindow;
};

extern GM_context gm;

// The 11-word driver-options block.
struct GM_driverOptions {
  int32_t word[11];
};
// Mode-list filter bits (option word 11).
enum : uint32_t {
  GM_allow8 = 0x01,
  GM_allow16 = 0x02,
  GM_allow24 = 0x04,
  GM_allow32 = 0x08,
  GM_only2DAccel = 0x10,
  GM_onlyOpenGL = 0x20,
  GM_addWindowed = 0x40,
};

using GM_voidFunc = void (*)();
using GM_eventFunc = void (*)(GFX_event* event);
using GM_preModeSwitchFunc = int (*)(GM_modeEntry* entry, int windowed);
using GM_modeSwitchFunc = void (*)(GM_modeEntry* entry, int windowed);
using GM_suspendFunc = int (*)(GFX_DC* dc, int flag);
using GM_activateFunc = void (*)(int active);
using GM_wndProcFunc = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using GM_modeFilterFunc = int (*)(int width, int height, int bitsPerPixel, uint32_t flags);

// Context, options and modes.
GM_context* GM_init(const char* appName);
void GM_setDriverOptions(const GM_driverOptions* options);
const GM_driverOptions* GM_getDriverOptions();
int GM_findMode(GM_modeEntry* out, int width, int height, int bitsPerPixel);
int GM_chooseMode(GM_modeEntry* out, int* flag);
void GM_processMessages();
int GM_isOldWindows();
int GM_isNewWindows();
int GM_isOtherWindows();
int GM_isAppActive();
int GM_isQuit();

// Callbacks and settings.
void GM_setDrawFunc(GM_voidFunc f);
void GM_setGameLogicFunc(GM_voidFunc f);
void GM_setKeyDownFunc(GM_eventFunc f);
void GM_setKeyRepeatFunc(GM_eventFunc f);
void GM_setKeyUpFunc(GM_eventFunc f);
void GM_setMouseDownFunc(GM_eventFunc f);
void GM_setMouseUpFunc(GM_eventFunc f);
void GM_setMouseMoveFunc(GM_eventFunc f);
void GM_setEventFunc(GM_eventFunc f);
void GM_setPreModeSwitchFunc(GM_preModeSwitchFunc f);
void GM_setModeSwitchFunc(GM_modeSwitchFunc f);
void GM_setExitFunc(GM_voidFunc f);
void GM_setSuspendAppCallback(GM_suspendFunc f);
void GM_setAppActivate(GM_activateFunc f);
void GM_setWndProc(GM_wndProcFunc f);
void GM_setMainWindow(HWND window);
void GM_setModeFilterFunc(GM_modeFilterFunc f);
void GM_setNoStaticPalette(int flag);
void GM_setGFXPath(const char* path);
void GM_setWindowPosition(int x, int y);

// The window, mode switching and the loop.
int GM_setMode(const GM_modeEntry* entry, int windowed, int pages, int backBuffer);
void GM_swapBuffers(int wait);
void GM_swapDirtyBuffers(const GFX_region* region, int wait);
void GM_copyBackBuffer(int wait);
void GM_setPalette(const uint32_t* palette, int count, int first);
void GM_realizePalette(int count, int first, int wait);
int GM_startOpenGL(uint32_t flags);
// Runs until GM_exitMainLoop. A pass that found no input lasts at least GM_passMs: the loop
// sleeps (woken by any message) instead of running again at once.
void GM_mainLoop();
constexpr uint32_t GM_passMs = 16;  // about one refresh of a display
void GM_exitMainLoop();
// The framework window's procedure.
LRESULT GM_windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The command that toggles between full screen and a window (long parameter 2: to a window).
constexpr WPARAM GM_toggleCommand = 0x7FFF;
