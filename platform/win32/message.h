// The message queue of the program's thread, fed by SDL2 events and by posted messages.
#pragma once
#include "platform/win32/window.h"

struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DISPLAYCHANGE = 0x007E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_PALETTECHANGED = 0x0311;

// WM_ACTIVATE states (low word of wParam).
constexpr WPARAM WA_INACTIVE = 0, WA_ACTIVE = 1;
// WM_SYSCOMMAND commands.
constexpr WPARAM SC_MAXIMIZE = 0xF030, SC_SCREENSAVE = 0xF140, SC_MONITORPOWER = 0xF170;
// WM_SIZE kinds (wParam).
constexpr WPARAM SIZE_RESTORED = 0, SIZE_MINIMIZED = 1;
// Mouse message wParam bits.
constexpr WPARAM MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08,
                 MK_MBUTTON = 0x10;
// Key message lParam bits above the repeat count (bits 0-15) and scan code (bits 16-23).
constexpr uint32_t KF_EXTENDED_BIT = 1u << 24, KF_ALTDOWN_BIT = 1u << 29,
                   KF_REPEAT_BIT = 1u << 30, KF_UP_BIT = 1u << 31;

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// Virtual key codes of the keys the queue translates (letters and digits are their ASCII
// upper-case codes).
constexpr WPARAM VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10,
                 VK_CONTROL = 0x11, VK_MENU = 0x12, VK_ESCAPE = 0x1B, VK_SPACE = 0x20,
                 VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25,
                 VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
                 VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F10 = 0x79, VK_CAPITAL = 0x14,
                 VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD,
                 VK_OEM_PERIOD = 0xBE, VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB,
                 VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE;

using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

// Takes the next message without waiting: first SDL events are turned into messages, then the
// oldest queued message for the window (or any window when null) is returned. WM_QUIT is
// delivered after the messages posted before it. False when nothing is queued.
// Headless runs: when the environment variable QUARN_MAX_FRAMES holds a number n, the n-th
// call that finds the queue empty posts WM_CLOSE to every live window, so the program ends as
// if the user had closed it. QUARN_INPUT=file queues scripted input at given empty turns (see
// the README); the variable is removed when read, so programs started later do not replay it.
BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// True once QUARN_MAX_FRAMES has closed the windows. A full-screen program ignores the close
// (it has no close box), so its main loop asks this to end a headless run all the same.
bool HeadlessRunOver();
// For a key-down message of a key that types a character, queues WM_CHAR (WM_SYSCHAR for
// WM_SYSKEYDOWN) right behind it, carrying the key's lParam; TRUE for every key-down message.
BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of the message's window; WM_QUIT and window-less messages go nowhere.
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Waits until the queue has something to take (a message, a quit, a paint request, a due
// timer) or the time passes: WAIT_OBJECT_0 + count when something is there, WAIT_TIMEOUT when
// the time passed first. A due timer ends the wait early. No kernel objects can be waited for
// here: a count or handles give WAIT_FAILED. With a real display and the system clock the
// window system's events wake the wait at once; otherwise the time passes on the platform clock.
constexpr DWORD WAIT_OBJECT_0 = 0, WAIT_TIMEOUT = 258, WAIT_FAILED = 0xFFFFFFFFu;
constexpr DWORD QS_ALLINPUT = 0x04FF;
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);

// Timers: each elapsed timer gives one WM_TIMER (wParam the timer id) when no other message is
// waiting; missed periods do not pile up. Time comes from the platform clock (injectable).
// A window's timer id is replaced by a new SetTimer of the same id. Intervals below 10 ms are
// raised to 10 ms. SetTimer returns the id, 0 for an unknown window.
uintptr_t SetTimer(HWND window, uintptr_t id, UINT elapseMs, TIMERPROC procedure);
BOOL KillTimer(HWND window, uintptr_t id);

// The state of a virtual key as of the last key message taken from the queue: negative while
// the key is down.
int16_t GetKeyState(int virtualKey);
// Map type 0: the PC scan code of a virtual key; map type 1: the virtual key of a scan code.
// 0 when there is none.
UINT MapVirtualKeyA(UINT code, UINT mapType);
// Two presses of one button within this time (and 2 pixels) on a window of a CS_DBLCLKS class
// make the second a double click.
UINT GetDoubleClickTime();

namespace platform {
// Drops every queued message, timer, paint request and key state and resets the empty-turn
// count (tests).
void ResetMessageQueue();
// Forgets whatever is queued for a window (a destroyed window gets nothing more).
void DropWindowMessages(HWND window);
// Marks a window as needing WM_PAINT (or not); the paint comes when its queue is empty.
void RequestPaint(HWND window, bool needed);
// The PC keyboard scan code of an SDL scan code (0 when the key has none); extended keys set
// *extended.
int PcScanCode(int sdlScancode, bool* extended);
}  // namespace platform
