// The event queue the program's window messages are turned into, and the mouse cursor: the
// library's own 32 x 32 cursor on a full-screen display, the system's pointer in a window.
#pragma once
#include <cstdint>

struct GFX_DC;

// Event types (the `what` word); one bit each.
enum : uint32_t {
  GFX_keyDownEvent = 1,
  GFX_keyRepeatEvent = 2,
  GFX_keyUpEvent = 4,
  GFX_mouseDownEvent = 8,
  GFX_mouseUpEvent = 16,
  GFX_mouseMoveEvent = 32,
  GFX_timerEvent = 64,
  GFX_keyEvents = 7,
  GFX_mouseEvents = 56,
  GFX_everyEvent = 0xFFFF,
};

// Modifier bits.
enum : uint32_t {
  GFX_leftButton = 0x01,
  GFX_rightButton = 0x02,
  GFX_shiftKeys = 0x18,
  GFX_controlKey = 0x20,
  GFX_altKey = 0x40,
  GFX_doubleClick = 0x8000,
};

struct GFX_event {
  uint32_t which;  // always 0
  uint32_t what;
  uint32_t when;  // message time, milliseconds
  int32_t x, y;   // mouse events only
  uint32_t message;  // keys: character | scan code << 8 (repeats: | repeat count << 16); mouse: 1 left, 4 right
  uint32_t modifiers;
  int32_t next, prev;  // queue links, -1 at the ends
};
static_assert(sizeof(GFX_event) == 36);

constexpr int GFX_eventQueueSize = 100;

// The cursor image: 32 rows of 4 bytes each mask, top row first, the leftmost pixel the top
// bit; the AND mask is kept inverted from the file (set bits are the cursor's shape).
struct GFX_cursor {
  uint8_t xorMask[128];
  uint8_t andMask[128];
  int32_t hotX, hotY;
};
static_assert(sizeof(GFX_cursor) == 264);

// Events.
void GFX_initEvents(void* window);
int GFX_resetEvents();
int GFX_pumpMessages();
int GFX_getEvent(GFX_event* event, uint32_t mask);
int GFX_peekEvent(GFX_event* event, uint32_t mask);
void GFX_flushEvents(uint32_t mask);
uint32_t GFX_haltEvent(GFX_event* event, uint32_t mask);
// Appends a copy of the event; 0 when the queue is full.
int GFX_addEvent(const GFX_event* event);
int GFX_setTimerTicks(int ticks);
int GFX_isKeyDown(int scanCode);
void GFX_setMouseRange(int maxX, int maxY);
// The window mouse positions are given in the client coordinates of.
void GFX_setEventWindow(void* window);
// Queued events, for inspection.
int GFX_eventCount();

// Cursor.
void GFX_mouseInit(GFX_DC* dc);
void GFX_showCursor();
void GFX_hideCursor();
void GFX_obscureCursor();
void GFX_setMousePos(int x, int y);
void GFX_getMousePos(int* x, int* y);
void GFX_mouseMoveTo(int x, int y);
void GFX_mouseRefresh();
void GFX_mouseShowOnPage(int page);
void GFX_mouseHideOnPage(int page);
void GFX_mouseSuspend();
void GFX_mouseResume();
void GFX_mouseLevelDown();
void GFX_mouseLevelRestore();
int GFX_mouseAvailable();
// The hide level: 0 shown, below 0 hidden.
int GFX_mouseLevel();
void GFX_setCursor(const GFX_cursor* cursor);
void GFX_setCursorColor(uint32_t color);
const GFX_cursor* GFX_defaultCursor();
// The display DC's creation puts the built-in arrow up.
void GFX_selectDefaultCursor();
// A cursor file under "CURSORS\"; null with the result code set.
GFX_cursor* GFX_loadCursor(const char* name);
int GFX_availableCursor(const char* name);
void GFX_unloadCursor(GFX_cursor* cursor);
