#include "platform/win32/window.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/win32/message.h"

namespace {

struct Window {
  WNDPROC proc = nullptr;
  UINT classStyle = 0;
  std::string title;
  SDL_Window* sdl = nullptr;
  int x = 0, y = 0, width = 640, height = 480;
  bool visible = false;
  bool minimised = false;
  bool destroying = false;
  bool disabled = false;
  bool hasMenu = false;  // the class names a menu: the frame holds a menu bar
  bool adopted = false;  // another module's window: shown into here, never destroyed here
  DWORD style = 0, exStyle = 0;
};

// The frame round the client area: the window system draws it here, outside the SDL window,
// so only its size is kept, the classic one for the style (a 4-pixel sizing border, else a
// 3-pixel dialog frame or a 1-pixel border; a 19-pixel caption; a 19-pixel menu bar). A
// program that sizes its window for its frame then gets the client area it asked for.
constexpr DWORD kBorder = 0x00800000, kDialogFrame = 0x00400000;
struct Frame {
  int side = 0, top = 0;
  int width() const { return 2 * side; }
  int height() const { return 2 * side + top; }
};

Frame FrameOf(const Window& w) {
  Frame f;
  if (w.style & WS_THICKFRAME) f.side = 4;
  else if (w.style & kDialogFrame) f.side = 3;
  else if (w.style & kBorder) f.side = 1;
  if ((w.style & WS_CAPTION) == WS_CAPTION) f.top += 19;
  if (w.hasMenu) f.top += 19;
  return f;
}

int ClientWidth(const Window& w) { return std::max(w.width - FrameOf(w).width(), 1); }
int ClientHeight(const Window& w) { return std::max(w.height - FrameOf(w).height(), 1); }

struct NoCase {
  bool operator()(const std::string& a, const std::string& b) const {
    return strcasecmp(a.c_str(), b.c_str()) < 0;
  }
};

std::map<std::string, WNDCLASSA, NoCase> classes;
// Handles are numbers handed out once: a new window never gets the handle of a destroyed one,
// so a stale handle can only ever find nothing.
std::map<HWND, std::unique_ptr<Window>> windows;
uintptr_t nextHandle = 0x10000;
HWND activeWindow = nullptr;
HWND focusWindow = nullptr;
POINT pointer;

constexpr const char* kHandleKey = "quarn.window";

Window* Find(HWND w) {
  auto it = windows.find(w);
  return it == windows.end() ? nullptr : it->second.get();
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

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND, HMENU, HINSTANCE, void*) {
  if (!className) return nullptr;
  auto cls = classes.find(className);
  if (cls == classes.end()) return nullptr;
  if (!platform::StartVideo()) return nullptr;

  auto w = std::make_unique<Window>();
  w->proc = cls->second.lpfnWndProc;
  w->classStyle = cls->second.style;
  w->title = windowName ? windowName : "";
  w->style = style;
  w->exStyle = exStyle;
  w->hasMenu = cls->second.lpszMenuName && *cls->second.lpszMenuName;
  w->width = (width == CW_USEDEFAULT || width <= 0) ? 640 : width;
  w->height = (height == CW_USEDEFAULT || height <= 0) ? 480 : height;
  w->x = x == CW_USEDEFAULT ? 0 : x;
  w->y = y == CW_USEDEFAULT ? 0 : y;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
  if ((style & WS_POPUP) && !(style & WS_CAPTION)) flags |= SDL_WINDOW_BORDERLESS;
  const Frame frame = FrameOf(*w);
  const int clientX = x == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : x + frame.side;
  const int clientY = y == CW_USEDEFAULT ? int(SDL_WINDOWPOS_UNDEFINED) : y + frame.side + frame.top;
  w->sdl = SDL_CreateWindow(w->title.c_str(), clientX, clientY, ClientWidth(*w), ClientHeight(*w), flags);
  if (!w->sdl) {
    std::fprintf(stderr, "The window could not be made: %s\n", SDL_GetError());
    return nullptr;
  }
  if (x == CW_USEDEFAULT || y == CW_USEDEFAULT) {
    // Placed by the window system: the rectangle follows where the client area went.
    int cx = 0, cy = 0;
    SDL_GetWindowPosition(w->sdl, &cx, &cy);
    w->x = cx - frame.side;
    w->y = cy - frame.side - frame.top;
  }

  HWND handle = reinterpret_cast<HWND>(nextHandle);
  nextHandle += 0x10;
  // A module with its own window table (a loaded run-time) finds the window by its handle.
  SDL_SetWindowData(w->sdl, kHandleKey, handle);
  windows[handle] = std::move(w);
  if (platform::CallWindowProcedure(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return handle;
}

BOOL DestroyWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;  // WM_DESTROY handlers may destroy the window again
  w->destroying = true;
  platform::CallWindowProcedure(window, WM_DESTROY, 0, 0);
  if (w->sdl && !w->adopted) SDL_DestroyWindow(w->sdl);
  windows.erase(window);
  if (activeWindow == window) activeWindow = nullptr;
  if (focusWindow == window) focusWindow = nullptr;
  // Whatever was still queued for the window has no one to go to.
  platform::DropWindowMessages(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return Find(window) ? TRUE : FALSE; }

namespace {
// Gives the host's keyboard to a window the program makes the active one. A window manager hands
// a newly shown window the focus; where none runs, the keys would go nowhere once a window that
// had the focus is hidden (the front end's, when it starts the mission).
void TakeHostFocus(const Window& w) {
  if (w.sdl && w.visible && !w.minimised) SDL_SetWindowInputFocus(w.sdl);
}
}  // namespace

BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const BOOL wasVisible = w->visible;
  const bool wasMinimised = w->minimised;
  w->visible = command != SW_HIDE;
  w->minimised = command == SW_MINIMIZE;
  if (w->visible)
    SDL_ShowWindow(w->sdl);
  else
    SDL_HideWindow(w->sdl);
  if (w->minimised && !wasMinimised) {
    SDL_MinimizeWindow(w->sdl);
    if (activeWindow == window) SetActiveWindow(nullptr);
    platform::CallWindowProcedure(window, WM_SIZE, SIZE_MINIMIZED, 0);
  } else if (wasMinimised && w->visible && !w->minimised) {
    SDL_RestoreWindow(w->sdl);
    SetActiveWindow(window);
    platform::CallWindowProcedure(window, WM_SIZE, SIZE_RESTORED, 0);
  } else if (!wasVisible && w->visible && !activeWindow && (command == SW_SHOW || command == SW_SHOWNORMAL)) {
    // Showing a window activates it; until the host's focus says otherwise it is the one.
    SetActiveWindow(window);
    if (!focusWindow) focusWindow = window;
    TakeHostFocus(*w);
  }
  return wasVisible;
}

BOOL UpdateWindow(HWND window) {
  if (!Find(window)) return FALSE;
  platform::CallWindowProcedure(window, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL SetWindowTextA(HWND window, LPCSTR text) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->title = text ? text : "";
  SDL_SetWindowTitle(w->sdl, w->title.c_str());
  return TRUE;
}

const char* GetWindowTitle(HWND window) {
  Window* w = Find(window);
  return w ? w->title.c_str() : "";
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (!(flags & SWP_NOMOVE)) {
    w->x = x;
    w->y = y;
    const Frame f = FrameOf(*w);
    SDL_SetWindowPosition(w->sdl, x + f.side, y + f.side + f.top);
  }
  if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST)
    SDL_SetWindowAlwaysOnTop(w->sdl, insertAfter == HWND_TOPMOST ? SDL_TRUE : SDL_FALSE);
  if (!(flags & SWP_NOSIZE) && width > 0 && height > 0) {
    w->width = width;
    w->height = height;
    SDL_SetWindowSize(w->sdl, ClientWidth(*w), ClientHeight(*w));
  }
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  return std::exchange(w->disabled, !enable) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Window* w = Find(window);
  return w && !w->disabled ? TRUE : FALSE;
}

BOOL GetWindowSize(HWND window, int* width, int* height) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (width) *width = w->width;
  if (height) *height = w->height;
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{w->x, w->y, w->x + w->width, w->y + w->height};
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, ClientWidth(*w), ClientHeight(*w)};
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER);
}

BOOL ScreenToClient(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return FALSE;
  const Frame f = FrameOf(*w);
  point->x -= w->x + f.side;
  point->y -= w->y + f.side + f.top;
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  Window* w = Find(window);
  if (!w || !point) return FALSE;
  const Frame f = FrameOf(*w);
  point->x += w->x + f.side;
  point->y += w->y + f.side + f.top;
  return TRUE;
}

HWND SetFocus(HWND window) {
  HWND old = focusWindow;
  if (window && !Find(window)) return nullptr;
  focusWindow = window;
  return old;
}

HWND GetFocus() { return focusWindow; }

HWND SetActiveWindow(HWND window) {
  HWND old = activeWindow;
  if (window && !Find(window)) return nullptr;
  if (old == window) return old;
  activeWindow = window;
  // Activation is told at once, the minimised state in the high word.
  if (old) platform::CallWindowProcedure(old, WM_ACTIVATE, WA_INACTIVE | (IsIconic(old) ? 0x10000 : 0), LPARAM(window));
  if (window) platform::CallWindowProcedure(window, WM_ACTIVATE, WA_ACTIVE | (IsIconic(window) ? 0x10000 : 0), LPARAM(old));
  return old;
}

HWND GetActiveWindow() { return activeWindow; }

BOOL SetForegroundWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (w->sdl && w->visible) SDL_RaiseWindow(w->sdl);
  TakeHostFocus(*w);
  SetActiveWindow(window);
  focusWindow = window;
  return TRUE;
}

BOOL IsIconic(HWND window) {
  Window* w = Find(window);
  return w && w->minimised ? TRUE : FALSE;
}

BOOL InvalidateRect(HWND window, const RECT*, BOOL) {
  if (!Find(window)) return FALSE;
  platform::RequestPaint(window, true);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT*) {
  if (!Find(window)) return FALSE;
  platform::RequestPaint(window, false);
  return TRUE;
}

intptr_t SetWindowLongPtrA(HWND window, int index, intptr_t value) {
  Window* w = Find(window);
  if (w && index == GWL_STYLE) {
    const DWORD old = std::exchange(w->style, DWORD(value));
    SDL_SetWindowBordered(w->sdl, (w->style & WS_POPUP) && !(w->style & WS_CAPTION) ? SDL_FALSE : SDL_TRUE);
    // The outer rectangle stays; the client area grows or shrinks with the new frame.
    SDL_SetWindowSize(w->sdl, ClientWidth(*w), ClientHeight(*w));
    return intptr_t(old);
  }
  if (w && index == GWL_EXSTYLE) return intptr_t(std::exchange(w->exStyle, DWORD(value)));
  if (!w || index != GWLP_WNDPROC || !value) return 0;
  const WNDPROC old = w->proc;
  w->proc = reinterpret_cast<WNDPROC>(value);
  return reinterpret_cast<intptr_t>(old);
}

intptr_t GetWindowLongPtrA(HWND window, int index) {
  Window* w = Find(window);
  if (w && index == GWL_STYLE) return intptr_t(w->style);
  if (w && index == GWL_EXSTYLE) return intptr_t(w->exStyle);
  if (!w || index != GWLP_WNDPROC) return 0;
  return reinterpret_cast<intptr_t>(w->proc);
}

LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return procedure ? procedure(window, message, wParam, lParam) : 0;
}

int GetSystemMetrics(int index) {
  SDL_DisplayMode mode;
  if (!platform::StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  if (index == SM_CXSCREEN) return mode.w;
  if (index == SM_CYSCREEN) return mode.h;
  return 0;
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) DestroyWindow(window);
  if (message == WM_PAINT) ValidateRect(window, nullptr);
  return 0;
}

void* BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint) *paint = PAINTSTRUCT();
  ValidateRect(window, nullptr);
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

BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  *point = pointer;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  pointer = POINT{x, y};
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetMouseFocus()) SDL_WarpMouseGlobal(x, y);
  return TRUE;
}

namespace platform {

bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Interrupt and terminate signals keep their default action: turned into a quit event they
  // would reach a full-screen program as a close it ignores, and the process could not be ended.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Frames are shown through the window system's own image of the window, not a 3D renderer
  // made on it: making that renderer would replace the window by a new one at the first frame,
  // and the clicks and keys a user gives the first one would be lost; and that renderer's
  // context of the window system would clash with the program's own OpenGL context
  // (platform/opengl) while that one is current.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
    // The pointer is wherever the user left it, not at the screen's corner, until it first moves.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string(driver) != "dummy") SDL_GetGlobalMouseState(&pointer.x, &pointer.y);
    return true;
  }
  std::fprintf(stderr, "The display could not be opened: %s\n", SDL_GetError());
  return false;
}

int LiveWindows(HWND* out, int capacity) {
  int n = 0;
  for (auto& w : windows)
    if (n < capacity) out[n++] = w.first;
  return n;
}

HWND WindowFromPresentationId(uint32_t id) {
  for (auto& w : windows)
    if (w.second->sdl && SDL_GetWindowID(w.second->sdl) == id) return w.first;
  return nullptr;
}

UINT WindowClassStyle(HWND window) {
  Window* w = Find(window);
  return w ? w->classStyle : 0;
}

void SetPointerPosition(int x, int y) { pointer = POINT{x, y}; }

void NoteHostFocus(HWND window, bool gained) {
  if (!Find(window)) return;
  if (gained) {
    activeWindow = focusWindow = window;
    return;
  }
  if (activeWindow == window) activeWindow = nullptr;
  if (focusWindow == window) focusWindow = nullptr;
}

HWND AdoptHostWindow(void* hostHandle) {
  if (!hostHandle || !StartVideo()) return nullptr;
  for (Uint32 id = 1; id < 1024; ++id) {
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    if (!sdl || SDL_GetWindowData(sdl, kHandleKey) != hostHandle) continue;
    bool ours = false;
    for (auto& w : windows) ours = ours || w.second->sdl == sdl;
    if (ours) continue;
    auto w = std::make_unique<Window>();
    w->sdl = sdl;
    w->adopted = true;
    w->visible = true;
    SDL_GetWindowSize(sdl, &w->width, &w->height);
    SDL_GetWindowPosition(sdl, &w->x, &w->y);
    HWND handle = reinterpret_cast<HWND>(nextHandle);
    nextHandle += 0x10;
    windows[handle] = std::move(w);
    return handle;
  }
  return nullptr;
}

void* PresentationWindow(HWND window) {
  Window* w = Find(window);
  return w ? w->sdl : nullptr;
}

bool ShowFullScreen(HWND window, bool on) {
  Window* w = Find(window);
  if (!w || !w->sdl) return false;
  if (on) {
    // Sized to the display first: where no window manager answers the request for full screen,
    // the request alone changes nothing on the screen while SDL reports the display's size.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w->sdl)), &display) == 0) {
      SDL_SetWindowPosition(w->sdl, display.x, display.y);
      SDL_SetWindowSize(w->sdl, display.w, display.h);
    }
    SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Covering the display it takes the keys, also where the switch mapped the window anew.
    TakeHostFocus(*w);
    return true;
  }
  SDL_SetWindowFullscreen(w->sdl, 0);
  const Frame f = FrameOf(*w);
  SDL_SetWindowSize(w->sdl, ClientWidth(*w), ClientHeight(*w));
  SDL_SetWindowPosition(w->sdl, w->x + f.side, w->y + f.side + f.top);
  return true;
}

LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(window);
  if (!w || !w->proc) return 0;
  return w->proc(window, message, wParam, lParam);
}

}  // namespace platform
