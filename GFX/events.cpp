#include "GFX/events.h"

// The event queue and the mouse cursor are not built yet: these calls do nothing.
void GFX_mouseInit(GFX_DC*) {}
void GFX_selectDefaultCursor() {}
void GFX_setMouseRange(int, int) {}
void GFX_setMousePos(int, int) {}
void GFX_flushEvents(uint32_t) {}
void GFX_initEvents(void*) {}
void GFX_mouseShowOnPage(int) {}
void GFX_mouseHideOnPage(int) {}
void GFX_mouseRefresh() {}
