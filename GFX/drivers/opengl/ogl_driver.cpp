/*
 * Provides OpenGL display DCs in two forms: full screen, with one driver per depth, and windowed,
 * with a single driver for modes 11 to 85. Detection probes for OpenGL and enters modes in the
 * mode table; initialisation copies the mode's size and depth into the DC, takes a
 * reference-counted state, switches the mode and installs the vectors. Full-screen DCs also get
 * the packed drawing routines of their depth, windowed ones do not. Both destroy routines drop the
 * state first and then give back the window DC.
 */
#include "GFX/drivers/opengl/ogl_driver.h"

#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/translate.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"

namespace {

// One driver: its mode numbers, the packed set-up of its depth (full screen) and its state.
struct Driver {
  int firstMode, lastMode;
  void (*setupVectors)(GFX_DC* dc);
  GFX_displayState* state;
};
Driver g_fullScreen[4] = {{11, 25, PACK8_setupVectors, nullptr},
                          {26, 55, PACK16_setupVectors, nullptr},
                          {56, 70, PACK24_setupVectors, nullptr},
                          {71, 85, PACK32_setupVectors, nullptr}};
// The set-up pointer is null because WindowedInit does not call it. One row covers every depth, so
// windowed DCs of different depths share one state.
Driver g_windowed = {11, 85, nullptr, nullptr};

// Fillers for routine pointers in the state, so that these can be called without effect instead of
// being null.
void Nothing(GFX_DC*) {}
void NoPage(GFX_DC*, int) {}
void NoVisualPage(GFX_DC*, int, int) {}

// The mode's size and depth into the DC; the mode entry then completes the line length.
bool ModeInformation(GFX_DC* dc, int mode) {
  int width, height, bits;
  if (!GFX_modeResolution(mode, &width, &height, &bits)) return false;
  dc->maxX = width - 1;
  dc->maxY = height - 1;
  dc->bitsPerPixel = uint32_t(bits);
  dc->numPlanes = 1;
  dc->maxColor = GFX_gdiMaxColor(uint32_t(bits));
  dc->maxPage = 0;
  // On a 4:3 screen the pixels of 320x200 are taller than wide: (3/200) / (4/320) = 1.2, hence
  // 1200. The other modes count as square.
  dc->aspectRatio = width == 320 && height == 200 ? 1200 : 1000;
  dc->modeId = uint32_t(mode);
  return true;
}

// The driver's shared state, made at its first init; null (result -10) without memory.
GFX_displayState* TakeState(Driver& d, GFX_DC* dc, int driverId, int mode) {
  if (!d.state) {
    d.state = static_cast<GFX_displayState*>(GFX_calloc(1, sizeof(GFX_displayState)));
    if (!d.state) {
      GFX_resultCode = grNoMem;
      return nullptr;
    }
  }
  GFX_displayState* state = d.state;
  dc->v = state;
  // A new state is zeroed, so its count goes from 0 to 1 here. Each further init adds one, to be
  // undone by one ReleaseState.
  ++state->refCount;
  state->driverId = uint32_t(driverId);
  state->modeNumber = uint32_t(mode);
  state->visualPage = 0;
  state->makeOffscreenDC = nullptr;
  state->makeLinearOffscreenDC = nullptr;
  return state;
}

// Steps 1 and 2 of both destroy steps.
void ReleaseState(Driver& d, GFX_DC* dc) {
  // With the top flag bit set, the z-buffer is neither freed nor cleared here.
  if (!(dc->flags & 0x80000000u)) {
    GFX_free(dc->zBuffer);
    dc->zBuffer = nullptr;
  }
  GFX_displayState* state = static_cast<GFX_displayState*>(dc->v);
  if (state && --state->refCount == 0) {
    if (state != d.state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(d.state);
    d.state = nullptr;
  }
  dc->v = nullptr;
}

void ReleaseWindowsDC(GFX_DC* dc) {
  // Windows wants the same window here that the DC was obtained from, so dc->window must not
  // change in between.
  if (dc->winDC) pcvideo::ReleaseDC(dc->window, dc->winDC);
  dc->winDC = nullptr;
  dc->hasWinDC = 0;
}

// ---- full screen ----

int FullScreenDetect(Driver& d, GFX_driverRecord& record, int slot, int wantedId, int* driverId, GFX_modeEntry* table) {
  if (wantedId != 255 && wantedId < FSOGL_driverId) return 0;
  // The probe is given the record's own id and name fields, so the FSOGL records, unlike
  // OPENGL_driver, are not const. Once it succeeds the driver counts as found, whatever the
  // results of adding its modes.
  if (!FSOGL_probe(driverId, &record.driverId, record.driverName)) return 0;
  for (int mode = d.firstMode; mode <= d.lastMode; ++mode) FSOGL_addMode(table, mode, slot);
  return 1;
}

template <int Index>
void FullScreenDestroy(GFX_DC* dc) {
  ReleaseState(g_fullScreen[Index], dc);
  ReleaseWindowsDC(dc);
}

template <int Index>
int FullScreenInit(GFX_DC* dc, int driverId, int mode, void* window, int virtualX, int virtualY, int buffers,
                   int stereo, int refreshRate) {
  Driver& d = g_fullScreen[Index];
  if (!ModeInformation(dc, mode)) return 0;
  GFX_modeEntry table[GFX_modeCount];
  // Page size, line length and channel sizes go straight into the DC; the local table is needed
  // just for the flags.
  if (!FSOGL_addMode(table, mode, 0, &dc->pageSize, &dc->bytesPerLine, dc->channelSizes)) return 0;
  dc->modeFlags = table[mode].flags;
  GFX_displayState* state = TakeState(d, dc, driverId, mode);
  if (!state) return 0;
  state->initValue = uint32_t(reinterpret_cast<uintptr_t>(window));
  dc->kind = GFX_dcFullScreenGL;
  dc->driverWords[0] = 9000;
  dc->driverWords[1] = 7000;
  state->restoreTextMode = FSOGL_restoreMode;
  state->restoreGraphicsMode = Nothing;
  state->destroy = FullScreenDestroy<Index>;
  if (!GFX_ddSetOpenGLMode(dc, virtualX, virtualY, buffers, stereo, refreshRate)) return 0;
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_gdiDefaultPalette;
  GFX_computePixelFormat(dc);
  d.setupVectors(dc);
  // Follows the packed set-up so that its entries win wherever both set the same one.
  FSOGL_setupVectors(dc);
  return 1;
}

// Declared ahead because the records below take its address, while its body needs
// kFullScreenRecords, which points back to those records.
template <int Index>
int FullScreenDetectDepth(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table);

// ---- windowed ----

void WindowedDestroy(GFX_DC* dc) {
  ReleaseState(g_windowed, dc);
  ReleaseWindowsDC(dc);
}

int WindowedDetect(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  if (wantedId != 255 && wantedId < OPENGL_driverId) return 0;
  if (!OPENGL_probe()) return 0;
  for (int mode = g_windowed.firstMode; mode <= g_windowed.lastMode; ++mode) OPENGL_addMode(table, mode, slot);
  *driverId = OPENGL_driverId;
  return 1;
}

int WindowedInit(GFX_DC* dc, int driverId, int mode, void*, int virtualX, int virtualY, int, int stereo,
                 int refreshRate) {
  if (stereo) return 0;
  if (!ModeInformation(dc, mode)) return 0;
  GFX_modeEntry table[GFX_modeCount];
  if (!OPENGL_addMode(table, mode, 0, &dc->pageSize, &dc->bytesPerLine)) return 0;
  dc->modeFlags = table[mode].flags;
  GFX_displayState* state = TakeState(g_windowed, dc, driverId, mode);
  if (!state) return 0;
  dc->kind = GFX_dcWindowedGL;
  dc->driverWords[0] = 9000;
  dc->driverWords[1] = 7000;
  state->waitVRT = Nothing;
  state->setCursorImage = [](GFX_DC*, const void*) {};
  state->setCursorPos = [](GFX_DC*, int, int) {};
  state->showCursor = [](GFX_DC*, int) {};
  state->restoreTextMode = DDRAW_releaseSurfaces;
  state->restoreGraphicsMode = Nothing;
  state->destroy = WindowedDestroy;
  // The state may be shared and already hold page routines from an earlier init; those are kept,
  // and the fillers go into empty entries.
  if (!state->setActivePage) state->setActivePage = NoPage;
  if (!state->setVisualPage) state->setVisualPage = NoVisualPage;
  if (!GFX_ddSetMode(dc, virtualX, virtualY, -1, 0, refreshRate)) return 0;
  // The full-screen window is preferred and GFX_dd.window is the fallback. It is stored beside its
  // DC because ReleaseWindowsDC needs both.
  HWND window = GFX_getFullScreenWindow() ? GFX_getFullScreenWindow() : GFX_dd.window;
  dc->window = window;
  dc->winWords[0] = 0;
  dc->winDC = pcvideo::GetWindowDC(window);
  dc->hasWinDC = dc->winDC != nullptr;
  // No software drawing: OpenGL draws everything; the vector keeps its do-nothing routines.
  GFX_computePixelFormat(dc);
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_gdiDefaultPalette;
  dc->r.dev.realizePalette = GFX_gdiRealizePalette8;
  dc->r.dev.setClipRect = GFX_drvSetClipRect;
  dc->r.more.translateImage = GFX_translateImage;
  return 1;
}

}  // namespace

const GFX_driverRecord OPENGL_driver =
    GFX_makeDriverHeader("OPENGL.DRV", "OPENGL.DRV", OPENGL_driverId, WindowedDetect, WindowedInit);
GFX_driverRecord FSOGL8_driver =
    GFX_makeDriverHeader("FSOGL8.DRV", "FSOGL8.DRV", FSOGL_driverId, FullScreenDetectDepth<0>, FullScreenInit<0>);
GFX_driverRecord FSOGL16_driver =
    GFX_makeDriverHeader("FSOGL16.DRV", "FSOGL16.DRV", FSOGL_driverId, FullScreenDetectDepth<1>, FullScreenInit<1>);
GFX_driverRecord FSOGL24_driver =
    GFX_makeDriverHeader("FSOGL24.DRV", "FSOGL24.DRV", FSOGL_driverId, FullScreenDetectDepth<2>, FullScreenInit<2>);
GFX_driverRecord FSOGL32_driver =
    GFX_makeDriverHeader("FSOGL32.DRV", "FSOGL32.DRV", FSOGL_driverId, FullScreenDetectDepth<3>, FullScreenInit<3>);

namespace {
// Must keep the order of g_fullScreen, as one index selects from both: index 2 pairs modes 56 to
// 70 with FSOGL24_driver.
GFX_driverRecord* const kFullScreenRecords[4] = {&FSOGL8_driver, &FSOGL16_driver, &FSOGL24_driver, &FSOGL32_driver};
template <int Index>
int FullScreenDetectDepth(int slot, int wantedId, int* driverId, int*, GFX_modeEntry* table) {
  return FullScreenDetect(g_fullScreen[Index], *kFullScreenRecords[Index], slot, wantedId, driverId, table);
}
}  // namespace
