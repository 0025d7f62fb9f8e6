/*
 * Implements the screen, event and mouse entries as free functions that act on one shared
 * WinReradoScreen, and adds their addresses to a module under exported names. A caller looks an
 * entry up, casts it back to its function type and calls it; the effect lands in the shared
 * object's fields. A window to be adopted has to be registered before StartFullScreen, and
 * RestoreGDI ends what that call began. Posted events wait in one queue, which the get, peek,
 * flush and halt entries search through TakeEvent.
 */
#include "platform/pcvideo/winrerado_screen.h"

#include "platform/win32/message.h"

namespace pcvideo {

namespace {

constexpr char kClass[] = "WinReradoFullScreen";
bool g_classRegistered = false;

std::string Named(const char* what, const void* handle) {
  return std::string(what) + (handle ? "" : " null");
}

}  // namespace

void WinReradoScreen::Reset() {
  // The destroy has to come before the assignment, which forgets the handle. An adopted window
  // belongs to the application and is left alone.
  if (ownWindow && fullScreenWindow) DestroyWindow(fullScreenWindow);
  *this = WinReradoScreen();
}

HWND WinReradoScreen::StartFullScreen(HWND parent, int w, int h) {
  log.push_back("startFullScreen " + std::to_string(w) + " " + std::to_string(h));
  width = w;
  height = h;
  // A second start while full screen records the new size but keeps the window as it is.
  if (fullScreenWindow) return fullScreenWindow;
  if (registeredWindow) {
    fullScreenWindow = registeredWindow;
    ownWindow = false;
  } else {
    // The flag outlives Reset, so the class is registered once per process; a failed registration
    // is tried again at the next start.
    if (!g_classRegistered) {
      WNDCLASSA c;
      c.lpfnWndProc = DefWindowProcA;
      c.lpszClassName = kClass;
      g_classRegistered = RegisterClassA(&c) != 0;
    }
    fullScreenWindow = CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, w, h, parent, nullptr, instance, nullptr);
    // Stays false when creation failed, so ownership is claimed only for a real window.
    ownWindow = fullScreenWindow != nullptr;
  }
  if (fullScreenWindow) ShowWindow(fullScreenWindow, SW_SHOW);
  return fullScreenWindow;
}

void WinReradoScreen::ChangeResolution(int w, int h) {
  log.push_back("changeResolution " + std::to_string(w) + " " + std::to_string(h));
  width = w;
  height = h;
}

void WinReradoScreen::RestoreGDI() {
  log.push_back("restoreGDI");
  if (ownWindow && fullScreenWindow) DestroyWindow(fullScreenWindow);
  // registeredWindow is kept, so a later start adopts the same window again.
  fullScreenWindow = nullptr;
  ownWindow = false;
  width = height = 0;
}

int WinReradoScreen::DoSuspendApp() {
  if (!suspend) return 1;
  const int away = suspend(1);
  log.push_back("suspend 1 -> " + std::to_string(away));
  if (away == 0) return 0;
  // The second answer is logged but does not change the result.
  const int back = suspend(2);
  log.push_back("suspend 2 -> " + std::to_string(back));
  return away;
}

WinReradoScreen& WDScreen() {
  static WinReradoScreen screen;
  return screen;
}

namespace {

WinReradoScreen& S() { return WDScreen(); }

HWND StartFullScreenEntry(HWND parent, int w, int h) { return S().StartFullScreen(parent, w, h); }
void ChangeResolutionEntry(int w, int h) { S().ChangeResolution(w, h); }
void RestoreGDIEntry() { S().RestoreGDI(); }
void SetSuspendAppCallbackEntry(WDSuspendProc callback) {
  S().log.push_back(Named("setSuspendAppCallback", reinterpret_cast<void*>(callback)));
  S().suspend = callback;
}
int DoSuspendAppEntry() { return S().DoSuspendApp(); }
void RegisterEventProcEntry(WNDPROC proc) {
  S().log.push_back(Named("registerEventProc", reinterpret_cast<void*>(proc)));
  S().eventProc = proc;
}
void RegisterFullScreenWindowEntry(HWND window) {
  S().log.push_back(Named("registerFullScreenWindow", window));
  S().registeredWindow = window;
}
void SetAppInstanceEntry(HINSTANCE instance) {
  S().log.push_back("setAppInstance");
  S().instance = instance;
}
void SaveDSEntry() {
  S().log.push_back("saveDS");
  ++S().saveDSCalls;
}

// The event queue: mask selects the kinds (bits of what).
int TakeEvent(WDEvent* event, unsigned mask, bool remove) {
  // Finds the oldest event sharing a bit with mask: mask 6 passes over an event whose what is 1
  // and takes one whose what is 2 or 4. A mask of 0 matches nothing. The loop must end right after
  // the erase, which invalidates the iterator.
  auto& q = S().events;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (!(it->what & mask)) continue;
    if (event) *event = *it;
    if (remove) q.erase(it);
    return 1;
  }
  return 0;
}
int GetEventEntry(WDEvent* event, unsigned mask) { return TakeEvent(event, mask, true); }
int PeekEventEntry(WDEvent* event, unsigned mask) { return TakeEvent(event, mask, false); }
int PostEventEntry(uint32_t what, uint32_t message, uint32_t modifiers) {
  WDEvent e;
  e.what = what;
  e.message = message;
  e.modifiers = modifiers;
  // The mouse position is the one held at posting time, not at reading time; when stays 0.
  e.x = S().mouseX;
  e.y = S().mouseY;
  S().events.push_back(e);
  return 1;
}
void FlushEventEntry(unsigned mask) {
  // Ends when no queued event matches; events of other kinds stay in their order.
  while (TakeEvent(nullptr, mask, true)) {
  }
}
// Nothing here ever waits: an empty queue gives an empty event.
void HaltEventEntry(WDEvent* event, unsigned mask) {
  if (!TakeEvent(event, mask, true) && event) *event = WDEvent();
}
void SetTimerTickEntry(int ticks) { S().timerTick = ticks; }
void GetMousePosEntry(int* x, int* y) {
  if (x) *x = S().mouseX;
  if (y) *y = S().mouseY;
}
void SetMousePosEntry(int x, int y) {
  S().mouseX = x;
  S().mouseY = y;
}
void SetMouseCallbackEntry(WDMouseProc proc) { S().mouseCallback = proc; }

template <class F>
void Add(WinReradoModule& m, const char* name, F f) {
  // The signature is lost in the untyped pointer, so a caller must cast back to exactly the type
  // of the function added here.
  m.entries[name] = reinterpret_cast<void*>(f);
}

}  // namespace

void AddScreenEntries(WinReradoModule& m) {
  Add(m, "_WD_startFullScreen", &StartFullScreenEntry);
  Add(m, "_WD_changeResolution", &ChangeResolutionEntry);
  Add(m, "_WD_restoreGDI", &RestoreGDIEntry);
  Add(m, "_WD_setSuspendAppCallback", &SetSuspendAppCallbackEntry);
  Add(m, "_WD_getEvent", &GetEventEntry);
  Add(m, "_WD_peekEvent", &PeekEventEntry);
  Add(m, "_WD_postEvent", &PostEventEntry);
  Add(m, "_WD_flushEvent", &FlushEventEntry);
  Add(m, "_WD_haltEvent", &HaltEventEntry);
  Add(m, "_WD_setTimerTick", &SetTimerTickEntry);
  Add(m, "__WD_doSuspendApp", &DoSuspendAppEntry);
  Add(m, "_WD_registerEventProc", &RegisterEventProcEntry);
  Add(m, "_WD_registerFullScreenWindow", &RegisterFullScreenWindowEntry);
  Add(m, "_WD_setAppInstance", &SetAppInstanceEntry);
  Add(m, "_WD_getMousePos", &GetMousePosEntry);
  Add(m, "_WD_setMousePos", &SetMousePosEntry);
  Add(m, "_WD_setMouseCallback", &SetMouseCallbackEntry);
  Add(m, "_PM_saveDS", &SaveDSEntry);
}

}  // namespace pcvideo
