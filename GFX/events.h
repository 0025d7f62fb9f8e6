// The event queue and the mouse cursor as the DC life cycle sees them.
#pragma once
#include <cstdint>

struct GFX_DC;

// Attaches the mouse to a display DC (null: there is no display DC any more).
void GFX_mouseInit(GFX_DC* dc);
void GFX_selectDefaultCursor();
void GFX_setMouseRange(int maxX, int maxY);
void GFX_setMousePos(int x, int y);
void GFX_flushEvents(uint32_t mask);
// Routes a window's messages into the event queue.
void GFX_initEvents(void* window);
// Software cursor upkeep around page flips and display-start moves.
void GFX_mouseShowOnPage(int page);
void GFX_mouseHideOnPage(int page);
void GFX_mouseRefresh();
