#include "platform/win32/message.h"

#include <SDL.h>

#include <cstdlib>
#include <deque>

namespace {

std::deque<MSG> queue;
bool quitPending = false;
int quitCode = 0;
long emptyTurns = 0;
bool closeSent = false;

// The number of empty queue turns after which every window is closed; 0 = never.
long MaxEmptyTurns() {
  const char* text = std::getenv("QUARN_MAX_FRAMES");
  if (!text || !*text) return 0;
  char* end = nullptr;
  long n = std::strtol(text, &end, 10);
  return (end && *end == '\0' && n > 0) ? n : 0;
}

void Post(HWND window, UINT message, WPARAM w, LPARAM l) {
  MSG m;
  m.hwnd = window;
  m.message = message;
  m.wParam = w;
  m.lParam = l;
  m.time = SDL_WasInit(SDL_INIT_TIMER) ? SDL_GetTicks() : 0;
  queue.push_back(m);
}

void PostToAll(UINT message, WPARAM w, LPARAM l) {
  HWND all[64];
  int n = platform::LiveWindows(all, 64);
  for (int i = 0; i < n; ++i) Post(all[i], message, w, l);
}

LPARAM PackXY(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

WPARAM VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<WPARAM>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WPARAM>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + static_cast<WPARAM>(key - SDLK_F1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return 0;
  }
}

void Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      PostToAll(WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT: {
      HWND w = platform::WindowFromPresentationId(e.window.windowID);
      if (!w) break;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Post(w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: Post(w, WM_SIZE, 0, PackXY(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_EXPOSED: Post(w, WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Post(w, WM_ACTIVATEAPP, 1, 0);
          Post(w, WM_SETFOCUS, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Post(w, WM_ACTIVATEAPP, 0, 0);
          Post(w, WM_KILLFOCUS, 0, 0);
          break;
        default: break;
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      HWND w = platform::WindowFromPresentationId(e.key.windowID);
      WPARAM vk = VirtualKey(e.key.keysym.sym);
      if (!w || !vk) break;
      const bool down = e.type == SDL_KEYDOWN;
      const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
      UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
      uint32_t bits = 1u | (static_cast<uint32_t>(e.key.keysym.scancode & 0xFF) << 16);
      if (!down) bits |= 0xC0000000u;
      Post(w, msg, vk, static_cast<LPARAM>(bits));
      break;
    }
    case SDL_TEXTINPUT: {
      HWND w = platform::WindowFromPresentationId(e.text.windowID);
      if (!w) break;
      for (const char* c = e.text.text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 0x80) Post(w, WM_CHAR, static_cast<WPARAM>(*c), 1);
      break;
    }
    case SDL_MOUSEMOTION: {
      HWND w = platform::WindowFromPresentationId(e.motion.windowID);
      if (w) Post(w, WM_MOUSEMOVE, 0, PackXY(e.motion.x, e.motion.y));
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      HWND w = platform::WindowFromPresentationId(e.button.windowID);
      if (!w) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      UINT msg = 0;
      if (e.button.button == SDL_BUTTON_LEFT) msg = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      if (e.button.button == SDL_BUTTON_RIGHT) msg = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      if (e.button.button == SDL_BUTTON_MIDDLE) msg = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      if (msg) Post(w, msg, 0, PackXY(e.button.x, e.button.y));
      break;
    }
    default:
      break;
  }
}

void PumpHostEvents() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Translate(e);
}

bool Matches(const MSG& m, HWND window, UINT lo, UINT hi) {
  if (window && m.hwnd != window) return false;
  if (lo == 0 && hi == 0) return true;
  return m.message >= lo && m.message <= hi;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
  PumpHostEvents();
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, window, filterMin, filterMax)) continue;
    if (msg) *msg = *it;
    if (removeFlags & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  if (quitPending && (filterMin == 0 && filterMax == 0 ? true : (WM_QUIT >= filterMin && WM_QUIT <= filterMax))) {
    if (msg) {
      *msg = MSG();
      msg->message = WM_QUIT;
      msg->wParam = static_cast<WPARAM>(quitCode);
    }
    if (removeFlags & PM_REMOVE) quitPending = false;
    return TRUE;
  }
  // Headless runs end after a set number of idle turns, as if the user had closed the windows.
  const long limit = MaxEmptyTurns();
  if (limit > 0 && !closeSent && ++emptyTurns >= limit) {
    closeSent = true;
    PostToAll(WM_CLOSE, 0, 0);
  }
  return FALSE;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  return (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg || !msg->hwnd || msg->message == WM_QUIT) return 0;
  return platform::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window && !IsWindow(window)) return FALSE;
  Post(window, message, wParam, lParam);
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return platform::CallWindowProcedure(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  quitPending = true;
  quitCode = exitCode;
}

namespace platform {

void ResetMessageQueue() {
  queue.clear();
  quitPending = false;
  quitCode = 0;
  emptyTurns = 0;
  closeSent = false;
}

}  // namespace platform
