#include "GFX/windows_support.h"

int GFX_fullScreen = 0;

// The full-screen window, back-end switching, system palette handling and suspend/resume are
// not built yet: the calls below do nothing (the desktop restore only puts the auto-run value
// back) and the GDI entries count as bound.
int GFX_loadGDIEntries() { return 1; }
void GFX_resetSystemPalette() {}
void GFX_restoreDesktop() { GFX_restoreAutoRun(); }
void GFX_destroyMainWindow() {}
void GFX_setSystemPaletteStatic() {}
void GFX_releaseReradoDraw() {}
void GFX_clearSuspendCallback() {}
void GFX_clearFullScreenMouseScale() {}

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
