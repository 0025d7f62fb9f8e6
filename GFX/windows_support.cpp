#include "GFX/windows_support.h"

int GFX_fullScreen = 0;

// The full-screen window, back-end switching, system palette handling and suspend/resume are
// not built yet: the calls below do nothing and the GDI entries count as bound.
int GFX_loadGDIEntries() { return 1; }
void GFX_resetSystemPalette() {}
void GFX_restoreDesktop() {}
void GFX_destroyMainWindow() {}
void GFX_setSystemPaletteStatic() {}
void GFX_releaseReradoDraw() {}
void GFX_clearSuspendCallback() {}
void GFX_clearFullScreenMouseScale() {}

// The library saves the auto-run value before changing it and puts it back afterwards; the
// store of that value is a no-op here.
void GFX_disableAutoRun() {}
