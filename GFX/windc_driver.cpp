// The driver of DCs that draw into a window.
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/render_vector.h"
#include "platform/pcvideo/dib.h"

namespace {

// Shared by every windowed DC; exists while at least one does.
GFX_deviceState* g_state = nullptr;

// On a palette screen the window's logical palette is rebuilt from the DC's entries and
// realized; with static system colours the first and last ten stay the system's.
void WinRealizePalette(GFX_DC* dc, const uint32_t* palette, int start, int count, int) {
  // Screens deeper than 8 bits have no palette to realize. The palette must hold all 256 entries
  // whatever start and count say, because the logical palette is rebuilt whole.
  if (pcvideo::GetDeviceCaps(dc->winDC, pcvideo::BITSPIXEL) > 8 || !palette || start < 0 || count <= 0) return;
  pcvideo::PaletteEntry entries[256];
  for (int i = 0; i < 256; ++i) {
    entries[i].red = uint8_t(palette[i] >> 16);
    entries[i].green = uint8_t(palette[i] >> 8);
    entries[i].blue = uint8_t(palette[i]);
    entries[i].flags = pcvideo::PC_NOCOLLAPSE;
  }
  if (pcvideo::GetSystemPaletteUse(dc->winDC) == pcvideo::SYSPAL_STATIC) {
    // Entries 0 to 9 and 246 to 255 are overwritten, which leaves 236 for the DC's own colours.
    pcvideo::GetSystemPaletteEntries(dc->winDC, 0, 10, entries);
    pcvideo::GetSystemPaletteEntries(dc->winDC, 246, 10, entries + 246);
  }
  void* logical = pcvideo::CreatePalette(entries, 256);
  if (!logical) return;
  // The new palette is selected before the old one is deleted, since a palette must not be deleted
  // while a DC has it selected.
  pcvideo::SelectPalette(dc->winDC, logical, false);
  if (dc->winPalette) pcvideo::DeletePalette(dc->winPalette);
  dc->winPalette = logical;
  pcvideo::RealizePalette(dc->winDC);
}

void WinDCDestroy(GFX_DC* dc) {
  // The last windowed DC frees the shared state. Each field is cleared once released, so a second
  // call for the same DC does not lower the count again.
  if (dc->v && --dc->v->refCount == 0) {
    if (dc->v != g_state) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(g_state);
    g_state = nullptr;
  }
  dc->v = nullptr;
  if (dc->winPalette) pcvideo::DeletePalette(dc->winPalette);
  dc->winPalette = nullptr;
  if (dc->winDC) pcvideo::ReleaseDC(dc->window, dc->winDC);
  dc->winDC = nullptr;
}

int WinDCInit(GFX_DC* dc, int, int, void* window, int, int, int, int, int) {
  // The state starts zeroed, so the first DC brings refCount to 1. If the allocation fails, the DC
  // has not been touched yet.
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
  // The largest coordinates are inclusive: a client area 640 wide gives 639.
  dc->maxX = w - 1;
  dc->maxY = h - 1;
  GFX_gdiScreenDepth(dc);
  dc->numPlanes = 1;
  dc->maxColor = GFX_gdiMaxColor(dc->bitsPerPixel);
  dc->aspectRatio = uint32_t(pcvideo::GetDeviceCaps(dc->winDC, pcvideo::ASPECTY) * 100);
  dc->kind = GFX_dcWindowed;
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_drvNoPalette;
  GFX_installDefaultSetters(dc);
  // Set after the default setters, so that this driver's entry stands whatever they install.
  dc->r.dev.realizePalette = WinRealizePalette;
  GFX_gdiInstallBlits(dc);
  GFX_initEvents(window);
  return 1;
}

}  // namespace

const GFX_driverRecord GFX_winDCDriver =
    GFX_makeDriverHeader("WINDC.DRV", "WINDC.DRV", 0, nullptr, WinDCInit);
