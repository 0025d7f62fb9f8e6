#include "GFX/windows_support.h"

#include "GFX/events.h"
#include "platform/pcvideo/dib.h"

int GFX_fullScreen = 0;

// The full-screen window, back-end switching, system palette handling and suspend/resume are
// not built yet: the calls below do nothing (the desktop restore only puts the auto-run value
// back) and the GDI entries count as bound.
int GFX_loadGDIEntries() { return 1; }
void GFX_resetSystemPalette() {}
void GFX_restoreDesktop() { GFX_restoreAutoRun(); }
void GFX_destroyMainWindow() {}
void GFX_setSystemPaletteStatic() { pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_STATIC); }
void GFX_setSystemPaletteNoStatic() { pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_NOSTATIC); }
int GFX_systemPaletteIsStatic() {
  return pcvideo::GetSystemPaletteUse(nullptr) == pcvideo::SYSPAL_STATIC ? 1 : 0;
}
void GFX_releaseReradoDraw() {}

namespace {
int g_scale[4] = {0, 0, 0, 0};  // mode width, height, desktop width, height; 0: no scale
void* g_mainWindow = nullptr;
GFX_suspendProc g_suspend = nullptr;
}  // namespace

void GFX_clearSuspendCallback() { g_suspend = nullptr; }
void GFX_setSuspendCallback(GFX_suspendProc callback) { g_suspend = callback; }
GFX_suspendProc GFX_suspendCallback() { return g_suspend; }

void GFX_clearFullScreenMouseScale() { g_scale[0] = g_scale[1] = g_scale[2] = g_scale[3] = 0; }

void GFX_setFullScreenMouseScale(int modeWidth, int modeHeight, int desktopWidth, int desktopHeight) {
  if (modeWidth <= 0 || modeHeight <= 0 || desktopWidth <= 0 || desktopHeight <= 0) return GFX_clearFullScreenMouseScale();
  g_scale[0] = modeWidth;
  g_scale[1] = modeHeight;
  g_scale[2] = desktopWidth;
  g_scale[3] = desktopHeight;
}

int GFX_fullScreenMouseScale(int* modeWidth, int* modeHeight, int* desktopWidth, int* desktopHeight) {
  if (!g_scale[0]) return 0;
  *modeWidth = g_scale[0];
  *modeHeight = g_scale[1];
  *desktopWidth = g_scale[2];
  *desktopHeight = g_scale[3];
  return 1;
}

void GFX_setMainWindow(void* window) {
  g_mainWindow = window;
  GFX_setEventWindow(window);
}

void* GFX_mainWindow() { return g_mainWindow; }

namespace {
uint32_t g_autoRunStore = 0;  // stands for the policy value
bool g_autoRunSaved = false;
uint32_t g_autoRunSavedValue = 0;
}  // namespace

uint32_t GFX_readAutoRunValue() { return g_autoRunStore; }
void GFX_writeAutoRunValue(uint32_t value) { g_autoRunStore = value; }

void GFX_disableAutoRun() {
  if (!g_autoRunSaved) {
    g_autoRunSavedValue = GFX_readAutoRunValue();
    g_autoRunSaved = true;
  }
  GFX_writeAutoRunValue(g_autoRunSavedValue | 0x20);
}

void GFX_restoreAutoRun() {
  if (!g_autoRunSaved) return;
  GFX_writeAutoRunValue(g_autoRunSavedValue);
  g_autoRunSaved = false;
}
