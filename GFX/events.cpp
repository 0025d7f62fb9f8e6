/*
 * Turns Win32 messages into typed events in a fixed queue, and keeps a mouse cursor on a
 * full-screen display. Peeking at or taking an event first pumps the waiting messages in, then
 * searches from the oldest for a type in the caller's mask. The cursor is visible at show level 0;
 * a software cursor saves the pixels under it before drawing, so that moving or hiding can put
 * them back, while a hardware cursor goes through the driver's procedures. GFX_initEvents has to
 * run before an event is queued, because its reset builds the free list.
 */
#include "GFX/events.h"

#include <cstring>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/file_hooks.h"
#include "GFX/memory.h"
#include "GFX/pages.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "platform/win32/message.h"

namespace {

// The queue: a fixed array, a doubly linked list of queued events and a free list chained
// through the next word.
GFX_event g_events[GFX_eventQueueSize];
int g_head = -1, g_tail = -1, g_free = 0, g_count = 0;
int g_pendingMove = -1;  // the queued move event later moves are folded into
// By scan code: the low 16 bits of the key's last down message, or 0 once it is released.
uint16_t g_keyDown[256];
int g_timerTicks = 0;
HWND g_timerWindow = nullptr;
HWND g_mainWindow = nullptr;

constexpr UINT kTimerId = 1;

// Cursor state (one display at a time).
GFX_DC* g_dc = nullptr;
// Shows and hides nest: the cursor appears on the step up to 0 and goes on the step down to -1.
// The single saved level is shared by suspend/resume and level down/restore, so those pairs cannot
// be nested in each other.
int g_level = -1, g_savedLevel = -1;
int g_x = 0, g_y = 0;        // as last set
int g_absX = 0, g_absY = 0;  // plus the DC's display start
GFX_box g_rect = {0, 0, 32, 32};
uint32_t g_color = 15;
GFX_cursor g_cursor;
std::vector<void*> g_save;  // one save-under buffer per display page

constexpr uint32_t kArrowXor[20] = {
    0x00000000, 0x40000000, 0x60000000, 0x70000000, 0x78000000, 0x7C000000, 0x7E000000,
    0x7F000000, 0x7F800000, 0x7FC00000, 0x7E000000, 0x76000000, 0x66000000, 0x43000000,
    0x03000000, 0x01800000, 0x01800000, 0x00C00000, 0x00C00000, 0x00000000,
};
constexpr uint32_t kArrowAnd[20] = {
    0xC0000000, 0xE0000000, 0xF0000000, 0xF8000000, 0xFC000000, 0xFE000000, 0xFF000000,
    0xFF800000, 0xFFC00000, 0xFFE00000, 0xFFF00000, 0xFF000000, 0xFF000000, 0xEF800000,
    0xC7800000, 0x83C00000, 0x03C00000, 0x01E00000, 0x01E00000, 0x00C00000,
};

// Splits each row word into bytes, most significant first, so the word's top bit becomes the
// leftmost pixel. Rows 20 to 31 stay zero in both masks.
GFX_cursor MakeArrow() {
  GFX_cursor c = {};
  for (int row = 0; row < 20; ++row) {
    for (int b = 0; b < 4; ++b) {
      c.xorMask[row * 4 + b] = uint8_t(kArrowXor[row] >> (24 - 8 * b));
      c.andMask[row * 4 + b] = uint8_t(kArrowAnd[row] >> (24 - 8 * b));
    }
  }
  c.hotX = c.hotY = 1;
  return c;
}

const GFX_cursor g_arrow = MakeArrow();

// ---- the queue ----

int FindFirst(uint32_t mask) {
  for (int i = g_head; i != -1; i = g_events[i].next)
    if (g_events[i].what & mask) return i;
  return -1;
}

// Takes an event out of the list and puts its slot at the front of the free list, where the next
// GFX_addEvent picks it up. Clearing g_pendingMove is left to the caller.
void Unlink(int i) {
  GFX_event& e = g_events[i];
  if (e.prev != -1) g_events[e.prev].next = e.next; else g_head = e.next;
  if (e.next != -1) g_events[e.next].prev = e.prev; else g_tail = e.prev;
  e.next = g_free;
  e.prev = -1;
  g_free = i;
  --g_count;
}

uint32_t MouseModifiers(WPARAM keys) {
  uint32_t m = 0;
  if (keys & MK_LBUTTON) m |= GFX_leftButton;
  if (keys & MK_RBUTTON) m |= GFX_rightButton;
  if (keys & MK_SHIFT) m |= GFX_shiftKeys;
  if (keys & MK_CONTROL) m |= GFX_controlKey;
  return m;
}

// GetKeyState returns a negative value while a key is held; Alt is read from the message itself.
uint32_t KeyModifiers(LPARAM lParam) {
  uint32_t m = 0;
  if (GetKeyState(int(VK_SHIFT)) < 0) m |= GFX_shiftKeys;
  if (GetKeyState(int(VK_CONTROL)) < 0) m |= GFX_controlKey;
  if (uint32_t(lParam) & KF_ALTDOWN_BIT) m |= GFX_altKey;
  return m;
}

// The event type of a message, 0 for none.
uint32_t TypeOf(const MSG& m) {
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return (uint32_t(m.lParam) & KF_REPEAT_BIT) ? GFX_keyRepeatEvent : GFX_keyDownEvent;
    case WM_KEYUP:
    case WM_SYSKEYUP: return GFX_keyUpEvent;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: return GFX_mouseDownEvent;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: return GFX_mouseUpEvent;
    case WM_MOUSEMOVE: return GFX_mouseMoveEvent;
    case WM_TIMER: return GFX_timerEvent;
    default: return 0;
  }
}

// In full screen the desktop position is scaled to the mode: with a 320-wide mode on a 1920-wide
// desktop, x 960 becomes 160. Otherwise screen coordinates become client coordinates of the main
// window.
void MousePosition(const MSG& m, GFX_event& e) {
  int modeW, modeH, deskW, deskH;
  if (GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH)) {
    e.x = int32_t(int64_t(m.pt.x) * modeW / deskW);
    e.y = int32_t(int64_t(m.pt.y) * modeH / deskH);
    return;
  }
  POINT p = m.pt;
  ScreenToClient(g_mainWindow, &p);
  e.x = p.x;
  e.y = p.y;
}

// The character of a key message that TranslateMessage queued behind it.
uint32_t TakeCharacter() {
  uint32_t c = 0;
  MSG ch;
  if (PeekMessageA(&ch, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) c = uint32_t(ch.wParam) & 0xFF;
  if (PeekMessageA(&ch, nullptr, WM_SYSCHAR, WM_SYSCHAR, PM_REMOVE)) c = uint32_t(ch.wParam) & 0xFF;
  return c;
}

// A press of scan code 0x1E giving 'a' (0x61) makes the message 0x1E61. The release reports that
// same stored value, because a key-up message brings no character with it.
void MakeKeyEvent(const MSG& m, GFX_event& e) {
  const uint32_t scan = (uint32_t(m.lParam) >> 16) & 0xFF;
  if (e.what == GFX_keyUpEvent) {
    e.message = g_keyDown[scan];
    g_keyDown[scan] = 0;
  } else {
    e.message = TakeCharacter() | scan << 8;
    g_keyDown[scan] = uint16_t(e.message);
    // The low word of lParam is the repeat count; it goes into the upper half, after the 16-bit
    // value has been stored.
    if (e.what == GFX_keyRepeatEvent) e.message |= uint32_t(m.lParam) << 16;
  }
  e.modifiers = KeyModifiers(m.lParam);
  // A later move must queue behind this key rather than be folded into a move ahead of it, or the
  // order of input would be lost.
  g_pendingMove = -1;
}

// ---- the cursor ----

bool FullScreen() { return g_dc != nullptr; }

GFX_DC* Dc() { return GFX_recordOf(g_dc); }

// Null without a display context. Callers that have seen Hardware() return true may use the result
// unchecked.
GFX_displayState* State() {
  GFX_DC* d = Dc();
  return d ? static_cast<GFX_displayState*>(d->v) : nullptr;
}

bool Hardware() {
  GFX_displayState* v = State();
  return v && v->hardwareCursor;
}

int VisualPage() {
  GFX_displayState* v = State();
  return v ? int(v->visualPage) : 0;
}

int ActivePage() {
  GFX_displayState* v = State();
  return v ? int(v->activePage) : 0;
}

void* SaveBuffer(int page) { return page >= 0 && page < int(g_save.size()) ? g_save[size_t(page)] : nullptr; }

// Places the 32 x 32 box so that the hot spot falls on the absolute position. Near the top or left
// edge the corner can be negative.
void ComputeRect() {
  g_rect.left = g_absX - g_cursor.hotX;
  g_rect.top = g_absY - g_cursor.hotY;
  g_rect.right = g_rect.left + 32;
  g_rect.bottom = g_rect.top + 32;
}

// Saves what lies under the cursor on the active page into the page's buffer, then draws it.
void SaveAndDraw(int page) {
  GFX_DC* d = Dc();
  void* buffer = SaveBuffer(page);
  if (!d || !buffer) return;
  // Only the part on the screen is saved: with maxX 319 and the box starting at 300, columns 300
  // to 319. Drawing gets the unclipped corner. The save must come before the drawing, or the
  // cursor would be saved as background.
  const int left = g_rect.left < 0 ? 0 : g_rect.left;
  const int top = g_rect.top < 0 ? 0 : g_rect.top;
  const int right = g_rect.right > d->maxX + 1 ? d->maxX + 1 : g_rect.right;
  const int bottom = g_rect.bottom > d->maxY + 1 ? d->maxY + 1 : g_rect.bottom;
  if (left >= right || top >= bottom) {
    std::memset(buffer, 0, 8);  // nothing saved: the next restore puts nothing back
    return;
  }
  d->r.dev.saveRect(d, left, top, right, bottom, buffer);
  d->r.dev.putCursor(d, g_rect.left, g_rect.top, 4, 32, g_cursor.andMask, g_cursor.xorMask, g_color);
}

void Restore(int page) {
  GFX_DC* d = Dc();
  void* buffer = SaveBuffer(page);
  if (d && buffer) d->r.dev.restoreRect(d, buffer);
}

// Runs work with the page made the active page, then puts the old active page back.
template <class Work>
void OnPage(int page, Work work) {
  const int old = ActivePage();
  if (old != page) GFX_setActivePage(g_dc, page);
  work();
  if (old != page) GFX_setActivePage(g_dc, old);
}

void Draw() {
  if (Hardware()) {
    GFX_displayState* v = State();
    // Position first, so the cursor does not appear at its old place.
    if (v->setCursorPos) v->setCursorPos(Dc(), g_x, g_y);
    if (v->showCursor) v->showCursor(Dc(), 1);
    return;
  }
  ComputeRect();
  const int page = VisualPage();
  OnPage(page, [page] { SaveAndDraw(page); });
}

void Erase() {
  if (Hardware()) {
    GFX_displayState* v = State();
    if (v->showCursor) v->showCursor(Dc(), 0);
    return;
  }
  const int page = VisualPage();
  OnPage(page, [page] { Restore(page); });
}

void FreeSaveBuffers() {
  for (void* b : g_save) GFX_free(b);
  g_save.clear();
}

void HandCursorToDriver() {
  GFX_displayState* v = State();
  if (Hardware() && v->setCursorImage) v->setCursorImage(Dc(), &g_cursor);
}

}  // namespace

// ---- events ----

void GFX_initEvents(void* window) {
  GFX_resetEvents();
  g_timerWindow = static_cast<HWND>(window);
  g_mainWindow = static_cast<HWND>(window);
}

// Changes the window that mouse positions are converted for; the timer stays with the window given
// to GFX_initEvents.
void GFX_setEventWindow(void* window) { g_mainWindow = static_cast<HWND>(window); }

// Chains every slot into the free list, 0 to 1 and so on up to -1 at the last, and forgets held
// keys.
int GFX_resetEvents() {
  g_head = g_tail = -1;
  g_free = 0;
  g_count = 0;
  g_pendingMove = -1;
  for (int i = 0; i < GFX_eventQueueSize; ++i) {
    g_events[i] = GFX_event{};
    g_events[i].next = i + 1 < GFX_eventQueueSize ? i + 1 : -1;
    g_events[i].prev = -1;
  }
  std::memset(g_keyDown, 0, sizeof g_keyDown);
  return 0;
}

int GFX_eventCount() { return g_count; }

// Appends a copy at the tail and returns 1, or drops the event and returns 0 when the queue is
// full. The caller's link fields are ignored.
int GFX_addEvent(const GFX_event* event) {
  if (g_count >= GFX_eventQueueSize || g_free == -1) return 0;
  const int i = g_free;
  // Read before the copy below overwrites the slot's next link.
  g_free = g_events[i].next;
  g_events[i] = *event;
  g_events[i].next = -1;
  g_events[i].prev = g_tail;
  if (g_tail != -1) g_events[g_tail].next = i; else g_head = i;
  g_tail = i;
  ++g_count;
  return 1;
}

// Runs until no message is waiting, so the result is 0. Each event is queued before its message is
// dispatched to the window procedure.
int GFX_pumpMessages() {
  MSG m;
  BOOL got = FALSE;
  while ((got = PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))) {
    GFX_event e = {};
    e.what = TypeOf(m);
    const bool mouse = (e.what & GFX_mouseEvents) != 0;
    if (mouse) {
      MousePosition(m, e);
      e.modifiers = MouseModifiers(m.wParam);
      if (m.message == WM_LBUTTONDBLCLK || m.message == WM_RBUTTONDBLCLK) e.modifiers |= GFX_doubleClick;
      if (e.what == GFX_mouseDownEvent || e.what == GFX_mouseUpEvent)
        e.message = (m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONUP || m.message == WM_RBUTTONDBLCLK) ? 4 : 1;
      if (e.what == GFX_mouseMoveEvent) {
        // Only the position of the queued move is updated; its time and modifiers stay those of
        // the first move.
        if (g_pendingMove != -1) {
          g_events[g_pendingMove].x = e.x;
          g_events[g_pendingMove].y = e.y;
          e.what = 0;
        } else if (g_count < GFX_eventQueueSize) {
          // GFX_addEvent takes the slot at g_free, so its index is known before the event is
          // added.
          g_pendingMove = g_free;  // the slot this event is about to take
        }
      } else {
        // A button event ends the folding, so a click keeps its place between the moves around it.
        g_pendingMove = -1;
      }
    }
    // Has to come before MakeKeyEvent, which collects the character message this call posts.
    TranslateMessage(&m);
    if (e.what & GFX_keyEvents) MakeKeyEvent(m, e);
    if (e.what) {
      e.when = m.time;
      GFX_addEvent(&e);
    }
    DispatchMessageA(&m);
  }
  return got;
}

// Leaves the event queued. A move seen here can still change position as later moves are folded
// in.
int GFX_peekEvent(GFX_event* event, uint32_t mask) {
  GFX_pumpMessages();
  event->what = 0;
  const int i = FindFirst(mask);
  if (i == -1) return 0;
  *event = g_events[i];
  return 1;
}

int GFX_getEvent(GFX_event* event, uint32_t mask) {
  GFX_pumpMessages();
  event->what = 0;
  const int i = FindFirst(mask);
  if (i == -1) return 0;
  *event = g_events[i];
  Unlink(i);
  // The slot is free again; a move folded into it now would write over whatever event reuses it.
  if (event->what == GFX_mouseMoveEvent) g_pendingMove = -1;
  return 1;
}

// Each round pumps again, so matching messages that arrive during the flush are discarded too.
void GFX_flushEvents(uint32_t mask) {
  GFX_event scratch;
  while (GFX_getEvent(&scratch, mask)) {
  }
}

// Waits until an event matches the mask. Events of other types met on the way are removed and
// lost.
uint32_t GFX_haltEvent(GFX_event* event, uint32_t mask) {
  for (;;) {
    if (GFX_getEvent(event, GFX_everyEvent) && (event->what & mask)) return event->what;
  }
}

// Returns the previous setting; 0 stops the timer. For example, 18 ticks give 18 * 54925 / 1000 =
// 988 ms.
int GFX_setTimerTicks(int ticks) {
  const int previous = g_timerTicks;
  KillTimer(g_timerWindow, kTimerId);
  g_timerTicks = ticks;
  // One tick is the PC timer's 54.925 ms.
  if (ticks) SetTimer(g_timerWindow, kTimerId, UINT(int64_t(ticks) * 54925 / 1000), nullptr);
  return previous;
}

// Reflects the key messages pumped so far, not the keyboard's state at this moment.
int GFX_isKeyDown(int scanCode) { return scanCode >= 0 && scanCode < 256 && g_keyDown[scanCode] ? 1 : 0; }

void GFX_setMouseRange(int, int) {}

// ---- cursor ----

void GFX_mouseInit(GFX_DC* dc) {
  g_dc = dc;
  g_level = -1;
  FreeSaveBuffers();
  if (!dc) return;
  if (!Hardware()) {
    GFX_DC* d = Dc();
    const uint32_t size = d->r.dev.saveRectSize(d, 0, 0, 32, 32);
    for (uint32_t p = 0; p <= d->maxPage; ++p) {
      // At least 8 bytes, because SaveAndDraw clears that many when the cursor is off the screen.
      // The zeroed block equals that empty state until a first save.
      void* buffer = GFX_calloc(1, size < 8 ? 8 : size);
      if (!buffer) {
        // Without room to save what lies under it, the cursor is not drawn at all.
        FreeSaveBuffers();
        GFX_resultCode = grNoMem;
        break;
      }
      g_save.push_back(buffer);
    }
  }
  GFX_setCursorColor(GFX_realColor(Dc(), 15));
}

int GFX_mouseLevel() { return g_level; }

// After two hides from level 0 the level is -2, and it takes two shows to draw the cursor again.
void GFX_showCursor() {
  if (!FullScreen()) {
    ShowCursor(TRUE);
    return;
  }
  if (++g_level == 0) Draw();
}

void GFX_hideCursor() {
  if (!FullScreen()) {
    ShowCursor(FALSE);
    return;
  }
  if (--g_level == -1) Erase();
}

// Counts as a hide, except that a visible hardware cursor stays up with its level unchanged.
void GFX_obscureCursor() {
  if (!FullScreen()) return;
  if (g_level < 0 || !Hardware()) GFX_hideCursor();
}

void GFX_setMousePos(int x, int y) {
  if (!FullScreen()) {
    SetCursorPos(x, y);
    return;
  }
  GFX_mouseMoveTo(x, y);
}

// Without a display context this gives screen coordinates, otherwise the last position set. Either
// pointer may be null.
void GFX_getMousePos(int* x, int* y) {
  if (!FullScreen()) {
    POINT p;
    GetCursorPos(&p);
    if (x) *x = p.x;
    if (y) *y = p.y;
    return;
  }
  if (x) *x = g_x;
  if (y) *y = g_y;
}

// Clamps at 0 but sets no upper limit. While the level is not 0, only the stored position and box
// change, ready for a later show.
void GFX_mouseMoveTo(int x, int y) {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  g_x = x;
  g_y = y;
  GFX_DC* d = Dc();
  const int absX = x + (d ? d->startX : 0), absY = y + (d ? d->startY : 0);
  if (absX == g_absX && absY == g_absY) return;
  g_absX = absX;
  g_absY = absY;
  if (!FullScreen() || g_level != 0) {
    ComputeRect();
    return;
  }
  if (Hardware()) {
    GFX_displayState* v = State();
    ComputeRect();
    if (v->setCursorPos) v->setCursorPos(d, x, y);
    return;
  }
  const int page = VisualPage();
  // The old background goes back before the new save reuses the buffer; otherwise it would be
  // lost, and overlapping boxes would save part of the old cursor.
  OnPage(page, [page] {
    Restore(page);
    ComputeRect();
    SaveAndDraw(page);
  });
}

void GFX_mouseRefresh() {
  // The display start may have moved: force the new absolute place to be taken.
  g_absX = g_absY = -1;
  GFX_mouseMoveTo(g_x, g_y);
}

// Draws a visible software cursor on a given page without touching the level; GFX_mouseHideOnPage
// is the counterpart and needs no box, as the buffer knows its place.
void GFX_mouseShowOnPage(int page) {
  if (!FullScreen() || Hardware() || g_level != 0) return;
  ComputeRect();
  OnPage(page, [page] { SaveAndDraw(page); });
}

void GFX_mouseHideOnPage(int page) {
  if (!FullScreen() || Hardware() || g_level != 0) return;
  OnPage(page, [page] { Restore(page); });
}

void GFX_mouseSuspend() {
  g_savedLevel = g_level;
  GFX_hideCursor();
}

void GFX_mouseResume() {
  if (FullScreen() && Hardware()) {
    GFX_displayState* v = State();
    HandCursorToDriver();
    if (v->setCursorColor) v->setCursorColor(Dc(), g_color);
    if (v->setCursorPos) v->setCursorPos(Dc(), g_absX, g_absY);
  }
  // Starting from -1 makes the show cross to 0 and really draw. The assignment after it then
  // cancels the hide counted by GFX_mouseSuspend.
  if (g_savedLevel == 0) {
    g_level = -1;
    GFX_showCursor();
  }
  g_level = g_savedLevel;
}

// Counts a hide without erasing anything. From level 0 both levels become -1, and
// GFX_mouseLevelRestore then shows from -1, which draws the cursor again.
void GFX_mouseLevelDown() {
  --g_level;
  g_savedLevel = g_level;
}

void GFX_mouseLevelRestore() {
  g_level = g_savedLevel;
  GFX_showCursor();
}

int GFX_mouseAvailable() { return 1; }

// Copies the image, so the caller may unload its cursor afterwards. Hiding first and showing last
// makes a visible cursor reappear with the new shape and hot spot.
void GFX_setCursor(const GFX_cursor* cursor) {
  if (!FullScreen() || !cursor) return;
  GFX_hideCursor();
  std::memcpy(&g_cursor, cursor, sizeof g_cursor);
  HandCursorToDriver();
  GFX_showCursor();
}

// A software cursor takes the new colour the next time it is drawn.
void GFX_setCursorColor(uint32_t color) {
  g_color = color;
  GFX_displayState* v = State();
  if (FullScreen() && Hardware() && v->setCursorColor) v->setCursorColor(Dc(), color);
}

const GFX_cursor* GFX_defaultCursor() { return &g_arrow; }

void GFX_selectDefaultCursor() { GFX_setCursor(GFX_defaultCursor()); }

// Returns a block the caller releases with GFX_unloadCursor, or null with GFX_resultCode set.
GFX_cursor* GFX_loadCursor(const char* name) {
  FILE* file = name ? GFX_openFile("CURSORS\\", name, "rb") : nullptr;
  if (!file) {
    GFX_resultCode = grCursorNotFound;
    return nullptr;
  }
  uint8_t h[22];
  auto word = [&h](int at) { return int(h[at] | h[at + 1] << 8); };
  // The 22 bytes are the 6-byte directory header and one 16-byte entry. Accepted are type 2
  // (cursor), a single image, and 32 x 32 pixels.
  if (GFX_fread(h, 1, sizeof h, file) != sizeof h || word(0) != 0 || word(2) != 2 || word(4) != 1 || h[6] != 32 ||
      h[7] != 32) {
    GFX_resultCode = grInvalidCursor;
    GFX_fclose(file);
    return nullptr;
  }
  auto* cursor = static_cast<GFX_cursor*>(GFX_malloc(sizeof(GFX_cursor)));
  if (!cursor) {
    GFX_resultCode = grNoMem;
    GFX_fclose(file);
    return nullptr;
  }
  cursor->hotX = word(10);
  cursor->hotY = word(12);
  // The image's header and two-colour table come first; the masks are stored bottom row first.
  uint8_t masks[256];
  // Skips the 40-byte bitmap header and two 4-byte colours. The image is expected right after the
  // directory.
  if (GFX_fseek(file, 48, SEEK_CUR) != 0 || GFX_fread(masks, 1, sizeof masks, file) != sizeof masks) {
    GFX_free(cursor);
    GFX_resultCode = grInvalidCursor;
    GFX_fclose(file);
    return nullptr;
  }
  for (int row = 0; row < 32; ++row) {
    std::memcpy(cursor->xorMask + row * 4, masks + (31 - row) * 4, 4);
    // The AND mask follows the 128 bytes of the XOR mask, so row 0 comes from offset 128 + 124. It
    // is inverted: a set bit in the file keeps the screen, here it marks a covered pixel.
    for (int b = 0; b < 4; ++b) cursor->andMask[row * 4 + b] = uint8_t(~masks[128 + (31 - row) * 4 + b]);
  }
  GFX_fclose(file);
  return cursor;
}

// Tests only that the file can be found, not that GFX_loadCursor would accept its contents.
int GFX_availableCursor(const char* name) {
  std::string path;
  return name && GFX_findFile(path, "CURSORS\\", name, "rb") ? 1 : 0;
}

// The built-in arrow is static storage and must not reach GFX_free.
void GFX_unloadCursor(GFX_cursor* cursor) {
  if (cursor && cursor != &g_arrow) GFX_free(cursor);
}
