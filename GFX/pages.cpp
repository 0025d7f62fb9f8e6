/*
 * Steers the pages, display start, retrace wait and stereo of a display DC through the optional
 * driver entries in its display state. DisplayState is the gate: it gives null for other DC kinds,
 * and the callers then return early without touching the driver. The buffer functions hold no
 * state of their own; they work out page numbers from the activePage and visualPage words and hand
 * them to the two page setters.
 */
#include "GFX/pages.h"

#include "GFX/events.h"

int GFX_stereoPaletteFlag = 0;
int GFX_stereoPaletteIndex = 255;
// References to the two ints above, so a write through either name is seen through the other.
int& GFX_blueCodeDisabled = GFX_stereoPaletteFlag;
int& GFX_blueCodeIndex = GFX_stereoPaletteIndex;

namespace {

// The display state of a display DC, or null for other kinds.
GFX_displayState* DisplayState(GFX_DC* dc) {
  const GFX_DC* s = GFX_recordOf(dc);
  if (!s || !GFX_isDisplayDC(s) || !s->v) return nullptr;
  return static_cast<GFX_displayState*>(s->v);
}

// A word of a display DC's state, 0 for other kinds.
uint32_t StateWord(GFX_DC* dc, uint32_t GFX_displayState::*word) {
  const GFX_displayState* v = DisplayState(dc);
  return v ? v->*word : 0;
}

}  // namespace

uint32_t GFX_getDriverId(GFX_DC* dc) { return StateWord(dc, &GFX_displayState::driverId); }
uint32_t GFX_getDisplayMode(GFX_DC* dc) { return StateWord(dc, &GFX_displayState::modeNumber); }
uint32_t GFX_getActivePage(GFX_DC* dc) { return StateWord(dc, &GFX_displayState::activePage); }
uint32_t GFX_getVisualPage(GFX_DC* dc) { return StateWord(dc, &GFX_displayState::visualPage); }
uint32_t GFX_getDeviceWord(GFX_DC* dc) { return StateWord(dc, &GFX_displayState::initValue); }

void GFX_getDisplayStart(GFX_DC* dc, int* x, int* y) {
  const GFX_DC* s = GFX_recordOf(dc);
  // True only when the record exists, which makes the reads of s below valid even for a null
  // record.
  const bool display = DisplayState(dc) != nullptr;
  if (x) *x = display ? s->startX : 0;
  if (y) *y = display ? s->startY : 0;
}

void GFX_setPaletteLimit(GFX_DC* dc, int limit) {
  if (GFX_displayState* v = DisplayState(dc); v && limit >= 1 && limit <= 256) v->paletteChunk = uint32_t(limit);
}

int GFX_getPaletteLimit(GFX_DC* dc) {
  const GFX_displayState* v = DisplayState(dc);
  return v ? int(v->paletteChunk) : 0;
}

// Returns 1 on a display DC even when the driver has no page entry; another kind returns its kind
// number, so test for 1 rather than for non-zero.
int GFX_setActivePage(GFX_DC* dc, int page) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return dc ? int(dc->kind) : 0;
  if (v->setActivePage) v->setActivePage(dc, page);
  // GFX_currentDC holds its own copy of these fields; without the update it would keep the former
  // page's surface.
  if (GFX_isCurrentDC(dc)) {
    GFX_currentDC.surface = dc->surface;
    GFX_currentDC.originOffset = dc->originOffset;
    GFX_currentDC.bank = dc->bank;
  }
  return 1;
}

int GFX_setVisualPage(GFX_DC* dc, int page, int wait) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return dc ? int(dc->kind) : 0;
  // Read before the driver call, which may change visualPage. The mouse is put on the new page
  // before the flip and taken off the old one after it.
  const int old = int(v->visualPage);
  GFX_mouseShowOnPage(page);
  if (v->setVisualPage) v->setVisualPage(dc, page, wait);
  GFX_mouseHideOnPage(old);
  return 1;
}

int GFX_setDisplayStart(GFX_DC* dc, int x, int y, int wait) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return 0;
  if (v->setDisplayStart) v->setDisplayStart(dc, x, y, wait);
  GFX_mouseRefresh();
  return 1;
}

int GFX_vSync(GFX_DC* dc) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return 0;
  if (v->waitVRT) v->waitVRT(dc);
  return 1;
}

void GFX_waitVRT(GFX_DC* dc) { GFX_vSync(dc); }

int GFX_startStereo(GFX_DC* dc) {
  GFX_displayState* v = DisplayState(dc);
  if (!v || !v->stereoFlags) return 0;
  if (v->startStereo) v->startStereo(dc);
  return 1;
}

int GFX_stopStereo(GFX_DC* dc) {
  GFX_displayState* v = DisplayState(dc);
  if (!v || !v->stereoFlags) return 0;
  if (v->stopStereo) v->stopStereo(dc);
  return 1;
}

// Needs a second page. Drawing goes to the page not shown: visual page 0 gives active page 1.
int GFX_doubleBuffer(GFX_DC* dc) {
  GFX_displayState* v = DisplayState(dc);
  if (!v || GFX_recordOf(dc)->maxPage < 1) return 0;
  GFX_setActivePage(dc, int((v->visualPage + 1) % 2));
  return 1;
}

int GFX_singleBuffer(GFX_DC* dc) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return 0;
  GFX_setActivePage(dc, int(v->visualPage));
  return 1;
}

// Both pages flip on their own: active 1 and visual 0 become active 0 and visual 1. After
// GFX_singleBuffer the two are equal and stay equal.
int GFX_swapBuffers(GFX_DC* dc, int wait) {
  GFX_displayState* v = DisplayState(dc);
  if (!v) return 0;
  GFX_setActivePage(dc, int((v->activePage + 1) % 2));
  GFX_setVisualPage(dc, int((v->visualPage + 1) % 2), wait);
  return 1;
}

void GFX_setStereoPaletteFlag(int flag) { GFX_stereoPaletteFlag = flag; }
void GFX_setStereoPaletteIndex(int index) { GFX_stereoPaletteIndex = index; }
