#include "platform/win32/window.h"

#include <SDL.h>
#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/message.h"

struct HWND__ {
  WNDPROC proc = nullptr;
  std::string title;
  SDL_Window* sdl = nullptr;
  int x = 0, y = 0, width = 640, height = 480;
  bool visible = false;
  bool destroying = false;
};

namespace {

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

std::map<std::string, WNDCLASSA, NoCase> classes;
std::vector<std::unique_ptr<HWND__>> windows;

HWND__* Find(HWND w) {
  for (auto& p : windows)
    if (p.get() == w) return p.get();
  return nullptr;
}

bool VideoReady() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// The two system cursors/icons that exist here.
int arrowCursor = 0;
int appIcon = 0;
HCURSOR currentCursor = &arrowCursor;
int cursorCount = 0;

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) return 0;
  if (!classes.emplace(wc->lpszClassName, *wc).second) return 0;
  return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  return className && classes.erase(className) ? TRUE : FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  if (!className) return nullptr;
  auto cls = classes.find(className);
  if (cls == classes.end()) return nullptr;
  if (!VideoReady()) return nullptr;

  auto w = std::make_unique<HWND__>();
  w->proc = cls->second.lpfnWndProc;
  w->title = windowName ? windowName : "";
  w->width = (width == CW_USEDEFAULT || width <= 0) ? 640 : width;
  w->height = (height == CW_USEDEFAULT || height <= 0) ? 480 : height;
  w->x = x == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : x;
  w->y = y == CW_USEDEFAULT ? SDL_WINDOWPOS_UNDEFINED : y;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if ((style & WS_POPUP) && !(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
  w->sdl = SDL_CreateWindow(w->title.c_str(), w->x, w->y, w->width, w->height, flags);
  if (!w->sdl) return nullptr;

  HWND handle = w.get();
  windows.push_back(std::move(w));
  if (platform::CallWindowProcedure(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL DestroyWindow(HWND window) {
  HWND__* w = Find(window);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;  // WM_DESTROY handlers may destroy the window again
  w->destroying = true;
  platform::CallWindowProcedure(window, WM_DESTROY, 0, 0);
  for (auto it = windows.begin(); it != windows.end(); ++it) {
    if (it->get() == window) {
      if ((*it)->sdl) SDL_DestroyWindow((*it)->sdl);
      windows.erase(it);
      break;
    }
  }
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

BOOL ShowWindow(HWND window, int command) {
  HWND__* w = Find(window);
  if (!w) return FALSE;
  const BOOL wasVisible = w->visible;
  w->visible = command != SW_HIDE;
  if (w->visible)
    SDL_ShowWindow(w->sdl);
  else
    SDL_HideWindow(w->sdl);
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  if (!Find(window)) return FALSE;
  platform::CallWindowProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  HWND__* w = Find(window);
  if (!w) return FALSE;
  w->title = text ? text : "";
  SDL_SetWindowTitle(w->sdl, w->title.c_str());
  return TRUE;
}

const char* GetWindowTitle(HWND window) {
  HWND__* w = Find(window);
  return w ? w->title.c_str() : "";
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags) {
  HWND__* w = Find(window);
  if (!w) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
    SDL_SetWindowPosition(w->sdl, x, y);
  }
  if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
    w->width = width;
    w->height = height;
    SDL_SetWindowSize(w->sdl, width, height);
  }
  return TRUE;
}

BOOL GetWindowSize(HWND window, int* width, int* height) {
  HWND__* w = Find(window);
  if (!w) return FALSE;
  if (width) *width = w->width;
  if (height) *height = w->height;
  return TRUE;
}

int GetSystemMetrics(int index) {
  SDL_DisplayMode mode;
  if (!VideoReady() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  if (index == SM_CXSCREEN) return mode.w;
  if (index == SM_CYSCREEN) return mode.h;
  return 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void* BeginPaint(HWND, PAINTSTRUCT* paint) {
  if (paint) *paint = PAINTSTRUCT();
  return nullptr;
}

BOOL EndPaint(HWND, const PAINTSTRUCT*) { return TRUE; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
  return (!instance && name == IDC_ARROW) ? &arrowCursor : nullptr;
}

HICON LoadIconA(HINSTANCE, LPCSTR) { return &appIcon; }

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = currentCursor;
  currentCursor = cursor;
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(cursor && cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return old;
}

int ShowCursor(BOOL show) {
  cursorCount += show ? 1 : -1;
  if (SDL_WasInit(SDL_INIT_VIDEO))
    SDL_ShowCursor(currentCursor && cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
  return cursorCount;
}

namespace platform {

int LiveWindows(HWND* out, int capacity) {
  int n = 0;
  for (auto& w : windows)
    if (n < capacity) out[n++] = w.get();
  return n;
}

HWND WindowFromPresentationId(uint32_t id) {
  for (auto& w : windows)
    if (w->sdl && SDL_GetWindowID(w->sdl) == id) return w.get();
  return nullptr;
}

void* PresentationWindow(HWND window) {
  HWND__* w = Find(window);
  return w ? w->sdl : nullptr;
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND__* w = Find(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

}  // namespace platform
