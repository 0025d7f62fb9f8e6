/*
 * Serves full-screen display modes at four colour depths through one shared Detect, Init and
 * Destroy, with a table row per depth giving its mode range, drawing set-up and state. Detect
 * enters usable modes in the mode table and may suggest one; Init fills the DC, switches the
 * display and then installs the drawing vectors. DCs of one depth share a reference-counted state
 * through dc->v, and Destroy frees it with the last of them.
 */
#include "GFX/drivers/ddraw/ddraw_driver.h"

#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"

namespace {

// One driver per depth: its mode numbers, the packed set-up that draws for it and its shared state.
struct Depth {
  int firstMode, lastMode;
  void (*setupVectors)(GFX_DC* dc);
  GFX_displayState* state;
};
// The row order must match the template indexes in the driver records below: index 1, for example,
// gives DDRAW16_driver the modes 26 to 55, both ends included.
Depth g_depths[4] = {{11, 25, PACK8_setupVectors, nullptr},
                     {26, 55, PACK16_setupVectors, nullptr},
                     {56, 70, PACK24_setupVectors, nullptr},
                     {71, 85, PACK32_setupVectors, nullptr}};

// Probes into a copy of the id, so *driverId is left alone unless at least one mode of the depth
// could be added.
int Detect(Depth& depth, int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table) {
  if (wantedId != 255 && wantedId < DDRAW_driverId) return 0;
  int8_t recordId = 0;
  int probedId = *driverId;
  if (!DDRAW_probe(&probedId, &recordId)) return 0;
  bool offered = false;
  for (int mode = depth.firstMode; mode <= depth.lastMode; ++mode) {
    if (!DDRAW_addMode(table, mode, slot, 1)) continue;
    offered = true;
    // A suggestion already made is kept: if it is still -1, mode 11 is refused and 12 is added, 12
    // becomes the suggestion and later modes do not change it.
    if (*suggestedMode == -1) *suggestedMode = mode;
  }
  if (!offered) return 0;
  *driverId = probedId;
  return 1;
}

Depth* DepthOf(const GFX_DC* dc) {
  for (Depth& d : g_depths)
    if (d.state && dc->v == d.state) return &d;
  return nullptr;
}

void Destroy(GFX_DC* dc) {
  // The offscreen DC's surface is the layer's: it goes with its DC.
  if (dc->kind == GFX_dcOffscreen && GFX_dd.offscreen) {
    GFX_dd.offscreen->Release();
    GFX_dd.offscreen = nullptr;
  }
  GFX_drvDeleteHDC(dc);
  dc->hasWinDC = 0;
  GFX_displayState* state = static_cast<GFX_displayState*>(dc->v);
  if (state && --state->refCount == 0) {
    // The row must be found while its pointer still equals dc->v. Clearing that pointer afterwards
    // makes the next Init allocate a fresh, zeroed state.
    Depth* depth = DepthOf(dc);
    if (!depth) GFX_fatalError("Internal error: dc->v != g_state!\n");
    GFX_free(depth->state);
    depth->state = nullptr;
  }
  dc->v = nullptr;
}

int Init(Depth& depth, GFX_DC* dc, int driverId, int mode, int virtualX, int virtualY, int buffers, int stereo,
         int refreshRate) {
  int width, height, bits;
  if (!GFX_modeResolution(mode, &width, &height, &bits)) return 0;
  GFX_modeEntry table[GFX_modeCount];
  uint32_t pageSize = 0;
  int32_t bytesPerLine = 0;
  // The local table just receives this mode's flags, beside the page size and line length. A mode
  // refused here fails before the DC has been changed.
  if (!DDRAW_addMode(table, mode, 0, 1, &pageSize, &bytesPerLine)) return 0;
  const GFX_modeEntry& entry = table[mode];
  dc->maxX = width - 1;
  dc->maxY = height - 1;
  dc->bitsPerPixel = uint32_t(bits);
  dc->numPlanes = 1;
  dc->maxPage = 0;
  dc->bytesPerLine = bytesPerLine;
  dc->pageSize = pageSize;
  dc->aspectRatio = 1000;
  dc->modeId = uint32_t(mode);
  dc->modeFlags = entry.flags;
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
  state->restoreTextMode = DDRAW_releaseSurfaces;
  dc->v = state;
  dc->kind = GFX_dcDisplay;
  dc->driverWords[0] = 9000;
  dc->driverWords[1] = 7000;
  if (!GFX_ddSetMode(dc, virtualX, virtualY, buffers, stereo, refreshRate)) return 0;
  // The surfaces are plain memory while locked.
  dc->flags |= GFX_flagLinear;
  depth.setupVectors(dc);
  // A device context on the surface is made when one is asked for (its escapes then follow page
  // and palette changes).
  dc->r.dev.getWinDC = GFX_drvGetDIBDC;
  dc->r.dev.getDefaultPalette = GFX_gdiDefaultPalette;
  // Comes last so that its entries win over those of the packed set-up wherever both set the same
  // one.
  DDRAW_setupVectors(dc);
  return 1;
}

template <int Index>
int DetectDepth(int slot, int wantedId, int* driverId, int* suggestedMode, GFX_modeEntry* table) {
  return Detect(g_depths[Index], slot, wantedId, driverId, suggestedMode, table);
}

template <int Index>
int InitDepth(GFX_DC* dc, int driverId, int mode, void*, int virtualX, int virtualY, int buffers, int stereo,
              int refreshRate) {
  return Init(g_depths[Index], dc, driverId, mode, virtualX, virtualY, buffers, stereo, refreshRate);
}

}  // namespace

const GFX_driverRecord DDRAW8_driver =
    GFX_makeDriverHeader("DDRAW8.DRV", "DDRAW8.DRV", DDRAW_driverId, DetectDepth<0>, InitDepth<0>);
const GFX_driverRecord DDRAW16_driver =
    GFX_makeDriverHeader("DDRAW16.DRV", "DDRAW16.DRV", DDRAW_driverId, DetectDepth<1>, InitDepth<1>);
const GFX_driverRecord DDRAW24_driver =
    GFX_makeDriverHeader("DDRAW24.DRV", "DDRAW24.DRV", DDRAW_driverId, DetectDepth<2>, InitDepth<2>);
const GFX_driverRecord DDRAW32_driver =
    GFX_makeDriverHeader("DDRAW32.DRV", "DDRAW32.DRV", DDRAW_driverId, DetectDepth<3>, InitDepth<3>);
