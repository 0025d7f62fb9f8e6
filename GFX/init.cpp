/*
 * Brings the library up in layers and takes it down again. GFX_init calls GFX_initWindows, which
 * calls GFX_initCore, and then detects a driver and may select a mode. Static flags record which
 * layers are up, and GFX_exit clears them together with the resources behind them. GFX_fatalError
 * runs the same shutdown before it ends the process.
 */
#include "GFX/init.h"

#include <cstdlib>
#include <string>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/memory.h"
#include "GFX/opengl.h"
#include "GFX/regions.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"
#include "platform/win32/message_box.h"

uint8_t* GFX_scratchBuf = nullptr;
uint32_t GFX_scratchSize = 32768;
int GFX_currentMode = -1;
int GFX_currentDriverId = 0;

namespace {

bool g_initialised = false;
bool g_coreStarted = false;
bool g_windowsSupport = false;
bool g_inFatal = false;
std::string g_libraryPath;

// The message box prints caption and text to stderr as well, so a stop without a display is
// still explained.
void ShowFatalBox(const char* message) {
  MessageBoxA(nullptr, message ? message : "", "GFX Fatal Error!", MB_ICONWARNING);
}

}  // namespace

const char* GFX_libraryPath() { return g_libraryPath.c_str(); }
int GFX_isInitialised() { return g_initialised ? 1 : 0; }

uint32_t GFX_setScratchSize(uint32_t bytes) {
  GFX_scratchSize = bytes;
  return bytes;
}

int GFX_init(int* driverId, int* mode, const char* path) {
  if (g_initialised) GFX_fatalError("Nested call to GFX_init!");
  if (!GFX_initWindows(path)) return 0;
  int wantedId = driverId ? *driverId : -1;
  int wantedMode = mode ? *mode : -1;
  const bool selectMode = wantedMode != -1;  // -1: the caller only wants the suggestion
  // Detection overwrites both locals, so whether the caller asked for a mode had to be recorded
  // before this call.
  GFX_detectDrivers(&wantedId, &wantedMode);
  if (driverId) *driverId = wantedId;
  if (mode) *mode = wantedMode;
  // The lower layers stay up here while g_initialised stays false, so a later GFX_init is not
  // taken for a nested call.
  if (wantedId == 0) {
    GFX_resultCode = grNotDetected;
    return 0;
  }
  GFX_currentDriverId = wantedId;
  if (!selectMode) {
    g_initialised = true;
    return 1;
  }
  if (!GFX_changeDisplayMode(wantedMode)) return 0;
  g_initialised = true;
  return 1;
}

int GFX_initWindows(const char* path) {
  if (g_windowsSupport) return 1;
  if (!GFX_initCore(path)) return 0;
  // This platform is a Win32 system with DIB sections, so the GDI entries serve and the
  // older bitmap library is never needed.
  if (GFX_loadGDIEntries()) GFX_resetSystemPalette();
  g_windowsSupport = true;
  return 1;
}

int GFX_initCore(const char* path) {
  GFX_resultCode = grOK;
  GFX_exit();
  if (g_coreStarted) return 1;
  // GFX_exit has already released the old scratch buffer, so it was freed before the memory
  // functions are reset.
  GFX_resetMemoryFuncs();
  GFX_scratchBuf = static_cast<uint8_t*>(GFX_malloc(GFX_scratchSize ? GFX_scratchSize : 1));
  if (!GFX_scratchBuf) GFX_fatalError("Not enough memory to allocate scratch buffer!\n");
  GFX_initRegionPools();
  g_libraryPath = path ? path : "";
  g_coreStarted = true;
  return 1;
}

int GFX_changeDisplayMode(int mode) {
  GFX_resultCode = grOK;
  if (mode == GFX_textMode) {
    GFX_restoreDesktop();
    return 1;
  }
  // The range test must come first, since mode indexes the table. A refused mode leaves
  // GFX_currentMode and the existing DCs untouched.
  if (mode >= 0 && mode < GFX_textMode && GFX_modeTable[mode].driverSlot != GFX_noDriver) {
    GFX_currentMode = mode;
    // No DC may stay current while it is destroyed, so the current one is detached first.
    GFX_makeCurrentDC(nullptr);
    GFX_destroyAllOffscreenDCs();
    GFX_destroyAllDisplayDCs();
    return 1;
  }
  GFX_resultCode = grInvalidMode;
  return 0;
}

void GFX_exit() {
  GFX_makeCurrentDC(nullptr);
  GFX_destroyAllMemoryDCs();
  GFX_destroyAllWindowedDCs();
  GFX_destroyAllOffscreenDCs();
  GFX_destroyAllDisplayDCs();
  GFX_restoreDesktop();
  GFX_unloadOpenGL();
  // The flag is still needed here, which is why the flags are cleared last.
  if (g_initialised) GFX_destroyMainWindow();
  GFX_setSystemPaletteStatic();
  GFX_freeRegionPools();
  GFX_free(GFX_scratchBuf);
  GFX_scratchBuf = nullptr;
  GFX_releaseReradoDraw();
  GFX_clearSuspendCallback();
  g_initialised = false;
  g_windowsSupport = false;
  g_coreStarted = false;
}

void GFX_fatalError(const char* message) {
  // A fatal stop raised while shutting down for another one must not shut down again.
  if (!g_inFatal) {
    // Set before GFX_exit, so a fatal error raised inside it goes straight to the message box
    // instead of recursing.
    g_inFatal = true;
    GFX_exit();
  }
  ShowFatalBox(message);
  std::exit(1);
}

void GFX_scratchTooSmall() { GFX_fatalError("Scratch buffer too small for rendering operation!\n"); }
