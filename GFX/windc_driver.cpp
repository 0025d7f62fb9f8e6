// The driver of DCs that draw into a window.
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "platform/pcvideo/dib.h"

namespace {

// Shared by every windowed DC; exists while at least one does.
GFX_deviceState* g_state = nullptr;

uint32_t MaxColorOf(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 4: return 15;
    case 8: return 255;
    case 15: return 32767;
    case 16: return 65535;
    case 24: return 0xFFFFFF;
    case 32: return 0xFFFFFFFF;
    default: return bitsPerPixel < 32 ? (1u << bitsPerPixel) - 1 : 0xFFFFFFFF;
  }
}

void WinDCDestroy(GFX_DC* dc) {
  if (dc->v && --dc->v->refCount == 0) {
    if (dc->v != g_state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(g_state);
    g_state = nullptr;
  }
  dc->v = nullptr;
  dc->winPalette = nullptr;
  if (dc->winDC) pcvideo::ReleaseWindowDC(dc->window, dc->winDC);
  dc->winDC = nullptr;
}

int WinDCInit(GFX_DC* dc, int, int, void* window, int, int, int, int, int) {
  if (!g_state) {
    g_state = static_cast<GFX_deviceState*>(GFX_calloc(1, sizeof(GFX_deviceState)));
    if (!g_state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  ++g_state->refCount;
  g_state->destroy = WinDCDestroy;
  dc->v = g_state;
  dc->window = window;
  dc->winDC = pcvideo::GetWindowDC(window);
  int w = 0, h = 0;
  pcvideo::GetClientSize(window, &w, &h);
  dc->maxX = w - 1;
  dc->maxY = h - 1;
  const pcvideo::DesktopFormat& desktop = pcvideo::Desktop();
  dc->bitsPerPixel = uint32_t(desktop.bitsPerPixel);
  for (int i = 0; i < 8; ++i) dc->channelSizes[i] = desktop.channelSizes[i];
  GFX_computePixelFormat(dc);
  dc->numPlanes = 1;
  dc->maxColor = MaxColorOf(dc->bitsPerPixel);
  dc->aspectRatio = uint32_t(desktop.aspectY * 100);
  dc->kind = GFX_dcWindowed;
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_drvNoPalette;
  GFX_installDefaultSetters(dc);
  // The window layer's blit and palette routines are not built yet; those slots do nothing.
  GFX_initEvents(window);
  return 1;
}

}  // namespace

const GFX_driverRecord GFX_winDCDriver =
    GFX_makeDriverHeader("WINDC.DRV", "WINDC.DRV", 0, nullptr, WinDCInit);
