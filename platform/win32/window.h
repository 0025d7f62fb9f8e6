// Window classes and windows, presented through SDL2 (headless under SDL's dummy driver).
#pragma once
#include <cstdint>

#include "platform/win32/types.h"

using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using HMENU = void*;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASSA {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance = nullptr;
  HICON hIcon = nullptr;
  HCURSOR hCursor = nullptr;
  HBRUSH hbrBackground = nullptr;
  LPCSTR lpszMenuName = nullptr;
  LPCSTR lpszClassName = nullptr;
};

struct PAINTSTRUCT {
  void* hdc = nullptr;
  BOOL fErase = FALSE;
};

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;
// Cursors and icons: only the system's own are known.
inline LPCSTR const IDC_ARROW = reinterpret_cast<LPCSTR>(uintptr_t(32512));
inline LPCSTR const IDI_APPLICATION = reinterpret_cast<LPCSTR>(uintptr_t(32512));
// SetWindowPos flags and metrics.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
// SetWindowLongPtrA indexes: the window procedure, the style and the extended style.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
// SetWindowPos places in the z order.
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t(-1));
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t(-2));

// Fails (0) for a null class, a missing name or procedure, or a name already registered
// (names compare without regard to case).
ATOM RegisterClassA(const WNDCLASSA* windowClass);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);

// Creates a window of a registered class and sends it WM_CREATE; null when the class is unknown,
// the display cannot be opened, or WM_CREATE answers -1. CW_USEDEFAULT sizes become 640 x 480.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
// Sends WM_DESTROY, closes the presentation and forgets the window; false for an unknown handle.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// SW_MINIMIZE deactivates the window and sends it WM_SIZE with SIZE_MINIMIZED; showing a
// minimised window again activates it and sends WM_SIZE with SIZE_RESTORED.
BOOL ShowWindow(HWND window, int command);
// Sends WM_PAINT.
BOOL UpdateWindow(HWND window);
BOOL SetWindowTextA(HWND window, LPCSTR text);
// The window's title, or "" for an unknown handle (for callers and tests).
const char* GetWindowTitle(HWND window);
// HWND_TOPMOST and HWND_NOTOPMOST keep the window above all others or stop doing so.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
// Whether the window takes input; returns whether it was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// Outer size of a window in pixels (false for an unknown handle).
BOOL GetWindowSize(HWND window, int* width, int* height);
// Windows here have no frame: the client area is the whole window, at the window's position.
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL ClientToScreen(HWND window, POINT* point);
// Activation and focus: one window is active and has the focus at a time.
HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
BOOL IsIconic(HWND window);
// Paint requests: a window with an invalid area gets WM_PAINT when its queue is empty.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
// GWLP_WNDPROC replaces the window's procedure; GWL_STYLE and GWL_EXSTYLE replace the styles
// (a pop-up style without caption shows the window without border). Returns the old value (0
// for an unknown handle or index).
intptr_t SetWindowLongPtrA(HWND window, int index, intptr_t value);
intptr_t GetWindowLongPtrA(HWND window, int index);
// Calls a procedure saved from SetWindowLongPtrA (subclassing).
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int GetSystemMetrics(int index);

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void* BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
// A null cursor hides the pointer; returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// Raises or lowers the show count; the pointer shows while the count is 0 or more.
int ShowCursor(BOOL show);
// The pointer's screen position. SetCursorPos moves the pointer of a real display as well.
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

namespace platform {
// SDL's video, started once with the settings the programs need; false when it cannot start.
bool StartVideo();
// Every live top-level window (for the message queue).
int LiveWindows(HWND* out, int capacity);
// The window presented as SDL window id, or null.
HWND WindowFromPresentationId(uint32_t id);
// The window's SDL presentation (an SDL_Window*), or null for an unknown handle.
void* PresentationWindow(HWND window);
// Full screen: the window covers its display (also where no window manager answers the request
// for full screen) and shows the picture scaled; off puts it back where the program placed it.
// False for an unknown handle.
bool ShowFullScreen(HWND window, bool on);
// A window of another module's window table (the program's, seen from a loaded run-time with a
// table of its own), by the handle that module gave it: a window here that shows into the same
// host window and is never destroyed here; null when no such window exists.
HWND AdoptHostWindow(void* hostHandle);
// The class style of the window's class (0 for an unknown handle).
UINT WindowClassStyle(HWND window);
// Records where the pointer is on the screen (the message queue does this for mouse input).
void SetPointerPosition(int x, int y);
// The host's focus moved to (gained) or away from the window: the active and focus window
// follow without sending anything (the queue posts the activation messages).
void NoteHostFocus(HWND window, bool gained);
// Calls the window's procedure; 0 for an unknown handle.
LRESULT CallWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace platform
