/*
 * Creates, switches and destroys device contexts and keeps them in four lists: display, offscreen,
 * windowed and memory. The state of the selected DC lives twice, in its listed record and in the
 * working copy GFX_currentDC, which is the newer one until GFX_makeCurrentDC writes it back.
 * Creation allocates a zeroed record, makes sure its list exists, lets a driver or a copy of the
 * first display DC fill it in, and links it last. Destruction deselects the DC, then gives up its
 * palette, driver state and record in that order.
 */
#include "GFX/dc.h"

#include <algorithm>
#include <cstring>

#include "GFX/dc_list.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/palette.h"
#include "GFX/render_defaults.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "platform/pcvideo/dib.h"

GFX_DC GFX_currentDC = {};

namespace {

// The listed record that GFX_currentDC was copied from, or null when no DC is selected. While it
// is set, *g_current can be out of date; Fresh and GFX_recordOf pick the newer copy.
GFX_DC* g_current = nullptr;
GFX_list* g_displayList = nullptr;
GFX_list* g_offscreenList = nullptr;
GFX_list* g_windowedList = nullptr;
GFX_list* g_memoryList = nullptr;

GFX_DC* NewRecord() { return static_cast<GFX_DC*>(GFX_listNewNode(sizeof(GFX_DC))); }

void FreeRecordNode(void* object) { GFX_listFreeNode(object); }

// Creates the list on first use; false with grNoMem when that fails.
bool EnsureList(GFX_list*& list) {
  if (!list) list = GFX_listCreate();
  return list != nullptr;
}

// An empty display list left behind would send GFX_createDisplayDC into its sharing branch, where
// there is no first DC to copy.
void DropListIfEmpty(GFX_list*& list) {
  if (list && list->count == 0) {
    GFX_listDestroy(list, FreeRecordNode);
    list = nullptr;
  }
}

// The up-to-date record of dc: the current state while dc is current.
const GFX_DC& Fresh(const GFX_DC* dc) { return dc == g_current ? GFX_currentDC : *dc; }

// Gives the driver's shared state back after a failed creation, so that its count stays true.
void ReleaseDriverState(GFX_DC* dc) {
  if (dc->v && dc->v->destroy) dc->v->destroy(dc);
  dc->v = nullptr;
}

void FreePalette(GFX_DC* dc) {
  GFX_free(dc->palette);
  dc->palette = nullptr;
}

// Fills the DC palette from the driver's default palette in the DC's own form (packed pixels on
// direct-colour DCs); the driver's table has only as many entries as the DC has colours.
void LoadDefaultPalette(GFX_DC* dc) { GFX_loadDefaultPalette(dc); }

// Returns a reference so that GFX_destroyDC can null the list variable itself. An unknown kind
// gets a private null, reset on each such call.
GFX_list*& ListOfKind(uint32_t kind) {
  static GFX_list* none = nullptr;
  switch (kind) {
    case GFX_dcDisplay:
    case GFX_dcDisplayDIB:
    case GFX_dcWindowedGL:
    case GFX_dcFullScreenGL:
      return g_displayList;
    case GFX_dcOffscreen:
    case GFX_dcLinearOffscreen:
      return g_offscreenList;
    case GFX_dcWindowed:
      return g_windowedList;
    case GFX_dcMemory:
      return g_memoryList;
    default:
      none = nullptr;
      return none;
  }
}

// Each round takes the first record off the list, through GFX_destroyDC or the fallback below, so
// the loop ends. Because list is a reference, the loop also sees the null that GFX_destroyDC
// stores when it frees the display list with its last DC.
void DestroyAll(GFX_list*& list) {
  while (GFX_DC* dc = static_cast<GFX_DC*>(GFX_listFirst(list))) {
    if (!GFX_destroyDC(dc)) {
      // A record whose kind no longer names this list: unlink and free it without its driver.
      GFX_listRemoveNext(list, list->head);
      FreePalette(dc);
      GFX_listFreeNode(dc);
    }
  }
  DropListIfEmpty(list);
}

GFX_DC* CreateOffscreen(bool linear) {
  GFX_DC* first = static_cast<GFX_DC*>(GFX_listFirst(g_displayList));
  if (!first) GFX_fatalError("You must create a Display DC first!\n");
  auto* state = static_cast<GFX_displayState*>(Fresh(first).v);
  int (*create)(GFX_DC*) = nullptr;
  if (state) create = linear ? state->makeLinearOffscreenDC : state->makeOffscreenDC;
  if (!create) {
    GFX_resultCode = grModeNotSupported;
    return nullptr;
  }
  GFX_DC* dc = NewRecord();
  if (!dc) return nullptr;
  if (!EnsureList(g_offscreenList)) {
    GFX_listFreeNode(dc);
    return nullptr;
  }
  *dc = Fresh(first);
  dc->palette = nullptr;
  // The new DC counts as a user of the shared state before create runs. If create fails, the count
  // is simply taken back; once it has succeeded, ReleaseDriverState goes through the driver's
  // destroy instead.
  ++state->refCount;
  if (!create(dc)) {
    --state->refCount;
    DropListIfEmpty(g_offscreenList);
    GFX_listFreeNode(dc);
    return nullptr;
  }
  dc->palette = static_cast<uint32_t*>(GFX_calloc(256, sizeof(uint32_t)));
  if (!dc->palette) {
    GFX_resultCode = grNoMem;
    ReleaseDriverState(dc);
    DropListIfEmpty(g_offscreenList);
    GFX_listFreeNode(dc);
    return nullptr;
  }
  LoadDefaultPalette(dc);
  GFX_initDCState(dc);
  GFX_listAppend(g_offscreenList, dc);
  return dc;
}

}  // namespace

GFX_DC* GFX_getCurrentDC() { return g_current; }

GFX_DC* GFX_getDisplayDC() { return static_cast<GFX_DC*>(GFX_listFirst(g_displayList)); }

GFX_DC* GFX_recordOf(GFX_DC* dc) { return dc && dc == g_current ? &GFX_currentDC : dc; }

int GFX_isCurrentDC(const GFX_DC* dc) { return dc && dc == g_current ? 1 : 0; }

void GFX_syncCurrentDC(GFX_DC* dc) {
  if (dc && dc == g_current) GFX_currentDC = *dc;
}

// Stores the working copy in the old record before loading the new one, otherwise changes made
// while it was selected would be lost. Null only deselects. Selecting the DC that is already
// current returns dc itself, so restoring the returned DC later does nothing.
GFX_DC* GFX_makeCurrentDC(GFX_DC* dc) {
  if (dc && (dc == g_current || dc == &GFX_currentDC)) return dc;
  GFX_DC* previous = g_current;
  if (previous) {
    *previous = GFX_currentDC;
    g_current = nullptr;
  }
  if (!dc) return previous;
  GFX_currentDC = *dc;
  g_current = dc;
  GFX_stubSetWriteMode(GFX_currentDC.writeMode);
  GFX_stubSetPenStyle(GFX_currentDC.penStyle);
  GFX_stubSetPenBitmapPattern(GFX_currentDC.penPattern);
  GFX_stubSetPenPixmapPattern(GFX_currentDC.penPixmap);
  GFX_setClipRect(GFX_currentDC.clipRect.left, GFX_currentDC.clipRect.top, GFX_currentDC.clipRect.right,
                  GFX_currentDC.clipRect.bottom);
  return previous;
}

// Shared creation step for display, windowed and memory DCs: the driver's init fills in the mode,
// then bounds, palette and default attributes follow. Fields set by the caller beforehand, such as
// the size and surface of a memory DC, are there for init to read. A null driver, or one without
// init, fails with grFileNotFound.
int GFX_initDC(GFX_DC* dc, const GFX_driverRecord* driver, void* window, int virtualX, int virtualY,
               int numBuffers, int stereo, int refreshRate) {
  GFX_resultCode = grOK;
  if (!driver || !driver->init) {
    GFX_resultCode = grFileNotFound;
    return 0;
  }
  dc->zBuffer = nullptr;
  dc->flags = 0;
  GFX_drvResetVectors(dc);
  dc->r.active = dc->r.style[GFX_rowSolid];
  if (!driver->init(dc, GFX_currentDriverId, GFX_currentMode, window, virtualX, virtualY, numBuffers,
                    stereo, refreshRate)) {
    // Records from NewRecord start zeroed, so an init that fails before it sets a kind counts as a
    // display and reports grModeNotSupported.
    GFX_resultCode = dc->kind <= GFX_dcFullScreenGL ? grModeNotSupported : grNoMem;
    ReleaseDriverState(dc);
    return 0;
  }
  dc->bounds = {0, 0, dc->maxX + 1, dc->maxY + 1};
  dc->palette = static_cast<uint32_t*>(GFX_calloc(256, sizeof(uint32_t)));
  if (!dc->palette) {
    GFX_resultCode = grNoMem;
    ReleaseDriverState(dc);
    return 0;
  }
  if (dc->kind != GFX_dcMemory) {
    LoadDefaultPalette(dc);
    GFX_realizePalette(dc, 256, 0, 0);
  }
  GFX_initDCState(dc);
  dc->r.active = dc->r.style[GFX_rowSolid];
  return GFX_resultCode == grOK ? 1 : 0;
}

void GFX_initDCState(GFX_DC* dc) {
  GFX_attributes& a = *dc;
  a.colorMode = 0;
  a.color = GFX_realColor(dc, 15);
  a.backColor = GFX_realColor(dc, 0);
  a.userSize = 3;
  a.userStyle = 0;
  a.userColor = GFX_realColor(dc, 15);
  a.lightColor = GFX_realColor(dc, 15);
  a.darkColor = GFX_realColor(dc, 8);
  a.cpX = a.cpY = 0;
  a.writeMode = 0;
  a.penStyle = 0;
  a.penHeightM1 = a.penWidthM1 = 0;
  a.lineMode = 0;
  a.lineStyle = 0xFFFF;
  a.lineStyleCount = 0;
  a.viewport = dc->bounds;
  a.viewportOrgX = a.viewportOrgY = 0;
  // The viewport is in DC coordinates, the clip rectangle relative to the viewport: bounds {100,
  // 50, 300, 200} give a clip of {0, 0, 200, 150}.
  a.clipRect = {0, 0, dc->bounds.right - dc->bounds.left, dc->bounds.bottom - dc->bounds.top};
  a.clipEnabled = 1;
  a.polygonType = 2;
  a.textJustH = a.textJustV = 0;
  a.textDirection = 2;
  a.textNumX = a.textNumY = a.textDenX = a.textDenY = 1;
  a.spaceExtra = 0;
  a.font = nullptr;

  GFX_attributes settings = a;  // restoreAttributes takes real pen sizes
  settings.penHeightM1 += 1;
  settings.penWidthM1 += 1;
  GFX_DC* previous = GFX_makeCurrentDC(dc);
  // If dc was already current, GFX_makeCurrentDC returned at once and the working copy still lacks
  // the defaults just written to *dc.
  GFX_currentDC = *dc;
  GFX_restoreAttributes(&settings);
  GFX_makeCurrentDC(previous);
  // If another DC or none was selected before, the switch back has stored the result in dc. If dc
  // itself was current, that switch did nothing, so the record is refreshed here.
  if (previous == dc) *dc = GFX_currentDC;
}

// The first display DC starts the driver, mouse and cursor and becomes current. Later ones copy
// it, ignore all five arguments and are not selected.
GFX_DC* GFX_createDisplayDC(int virtualX, int virtualY, int numBuffers, int stereo, int refreshRate) {
  GFX_DC* dc = NewRecord();
  if (!dc) return nullptr;
  if (!g_displayList) {
    if (!EnsureList(g_displayList)) {
      GFX_listFreeNode(dc);
      return nullptr;
    }
    const GFX_driverRecord* driver = GFX_modeDriver(GFX_currentMode);
    if (driver) GFX_currentDriverId = driver->driverId;
    if (!GFX_initDC(dc, driver, nullptr, virtualX, virtualY, numBuffers, stereo, refreshRate)) {
      GFX_fullScreen = 0;
      DropListIfEmpty(g_displayList);
      GFX_listFreeNode(dc);
      return nullptr;
    }
    GFX_mouseInit(dc);
    GFX_selectDefaultCursor();
    GFX_setMouseRange(dc->maxX, dc->maxY);
    GFX_setMousePos(dc->maxX / 2, dc->maxY / 2);
    // GFX_clearDevice takes no DC and works on the current one, so the selection comes first.
    GFX_makeCurrentDC(dc);
    GFX_clearDevice();
    GFX_flushEvents(0xFFFF);
    GFX_disableAutoRun();
  } else {
    // A further DC on the same display shares the first one's device state.
    *dc = Fresh(static_cast<GFX_DC*>(GFX_listFirst(g_displayList)));
    if (dc->v) ++dc->v->refCount;
    // GFX_setDCBounds may have narrowed the first DC but leaves maxX and maxY alone, so the new DC
    // starts with the full area.
    dc->bounds = {0, 0, dc->maxX + 1, dc->maxY + 1};
    dc->palette = static_cast<uint32_t*>(GFX_calloc(256, sizeof(uint32_t)));
    if (!dc->palette) {
      GFX_resultCode = grNoMem;
      if (dc->v) --dc->v->refCount;
      GFX_listFreeNode(dc);
      return nullptr;
    }
    LoadDefaultPalette(dc);
    GFX_initDCState(dc);
  }
  GFX_listAppend(g_displayList, dc);
  return dc;
}

GFX_DC* GFX_createPagedDisplayDC(int numBuffers) { return GFX_createDisplayDC(-1, -1, numBuffers, 0, -1); }

GFX_DC* GFX_createVirtualDisplayDC(int virtualX, int virtualY, int numBuffers) {
  return GFX_createDisplayDC(virtualX, virtualY, numBuffers, 0, -1);
}

GFX_DC* GFX_createStereoDisplayDC(int numBuffers, int refreshRate) {
  return GFX_createDisplayDC(-1, -1, numBuffers, 1, refreshRate);
}

GFX_DC* GFX_createOffscreenDC() { return CreateOffscreen(false); }
GFX_DC* GFX_createLinearOffscreenDC() { return CreateOffscreen(true); }

GFX_DC* GFX_createMemoryDC(int width, int height, int bitsPerPixel, const GFX_pixelFormat* format) {
  return GFX_createMemoryDCExt(width, height, bitsPerPixel, format, 0, nullptr, nullptr);
}

// Picks a packed-pixel driver slot by depth; 15 and 16 bits share one. Other depths fail with
// grInvalidMode, and an unregistered slot hands GFX_initDC a null driver.
GFX_DC* GFX_createMemoryDCExt(int width, int height, int bitsPerPixel, const GFX_pixelFormat* format,
                              int bytesPerLine, void* surface, void* bitmap) {
  GFX_DC* dc = NewRecord();
  if (!dc) return nullptr;
  if (!EnsureList(g_memoryList)) {
    GFX_listFreeNode(dc);
    return nullptr;
  }
  int slot;
  switch (bitsPerPixel) {
    case 1: slot = GFX_slotPack1; break;
    case 4: slot = GFX_slotPack4; break;
    case 8: slot = GFX_slotPack8; break;
    case 15:
    case 16: slot = GFX_slotPack16; break;
    case 24: slot = GFX_slotPack24; break;
    case 32: slot = GFX_slotPack32; break;
    default:
      GFX_resultCode = grInvalidMode;
      DropListIfEmpty(g_memoryList);
      GFX_listFreeNode(dc);
      return nullptr;
  }
  dc->bounds = {0, 0, width, height};
  dc->maxX = width - 1;
  dc->maxY = height - 1;
  dc->bitsPerPixel = uint32_t(bitsPerPixel);
  dc->bytesPerLine = bytesPerLine;
  dc->surface = static_cast<uint8_t*>(surface);
  if (format) dc->pixelFormat = *format;
  dc->driverWords[0] = 0;
  const GFX_driverSlot& s = GFX_driverTable[slot];
  if (!GFX_initDC(dc, s.registered ? s.record : nullptr, nullptr, -1, -1, 1, 0, -1)) {
    DropListIfEmpty(g_memoryList);
    GFX_listFreeNode(dc);
    return nullptr;
  }
  if (bitmap) {
    dc->winDC = pcvideo::CreateCompatibleDC();
    pcvideo::SelectObject(dc->winDC, bitmap);
    dc->bitmap = bitmap;
  }
  GFX_listAppend(g_memoryList, dc);
  return dc;
}

GFX_DC* GFX_createWindowedDC(void* window) {
  GFX_DC* dc = NewRecord();
  if (!dc) return nullptr;
  if (!EnsureList(g_windowedList)) {
    GFX_listFreeNode(dc);
    return nullptr;
  }
  GFX_restoreDesktop();
  if (!GFX_initDC(dc, &GFX_winDCDriver, window, -1, -1, 1, 0, -1)) {
    DropListIfEmpty(g_windowedList);
    GFX_listFreeNode(dc);
    return nullptr;
  }
  GFX_clearFullScreenMouseScale();
  GFX_listAppend(g_windowedList, dc);
  return dc;
}

// True when one of the DC lists holds dc. Compares addresses only, so a DC the library has
// already freed (all of them go at GFX_exit) is never read.
static bool IsListedDC(const GFX_DC* dc) {
  for (GFX_list* list : {g_displayList, g_offscreenList, g_windowedList, g_memoryList})
    if (list && GFX_listFindPrev(list, dc)) return true;
  return false;
}

int GFX_destroyDC(GFX_DC* dc) {
  if (!dc) return 1;
  if (!IsListedDC(dc)) {
    GFX_resultCode = grInvalidDC;
    return 0;
  }
  // Deselecting brings the record up to date before the driver's destroy receives it, and keeps
  // g_current from pointing at freed memory.
  if (dc == g_current) GFX_makeCurrentDC(nullptr);
  if (dc->kind > GFX_dcMemory) {
    GFX_resultCode = grInvalidDC;
    return 0;
  }
  GFX_list*& list = ListOfKind(dc->kind);
  if (!list) {
    GFX_resultCode = grInvalidDC;
    return 0;
  }
  if (GFX_isDisplayDC(dc) && list->count == 1) {
    // The last DC of the display: the screen goes back to text mode.
    if (GFX_listFirst(list) != dc) {
      GFX_resultCode = grInvalidDC;
      return 0;
    }
    // restoreTextMode is reached through the shared state, so it runs before destroy can release
    // that state.
    auto* state = static_cast<GFX_displayState*>(dc->v);
    if (state && state->restoreTextMode) state->restoreTextMode(dc);
    FreePalette(dc);
    if (dc->v && dc->v->destroy) dc->v->destroy(dc);
    GFX_listDestroy(list, FreeRecordNode);
    list = nullptr;
    GFX_mouseInit(nullptr);
    return 1;
  }
  GFX_listNode* previous = GFX_listFindPrev(list, dc);
  if (!previous) {
    GFX_resultCode = grInvalidDC;
    return 0;
  }
  GFX_listRemoveNext(list, previous);
  FreePalette(dc);
  if (dc->v && dc->v->destroy) dc->v->destroy(dc);
  GFX_listFreeNode(dc);
  DropListIfEmpty(list);
  return 1;
}

void GFX_destroyAllMemoryDCs() { DestroyAll(g_memoryList); }
void GFX_destroyAllWindowedDCs() { DestroyAll(g_windowedList); }
void GFX_destroyAllOffscreenDCs() { DestroyAll(g_offscreenList); }
void GFX_destroyAllDisplayDCs() { DestroyAll(g_displayList); }

// Clamps the rectangle to the surface and makes it the viewport and bounds. On a 640 by 480 DC,
// (-10, 20, 700, 100) becomes {0, 20, 640, 100}. An empty result, such as left equal to right,
// leaves the bounds at full size and sets no viewport.
void GFX_setDCBounds(GFX_DC* dc, int left, int top, int right, int bottom) {
  const GFX_box full = {0, 0, dc->maxX + 1, dc->maxY + 1};
  // Bounds are full while GFX_setViewportDC runs and narrow only afterwards, so earlier bounds do
  // not limit the new viewport.
  dc->bounds = full;
  if (dc == g_current) GFX_currentDC.bounds = full;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, full.right);
  bottom = std::min(bottom, full.bottom);
  if (left >= right || top >= bottom) return;
  GFX_setViewportDC(dc, left, top, right, bottom);
  dc->bounds = {left, top, right, bottom};
  if (dc == g_current) GFX_currentDC.bounds = dc->bounds;
}

// Lets a memory DC use the z-buffer of an equally large DC. Borrowing needs an existing buffer of
// the requested depth: if other holds 16 bits and zBits is 32, dc starts a buffer of its own. A
// null other raises the same fatal error as a size mismatch.
int GFX_zBeginShared(GFX_DC* dc, GFX_DC* other, int zBits) {
  if (!dc || dc->kind != GFX_dcMemory)
    GFX_fatalError("GFX_zBeginShared can only be called for MEMORY DC's!\n");
  const GFX_DC& d = Fresh(dc);
  const GFX_DC* o = other ? &Fresh(other) : nullptr;
  if (!o || GFX_maxxDC(&d) != GFX_maxxDC(o) || GFX_maxyDC(&d) != GFX_maxyDC(o))
    GFX_fatalError("GFX_zBeginShared called for DC's of different dimensions!\n");
  if (o->zBuffer && int(o->zBits) == zBits) {
    dc->zBuffer = o->zBuffer;
    dc->zBits = o->zBits;
    dc->zWidth = o->zWidth;
    dc->zShareWord = o->zShareWord;
    dc->flags |= GFX_flagZBorrowed;
    // Only the z-buffer fields and flag are carried over; assigning all of *dc would overwrite
    // newer state in the working copy.
    if (dc == g_current) {
      GFX_currentDC.zBuffer = dc->zBuffer;
      GFX_currentDC.zBits = dc->zBits;
      GFX_currentDC.zWidth = dc->zWidth;
      GFX_currentDC.zShareWord = dc->zShareWord;
      GFX_currentDC.flags |= GFX_flagZBorrowed;
    }
    return 1;
  }
  if (dc == g_current) {
    if (!GFX_stubZBegin(&GFX_currentDC, zBits)) return 0;
    *dc = GFX_currentDC;
    return 1;
  }
  return GFX_stubZBegin(dc, zBits) ? 1 : 0;
}

void GFX_resizeWindowedDC(GFX_DC* dc) {
  if (!dc || dc->kind != GFX_dcWindowed) return;
  int w = 0, h = 0;
  pcvideo::GetClientSize(dc->window, &w, &h);
  // The record and, for the current DC, the working copy both take the new size. An 800 by 600
  // client area gives maxX 799 and maxY 599.
  for (GFX_DC* rec : {dc, dc == g_current ? &GFX_currentDC : nullptr}) {
    if (!rec) continue;
    rec->bounds = {0, 0, w, h};
    rec->maxX = w - 1;
    rec->maxY = h - 1;
  }
  GFX_setViewportDC(dc, 0, 0, w, h);
}

// Tries a DIB section first. Heap memory is the fallback only in full-screen mode, for
// BI_BITFIELDS images of at least 24 bits with a nonzero biSizeImage; bitmap is then null, which
// is how GFX_freeDCSurface tells the two apart.
uint32_t GFX_allocDCSurface(GFX_DC* dc, const pcvideo::BitmapInfo* info) {
  void* bits = nullptr;
  void* dib = pcvideo::CreateDIBSection(*info, &bits);
  uint32_t size = info->header.biSizeImage;
  if (dib) {
    void* memoryDC = pcvideo::CreateCompatibleDC();
    pcvideo::SelectObject(memoryDC, dib);
    dc->winDC = memoryDC;
    dc->bitmap = dib;
    dc->surface = static_cast<uint8_t*>(bits);
    // The smaller size wins, so the clearing below stays inside the section. With a 307200-byte
    // section, a biSizeImage of 0 gives 307200 and one of 300000 gives 300000.
    size = std::min(size ? size : pcvideo::DIBSectionSize(dib), pcvideo::DIBSectionSize(dib));
  } else if (GFX_fullScreen && info->header.biBitCount >= 24 &&
             info->header.biCompression == pcvideo::BI_BITFIELDS && size) {
    dc->surface = static_cast<uint8_t*>(GFX_malloc(size));
    if (!dc->surface) {
      GFX_resultCode = grNoMem;
      return 0;
    }
    dc->winDC = nullptr;
    dc->bitmap = nullptr;
  } else {
    GFX_resultCode = grNoMem;
    return 0;
  }
  GFX_memset(dc->surface, 0, size);
  return size;
}

// A DIB section owns its pixels, so they go with the bitmap, and only heap surfaces reach
// GFX_free. bitmap shares storage with window in GFX_DC, so the test needs a DC that keeps no
// window handle there.
void GFX_freeDCSurface(GFX_DC* dc) {
  if (dc->bitmap) {
    pcvideo::SelectObject(dc->winDC, nullptr);
    pcvideo::DeleteDC(dc->winDC);
    pcvideo::DeleteObject(dc->bitmap);
  } else {
    GFX_free(dc->surface);
  }
  dc->surface = nullptr;
  dc->winDC = nullptr;
  dc->bitmap = nullptr;
}

// Relies on the four display kinds having the lowest enum values, 0 to 3.
int GFX_isDisplayDC(const GFX_DC* dc) { return dc && dc->kind <= GFX_dcFullScreenGL ? 1 : 0; }
int GFX_isWindowDIBDC(const GFX_DC* dc) {
  return dc && (dc->kind == GFX_dcDisplayDIB || dc->kind == GFX_dcWindowed) ? 1 : 0;
}
int GFX_isMemoryDC(const GFX_DC* dc) { return dc && dc->kind == GFX_dcMemory ? 1 : 0; }
