/*
 * Offers the display modes that GDI can switch the screen to and prepares DCs for them, with a
 * table row for each of four depths. Detect lists a mode when its size and depth occur among those
 * GDI enumerates; Init fills the DC, installs the GDI entries in its vector and then sets the
 * mode. DCs of one depth share a reference-counted state through dc->v, which Destroy frees with
 * the last of them.
 */
#include "GFX/drivers/fdib/fdib_driver.h"

#include "GFX/dc.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/windows_support.h"

namespace {

// One driver per depth: the mode numbers it may serve and its shared state.
struct Depth {
  int firstMode, lastMode;
  GFX_displayState* state;
};
Depth g_depths[4] = {{19, 25, nullptr}, {34, 55, nullptr}, {64, 70, nullptr}, {79, 85, nullptr}};

int Detect(Depth& depth, int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table) {
  if (wantedId != 255 && wantedId < FDIB_driverId) return 0;
  GFX_initFullScreenSupport();
  // The enumeration is not attempted when loading the entries fails; either failure leaves the
  // mode table and the id as they were.
  if (!GFX_loadGDIEntries() || !GFX_gdiEnumModes()) return 0;
  int count = 0;
  const GFX_gdiMode* modes = GFX_gdiModes(&count);
  for (int mode = depth.firstMode; mode <= depth.lastMode; ++mode) {
    int w, h, bits;
    if (!GFX_modeResolution(mode, &w, &h, &bits)) continue;
    for (int i = 0; i < count; ++i) {
      // A 15-bit mode is looked up as 16-bit, so 15- and 16-bit modes of one size match the same
      // enumerated entry; other depths must agree exactly. The search ends at the first match, so
      // repeated entries make no difference.
      if (modes[i].width != w || modes[i].height != h || modes[i].bitsPerPixel != (bits == 15 ? 16 : bits)) continue;
      table[mode] = {uint8_t(slot), 1, 0};
      if (*suggestedMode == -1) *suggestedMode = mode;
      break;
    }
  }
  // Raises a lower id and keeps a higher one: 0 becomes 2, while 6 stays 6.
  if (*driverId < FDIB_driverId) *driverId = FDIB_driverId;
  return 1;
}

Depth* DepthOf(const GFX_DC* dc) {
  for (Depth& d : g_depths)
    if (d.state && dc->v == d.state) return &d;
  return nullptr;
}

void Destroy(GFX_DC* dc) {
  GFX_displayState* state = static_cast<GFX_displayState*>(dc->v);
  if (state && --state->refCount == 0) {
    Depth* depth = DepthOf(dc);
    if (!depth) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(depth->state);
    depth->state = nullptr;
  }
  dc->v = nullptr;
}

int Init(Depth& depth, GFX_DC* dc, int driverId, int mode, int stereo) {
  int width, height, bits;
  if (stereo || !GFX_modeResolution(mode, &width, &height, &bits)) return 0;
  dc->maxX = width - 1;
  dc->maxY = height - 1;
  dc->bitsPerPixel = uint32_t(bits);
  dc->numPlanes = 1;
  dc->maxPage = 0;
  dc->bytesPerLine = 0;
  dc->aspectRatio = 1000;
  dc->modeId = uint32_t(mode);
  dc->modeFlags = 0;
  // The first DC of a depth allocates the state; later ones reuse it and overwrite its driver id
  // and mode number, which thus describe the latest Init.
  if (!depth.state) {
    depth.state = static_cast<GFX_displayState*>(GFX_calloc(1, sizeof(GFX_displayState)));
    if (!depth.state) {
      GFX_resultCode = grNoMem;
      return 0;
    }
  }
  GFX_displayState* state = depth.state;
  ++state->refCount;
  state->destroy = Destroy;
  state->driverId = uint32_t(driverId);
  state->modeNumber = uint32_t(mode);
  state->restoreTextMode = GFX_gdiRestoreDIB;
  dc->v = state;
  dc->kind = GFX_dcDisplayDIB;
  dc->driverWords[0] = 9000;
  dc->driverWords[1] = 7000;

  // The GDI entries; the rest of the vector stays the core's.
  dc->r.dev.getWinDC = GFX_drvGetWinDC;
  dc->r.dev.getDefaultPalette = GFX_gdiDefaultPalette;
  GFX_installDefaultSetters(dc);
  dc->r.dev.beginReradoAccess = GFX_gdiBeginAccess;
  dc->r.dev.endReradoAccess = GFX_gdiEndAccess;
  GFX_gdiInstallBlits(dc);
  if (!GFX_gdiSetMode(dc)) return 0;
  // The depth is read from the DC after the mode is set, and the palette routine is installed for
  // 8-bit DCs alone.
  dc->maxColor = GFX_gdiMaxColor(dc->bitsPerPixel);
  if (dc->bitsPerPixel == 8) dc->r.dev.realizePalette = GFX_gdiRealizePalette8;
  return 1;
}

template <int Index>
int DetectDepth(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table) {
  return Detect(g_depths[Index], slot, wantedId, driverId, suggestedMode, table);
}

// The unnamed arguments, among them the virtual size, buffer count and refresh rate, are dropped:
// this driver does not use them.
template <int Index>
int InitDepth(GFX_DC* dc, int driverId, int mode, void*, int, int, int, int stereo, int) {
  return Init(g_depths[Index], dc, driverId, mode, stereo);
}

}  // namespace

const GFX_driverRecord FDIB8_driver =
    GFX_makeDriverHeader("FDIB8.DRV", "FDIB8.DRV", FDIB_driverId, DetectDepth<0>, InitDepth<0>);
const GFX_driverRecord FDIB16_driver =
    GFX_makeDriverHeader("FDIB16.DRV", "FDIB16.DRV", FDIB_driverId, DetectDepth<1>, InitDepth<1>);
const GFX_driverRecord FDIB24_driver =
    GFX_makeDriverHeader("FDIB24.DRV", "FDIB24.DRV", FDIB_driverId, DetectDepth<2>, InitDepth<2>);
const GFX_driverRecord FDIB32_driver =
    GFX_makeDriverHeader("FDIB32.DRV", "FDIB32.DRV", FDIB_driverId, DetectDepth<3>, InitDepth<3>);
