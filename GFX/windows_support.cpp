/*
 * Manages the full-screen window and what happens when the application loses and regains the
 * screen. The load functions find the back ends, and a window is then made full screen so that its
 * messages pass through GFX_fullScreenWndProc. That procedure posts WM_USER to the window, which
 * leads to GFX_deactivate and GFX_reactivate, while WinRerado reports its switches through a
 * handler of its own. These paths share the suspend callback and the flags g_suspended and
 * g_inactive. GFX_restoreDesktop gives the screen back and clears the flags and the full-screen
 * window.
 */
#include "GFX/windows_support.h"

#include <cstdio>
#include <string>

#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/driver.h"
#include "GFX/events.h"
#include "GFX/gdi_entries.h"
#include "GFX/init.h"
#include "GFX/opengl.h"
#include "GFX/pages.h"
#include "GFX/palette.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/display.h"
#include "platform/win32/files.h"
#include "platform/win32/message_box.h"
#include "platform/win32/message.h"
#include "platform/win32/module.h"
#include "platform/win32/systime.h"

int GFX_fullScreen = 0;
int GFX_isWinNT = 0, GFX_isWin3x = 0, GFX_isWin95 = 0;
// Tells who holds the screen, and so how GFX_restoreDesktop has to give it back.
int GFX_fullScreenBackEnd = GFX_backEndReradoDraw;
GFX_gdiEntryTable GFX_gdi = {};

namespace {

// This platform answers GetVersion as Windows 4.0 (not NT): the top bit set, major version 4.
constexpr uint32_t kVersion = 0x80000004u;

HINSTANCE g_instance = nullptr;
// Enabled, shown and activated again when the desktop is restored.
HWND g_parentWindow = nullptr;
HWND g_registeredWindow = nullptr;
HWND g_fullScreenWindow = nullptr;
bool g_libraryWindow = false;  // the library created the full-screen window
// Receives the messages in PassOn when no window procedure was replaced.
WNDPROC g_eventProc = nullptr;
WNDPROC g_replacedProc = nullptr;   // by the full-screen procedure
WNDPROC g_subclassedProc = nullptr;  // by the key filter
// Placement and styles from before the window went full screen, put back by GFX_restoreUserWindow.
RECT g_savedRect;
intptr_t g_savedStyle = 0, g_savedExStyle = 0;
GFX_DC* g_suspendedCurrent = nullptr;  // the current DC while WinRerado has the screen away
// g_suspended keeps GFX_deactivate waiting, and g_inactive lets GFX_reactivate run only after a
// loss. The other two stop re-entry, which can happen because GFX_reactivate dispatches messages
// while it works.
bool g_suspended = false, g_inactive = false, g_reactivating = false, g_surfaceLosing = false;
bool g_gdiLoaded = false;
GFX_suspendProc g_suspend = nullptr;
int g_scale[4] = {0, 0, 0, 0};  // mode width, height, desktop width, height; 0: no scale
// The last position reported, in mode coordinates. The start value -1 lets a first move to 0, 0
// count as a change.
int g_lastMouseX = -1, g_lastMouseY = -1;

GFX_DC* Display() { return GFX_getDisplayDC(); }

bool DisplayAt8Bits() {
  GFX_DC* d = Display();
  return d && GFX_recordOf(d)->bitsPerPixel == 8;
}

// Event 1 announces the loss of the screen and event 2 its return. An answer of 0 refuses where
// the switch can still be stopped, and 2 keeps GFX_deactivate from waiting. Without a callback the
// answer is 1.
int AskSuspend(int event) { return g_suspend ? g_suspend(Display(), event) : 1; }

// A full-screen OpenGL display is told when the application loses and regains the screen.
void BoardFocus(int focus) {
  GFX_DC* d = Display();
  if (d && GFX_recordOf(d)->kind == GFX_dcFullScreenGL && GFX_ogl.fglSetFocus) GFX_ogl.fglSetFocus(focus);
}

bool AltDown(LPARAM lParam) { return (uint32_t(lParam) & KF_ALTDOWN_BIT) != 0; }

// Alt+Tab, Alt+Esc or Ctrl+Esc.
bool IsTaskSwitch(WPARAM key, LPARAM lParam) {
  if (AltDown(lParam)) return key == VK_TAB || key == VK_ESCAPE;
  // The message carries a flag for Alt but none for Ctrl, so Ctrl is read from the key state,
  // which is negative while the key is down.
  return key == VK_ESCAPE && GetKeyState(int(VK_CONTROL)) < 0;
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP;
}

// The replaced procedure comes first, because a window that was subclassed still needs its own
// handling; then the application's procedure, then the system default.
LRESULT PassOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_replacedProc) return CallWindowProcA(g_replacedProc, window, message, wParam, lParam);
  if (g_eventProc) return g_eventProc(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Remakes the display DC's state after the screen came back: pages, current DC, palette.
void ReestablishDisplay() {
  GFX_DC* display = Display();
  if (!display) return;
  const int active = int(GFX_getActivePage(display)), visual = int(GFX_getVisualPage(display));
  // Detaching the current DC first makes the next call a real change even if the display was
  // current already. The caller's DC is put back afterwards.
  GFX_DC* previous = GFX_makeCurrentDC(nullptr);
  GFX_makeCurrentDC(display);
  GFX_makeCurrentDC(previous);
  GFX_realizePalette(display, 256, 0, -1);
  GFX_setActivePage(display, active);
  GFX_setVisualPage(display, visual, 0);
}

uint32_t g_autoRunStore = 0;  // stands for the policy value
// True while the saved value is waiting to be put back.
bool g_autoRunSaved = false;
uint32_t g_autoRunSavedValue = 0;

}  // namespace

// ---- version and back-end libraries ----

void GFX_detectWindowsVersion() {
  // With kVersion the top bit is set, so it is not NT, and the low byte 4 is not below 4, so
  // GFX_isWin95 becomes 1.
  GFX_isWinNT = GFX_isWin3x = GFX_isWin95 = 0;
  if (!(kVersion & 0x80000000u))
    GFX_isWinNT = 1;
  else if ((kVersion & 0xFF) < 4)
    GFX_isWin3x = 1;
  else
    GFX_isWin95 = 1;
}

void GFX_initFullScreenSupport() {
  // Needed before GFX_loadReradoDraw, which registers the window class with this instance.
  if (!g_instance) g_instance = GetModuleHandleA(nullptr);
  GFX_loadReradoDraw();
  GFX_loadWinRerado();
  GFX_loadGDIEntries();
  if (GFX_winReradoAvailable) {
    // The handler is registered before the services start, so that it is in place for their first
    // switch.
    WD_setSuspendAppCallback(GFX_winReradoSuspendHandler);
    GFX_startWinReradoServices();
  }
}

// A missing entry ends in GFX_fatalError, which is why callers cast the result without testing it.
FARPROC GFX_bindEntry(HMODULE module, const char* name) {
  FARPROC entry = GetProcAddress(module, name);
  if (!entry) {
    char text[160];
    std::snprintf(text, sizeof text, "GetProcAddress(\"%s\") failed!", name ? name : "");
    GFX_fatalError(text);
  }
  return entry;
}

HMODULE GFX_loadSystemLibrary(const char* name) {
  if (!name) return nullptr;
  // The system directory of this platform is the current directory.
  const std::string path = std::string(".\\") + name;
  // The search only tests whether the file exists, so an absent library gives null without a load
  // being tried. LoadLibraryA then gets the bare name, not this path.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return nullptr;
  FindClose(search);
  return LoadLibraryA(name);
}

namespace {

// Raises the display video memory to the footprint of a listed mode, rounded up to the sizes
// boards come in.
HRESULT GFX_ddrawModeCallback(DDSURFACEDESC* desc, void*) {
  if (desc->ddsCaps.dwCaps & DDSCAPS_MODEX) return DDENUMRET_OK;
  const uint32_t bytesPerPixel = (desc->ddpfPixelFormat.dwRGBBitCount + 7) / 8;
  // Worked out in 64 bits, with an unknown pixel size counted as one byte. A mode of 800 by 600 at
  // 16 bits needs 960000 bytes and becomes 1 MB; 640 by 480 at 8 bits needs 307200 and stays as it
  // is, being under 512 KB.
  uint64_t size = uint64_t(desc->dwWidth) * desc->dwHeight * (bytesPerPixel ? bytesPerPixel : 1);
  if (size > (4u << 20)) size = 8u << 20;
  else if (size > (2u << 20)) size = 4u << 20;
  else if (size > (1u << 20)) size = 2u << 20;
  else if (size > (512u << 10)) size = 1u << 20;
  // Only raises the total, so the order in which the modes are listed does not matter.
  if (size > GFX_ddCaps.dwVidMemTotal && size <= UINT32_MAX) GFX_ddCaps.dwVidMemTotal = DWORD(size);
  return DDENUMRET_OK;
}

bool g_classRegistered = false;

}  // namespace

IReradoDraw* GFX_ddObject = nullptr;
DDCAPS GFX_ddCaps;
uint32_t GFX_ddVideoMemory = 0;

// The draw library is part of this program: it is found whenever the desktop has 8 bits or more.
int GFX_loadReradoDraw() {
  if (pcvideo::GetDeviceCaps(nullptr, pcvideo::BITSPIXEL) < 8) return 0;
  GFX_detectWindowsVersion();
  // Registered before the test for an existing object. The flag keeps repeated calls from
  // registering the name twice, which would fail.
  if (!g_classRegistered) {
    WNDCLASSA c;
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = GFX_fullScreenWndProc;
    c.hInstance = g_instance;
    c.hIcon = LoadIconA(g_instance, reinterpret_cast<LPCSTR>(uintptr_t(1)));
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.lpszClassName = "GFXReradoDrawWindow";
    if (!RegisterClassA(&c)) GFX_fatalError("Unable to register Window Class!");
    g_classRegistered = true;
  }
  if (GFX_ddObject) return 1;
  IReradoDraw* object = nullptr;
  if (ReradoDrawCreate(nullptr, &object, nullptr) != DD_OK || !object) return 0;
  GFX_ddCaps = DDCAPS();
  // The capabilities must be read before the modes are listed, because the callback raises
  // dwVidMemTotal in the same structure and a later read would overwrite the result.
  object->GetCaps(&GFX_ddCaps, nullptr);
  GFX_ddObject = object;
  object->EnumDisplayModes(0, nullptr, nullptr, GFX_ddrawModeCallback);
  // 8192 bytes are held back: 2097152 becomes 2088960. A total of 8192 or less becomes 0 instead
  // of wrapping round as an unsigned number.
  GFX_ddCaps.dwVidMemTotal = GFX_ddCaps.dwVidMemTotal > 8192 ? GFX_ddCaps.dwVidMemTotal - 8192 : 0;
  GFX_ddVideoMemory = GFX_ddCaps.dwVidMemTotal;
  return 1;
}

int GFX_loadGDIEntries() {
  if (g_gdiLoaded) return 1;
  HMODULE gdi = GetModuleHandleA("gdi32.dll");
  HMODULE user = GetModuleHandleA("user32.dll");
  if (!gdi || !user) return 0;
  GFX_gdi.CreateDIBSection = reinterpret_cast<decltype(GFX_gdi.CreateDIBSection)>(GFX_bindEntry(gdi, "CreateDIBSection"));
  GFX_gdi.SetDIBColorTable = reinterpret_cast<decltype(GFX_gdi.SetDIBColorTable)>(GFX_bindEntry(gdi, "SetDIBColorTable"));
  GFX_gdi.ChangeDisplaySettingsA =
      reinterpret_cast<decltype(GFX_gdi.ChangeDisplaySettingsA)>(GFX_bindEntry(user, "ChangeDisplaySettingsA"));
  GFX_gdi.EnumDisplaySettingsA =
      reinterpret_cast<decltype(GFX_gdi.EnumDisplaySettingsA)>(GFX_bindEntry(user, "EnumDisplaySettingsA"));
  // Set only after all four entries are bound. If a module was not found, the next call tries
  // again.
  g_gdiLoaded = true;
  return 1;
}

// Always reports failure, so callers have to use another back end.
int GFX_loadWinG() { return 0; }

// ---- entering and leaving full screen ----

// The hardware drivers' mode sets take the screen through WinRerado (nothing without it).
void GFX_startFullScreen(int width, int height) {
  if (g_suspended || !GFX_loadWinRerado()) return;
  // WinRerado is given the window, the event procedure and the instance before it is asked to
  // start.
  WD_registerFullScreenWindow(g_registeredWindow);
  WD_registerEventProc(g_eventProc);
  WD_setAppInstance(g_instance);
  // A screen held by another back end is given back first. That also clears g_fullScreenWindow, so
  // the code below starts WinRerado anew instead of only changing the resolution.
  if (GFX_fullScreenBackEnd != GFX_backEndWinRerado) GFX_restoreDesktop();
  if (!g_fullScreenWindow) {
    g_fullScreenWindow = WD_startFullScreen(g_parentWindow, width, height);
    g_libraryWindow = false;
    GFX_fullScreenBackEnd = GFX_backEndWinRerado;
  } else {
    WD_changeResolution(width, height);
  }
  if (g_fullScreenWindow) {
    SetForegroundWindow(g_fullScreenWindow);
    GFX_setEventWindow(g_fullScreenWindow);
  }
  GFX_setFullScreenMouseScale(width, height, pcvideo::GetDeviceCaps(nullptr, pcvideo::HORZRES),
                              pcvideo::GetDeviceCaps(nullptr, pcvideo::VERTRES));
  GFX_fullScreen = 1;
}

// Ends only the full-screen state and WinRerado's event calls. The window and the display mode
// stay until GFX_restoreDesktop.
void GFX_endFullScreen() {
  if (g_suspended) return;
  if (GFX_winReradoAvailable) WD_registerEventProc(nullptr);
  GFX_fullScreen = 0;
}

void GFX_restoreDesktop() {
  if (g_fullScreenWindow && GFX_fullScreenBackEnd == GFX_backEndWinRerado) {
    // WinRerado owns the screen and its window: it gives both back.
    WD_restoreGDI();
    WD_registerFullScreenWindow(nullptr);
    GFX_fullScreenBackEnd = GFX_backEndReradoDraw;
  } else if (g_fullScreenWindow) {
    // A null mode tells the system to go back to the desktop's own settings.
    if (GFX_fullScreenBackEnd == GFX_backEndDisplaySettings && GFX_gdi.ChangeDisplaySettingsA)
      GFX_gdi.ChangeDisplaySettingsA(nullptr, CDS_FULLSCREEN);
    if (GFX_fullScreenBackEnd == GFX_backEndReradoDraw && GFX_dd.active) {
      // The key filter comes off before GFX_restoreUserWindow runs below; in the other order its
      // saved procedure would overwrite the one put back there.
      GFX_unsubclassWindow(g_fullScreenWindow);
      GFX_ddObject->SetCooperativeLevel(g_fullScreenWindow, DDSCL_NORMAL);
      GFX_ddObject->RestoreDisplayMode();
      GFX_dd.active = false;
      GFX_dd.window = nullptr;  // put back or destroyed below
      GFX_dd.libraryWindow = false;
    }
    pcvideo::ClearClientSize(g_fullScreenWindow);
    // Only a window the library made is destroyed. The application's own gets its procedure,
    // styles and place back.
    if (g_libraryWindow)
      DestroyWindow(g_fullScreenWindow);
    else
      GFX_restoreUserWindow(g_fullScreenWindow);
    if (g_parentWindow) {
      // Enabled before it is activated, since a disabled window takes no input.
      EnableWindow(g_parentWindow, TRUE);
      ShowWindow(g_parentWindow, SW_SHOW);
      SetActiveWindow(g_parentWindow);
      SetForegroundWindow(g_parentWindow);
    }
    ShowCursor(TRUE);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
  }
  GFX_enableAutoRun();
  g_fullScreenWindow = nullptr;
  g_libraryWindow = false;
  GFX_fullScreen = 0;
  // Clearing g_suspended also ends a wait still running in GFX_deactivate.
  g_suspended = g_inactive = false;
  GFX_clearFullScreenMouseScale();
}

void GFX_makeFullScreenWindow(HWND window, int width, int height) {
  // Saved only when the window is not full screen yet. On a later call, for another size, the
  // current style is already the popup one, and saving it would lose the user's.
  if (g_replacedProc == nullptr || window != g_fullScreenWindow) {
    GetWindowRect(window, &g_savedRect);
    g_savedStyle = SetWindowLongPtrA(window, GWL_STYLE, intptr_t(WS_POPUP | WS_SYSMENU));
    g_savedExStyle = SetWindowLongPtrA(window, GWL_EXSTYLE, intptr_t(WS_EX_APPWINDOW));
  }
  ShowWindow(window, SW_SHOW);
  SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOZORDER);
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Must not be done twice: with GFX_fullScreenWndProc stored as the replaced procedure, PassOn
  // would call it again without end.
  if (GetWindowLongPtrA(window, GWLP_WNDPROC) != reinterpret_cast<intptr_t>(&GFX_fullScreenWndProc))
    g_replacedProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&GFX_fullScreenWndProc)));
}

void GFX_restoreUserWindow(HWND window) {
  if (g_replacedProc) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(g_replacedProc));
  g_replacedProc = nullptr;
  SetWindowLongPtrA(window, GWL_EXSTYLE, g_savedExStyle);
  SetWindowLongPtrA(window, GWL_STYLE, g_savedStyle);
  SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(window, SW_SHOW);
  // The saved rectangle holds edges but MoveWindow wants a size: left 100 and right 740 give a
  // width of 640.
  MoveWindow(window, g_savedRect.left, g_savedRect.top, g_savedRect.right - g_savedRect.left,
             g_savedRect.bottom - g_savedRect.top, TRUE);
}

void GFX_subclassWindow(HWND window) {
  WNDPROC old = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(&GFX_keyFilterWndProc)));
  // Only the first predecessor is kept. After a second call the old procedure is the filter
  // itself, and storing it would make the filter call itself.
  if (!g_subclassedProc) g_subclassedProc = old;
}

void GFX_unsubclassWindow(HWND window) {
  if (g_subclassedProc) SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(g_subclassedProc));
  g_subclassedProc = nullptr;
}

HWND GFX_getFullScreenWindow() { return g_fullScreenWindow; }

// createdByLibrary decides whether GFX_restoreDesktop destroys the window, and backEnd how it
// releases the screen.
void GFX_setFullScreenWindow(HWND window, int createdByLibrary, int backEnd) {
  g_fullScreenWindow = window;
  g_libraryWindow = createdByLibrary != 0;
  GFX_fullScreenBackEnd = backEnd;
}

// ---- window procedures ----

LRESULT GFX_fullScreenWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool active = GetActiveWindow() == window;
  switch (message) {
    case WM_SIZE:
      // Suspending and resuming are posted rather than done here, because GFX_deactivate can stay
      // in a message loop for long and would hold up the message being handled.
      if (g_suspended && active && wParam != SIZE_MINIMIZED) PostMessageA(window, WM_USER, 1, 0);
      if (!g_suspended && GFX_fullScreen && !active && wParam == SIZE_MINIMIZED) PostMessageA(window, WM_USER, 0, 0);
      break;
    case WM_ACTIVATE:
      // Coming back may be told by the activation alone (the restore came first): resume then.
      if (g_suspended && (wParam & 0xFFFF) != WA_INACTIVE && !IsIconic(window)) PostMessageA(window, WM_USER, 1, 0);
      break;
    case WM_USER:
      // wParam 0 means the screen was lost, 1 that it is back. The message ends here and does not
      // reach the application's procedure.
      if (wParam == 0) GFX_deactivate();
      if (wParam == 1) GFX_reactivate();
      return 0;
    case WM_MOUSEMOVE: {
      int modeW, modeH, deskW, deskH;
      // The coordinates are signed 16-bit values: 0xFFFF is -1, a point left of or above the
      // window, not 65535.
      int x = int(int16_t(lParam & 0xFFFF)), y = int(int16_t((lParam >> 16) & 0xFFFF));
      if (GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH)) {
        // Desktop to mode coordinates: with a 640-wide mode on a 1280-wide desktop, 300 becomes
        // 150.
        x = int(int64_t(x) * modeW / deskW);
        y = int(int64_t(y) * modeH / deskH);
      }
      // A repeated position is not reported to GFX_mouseMoveTo again, though the message itself is
      // still passed on.
      if (x != g_lastMouseX || y != g_lastMouseY) {
        g_lastMouseX = x;
        g_lastMouseY = y;
        GFX_mouseMoveTo(x, y);
      }
      break;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before
      // comparing. Swallowing both commands keeps the screen saver and monitor power-down off the
      // full-screen display.
      if ((wParam & 0xFFF0) == SC_SCREENSAVE || (wParam & 0xFFF0) == SC_MONITORPOWER) return 0;
      break;
    case WM_SYSCHAR:
      // Dropped because the default procedure beeps at an Alt+letter that matches no menu.
      return 0;
    default:
      break;
  }
  if (IsKeyMessage(message)) {
    const bool repeat = (uint32_t(lParam) & KF_REPEAT_BIT) != 0;
    if (repeat && message == WM_SYSKEYDOWN) return 0;
    const bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    // The repeat bit tells that the key was down before, which also holds for every release, so it
    // marks a repeat only together with a key-down.
    if (!(repeat && down)) {
      if (GFX_fullScreenBackEnd == GFX_backEndDisplaySettings && IsTaskSwitch(wParam, lParam)) {
        // An answer of 0 swallows the key, and the window stays up. Otherwise the minimizing below
        // brings a WM_SIZE, which posts the suspend.
        if (!GFX_isWinNT && AskSuspend(1) == 0) return 0;
        ShowWindow(g_fullScreenWindow ? g_fullScreenWindow : window, SW_MINIMIZE);
      }
      // Apart from Alt+Enter, system keys stop here; in the default procedure Alt or F10 would
      // start the window menu.
      if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && !(AltDown(lParam) && wParam == VK_RETURN))
        return 0;
    }
  }
  return PassOn(window, message, wParam, lParam);
}

LRESULT GFX_keyFilterWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The callback is asked when the key is released, and an answer of 0 drops that message.
  if ((message == WM_KEYUP || message == WM_SYSKEYUP) && IsTaskSwitch(wParam, lParam) && AskSuspend(1) == 0)
    return 0;
  return CallWindowProcA(g_subclassedProc, window, message, wParam, lParam);
}

// ---- suspend and resume ----

void GFX_deactivate() {
  if (g_inactive) return;
  // The callback hears of the loss before anything is changed. An answer of 0 does not stop the
  // steps here.
  const int answer = AskSuspend(1);
  BoardFocus(0);
  GFX_mouseLevelDown();
  // On an 8-bit display the system colours go back to the desktop; GFX_reactivate takes them
  // again.
  if (DisplayAt8Bits()) GFX_setSystemPaletteStatic();
  if (GFX_fullScreenBackEnd == GFX_backEndDisplaySettings) GFX_gdiRestoreMode();
  GFX_enableAutoRun();
  // Set before the wait, because the window procedure posts the resume message only while
  // g_suspended is true.
  g_inactive = g_suspended = true;
  if (answer == 2) return;
  // The application stands still here. The resume message arrives through the dispatch, and
  // GFX_reactivate clears g_suspended. After an answer of 2 the application runs on while
  // suspended.
  while (g_suspended) {
    GFX_dispatchPendingMessages();
    // Tested again so that a resume during the dispatch does not cost another 200 ms.
    if (g_suspended) Sleep(200);
  }
}

void GFX_reactivate() {
  // The dispatch below may deliver a second resume message, which must not start this again.
  if (g_reactivating || !g_inactive) return;
  g_reactivating = true;
  // A display that will not come back is given up after a few tries rather than waited for
  // without end.
  int failedRestores = 0;
  for (;;) {
    GFX_dispatchPendingMessages();
    // Waits until the full-screen window is the active one; without such a window it goes on at
    // once.
    if (!g_fullScreenWindow || GetActiveWindow() == g_fullScreenWindow) {
      if (GFX_fullScreenBackEnd == GFX_backEndDisplaySettings) GFX_gdiReapplyMode();
      BoardFocus(1);
      if (!GFX_dd.primary) break;
      if (GFX_dd.primary->Restore() == DD_OK) {
        // The offscreen surface is restored only once the primary one is back.
        if (GFX_dd.offscreen) GFX_dd.offscreen->Restore();
        break;
      }
      // The third failure ends the loop, and the steps below still run, so the flags are cleared
      // and the application is not left waiting.
      if (++failedRestores >= 3) break;
      continue;
    }
    Sleep(200);
  }
  // The system colours are taken before ReestablishDisplay, which realizes the DC's palette.
  if (DisplayAt8Bits()) GFX_setSystemPaletteNoStatic();
  ReestablishDisplay();
  // Told only after pages, current DC and palette are set up, so that the callback can draw.
  AskSuspend(2);
  GFX_mouseLevelRestore();
  GFX_disableAutoRun();
  // Cleared last, which lets the wait in GFX_deactivate end with the display complete.
  g_suspended = g_inactive = false;
  g_reactivating = false;
}

void GFX_surfaceLost() {
  // A surface can be lost again while it is being restored; the nested call returns at once.
  if (g_surfaceLosing) return;
  g_surfaceLosing = true;
  AskSuspend(1);
  BoardFocus(0);
  GFX_mouseLevelDown();
  if (DisplayAt8Bits()) GFX_setSystemPaletteStatic();
  GFX_enableAutoRun();
  // GFX_reactivate returns without doing anything unless this is set. g_suspended is left alone,
  // as nothing waits on it here.
  g_inactive = true;
  GFX_reactivate();
  g_surfaceLosing = false;
}

void GFX_dispatchPendingMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

// WinRerado asks before it switches away (event 1) and tells when it is back (event 2).
int GFX_winReradoSuspendHandler(int event) {
  GFX_DC* display = Display();
  GFX_displayState* state = display ? static_cast<GFX_displayState*>(GFX_recordOf(display)->v) : nullptr;
  if (event == 1) {
    const int answer = AskSuspend(1);
    // A refusal returns before anything has been changed.
    if (answer == 0) return 0;
    g_suspended = true;
    GFX_mouseSuspend();
    // Remembered so that event 2 can make the same DC current again.
    g_suspendedCurrent = GFX_makeCurrentDC(nullptr);
    if (state && state->restoreTextMode) state->restoreTextMode(display);
    GFX_enableAutoRun();
    return answer;
  }
  if (event == 2) {
    // Read before the graphics mode is restored, and set again after it.
    const int active = display ? int(GFX_getActivePage(display)) : 0;
    const int visual = display ? int(GFX_getVisualPage(display)) : 0;
    if (state && state->restoreGraphicsMode) state->restoreGraphicsMode(display);
    if (display) {
      GFX_makeCurrentDC(display);
      // If no DC was current at the switch, the display stays current.
      GFX_makeCurrentDC(g_suspendedCurrent ? g_suspendedCurrent : display);
      GFX_realizePalette(display, 256, 0, -1);
      GFX_setActivePage(display, active);
      GFX_setVisualPage(display, visual, 0);
    }
    g_suspendedCurrent = nullptr;
    // Cleared before the callback is told, so GFX_isSuspended already gives 0 inside it.
    g_suspended = false;
    const int answer = AskSuspend(2);
    GFX_mouseResume();
    GFX_disableAutoRun();
    return answer;
  }
  return 1;
}

int GFX_isSuspended() { return g_suspended ? 1 : 0; }

// ---- the auto-run value ----

uint32_t GFX_readAutoRunValue() { return g_autoRunStore; }
void GFX_writeAutoRunValue(uint32_t value) { g_autoRunStore = value; }

void GFX_disableAutoRun() {
  // Saves only once: a second call in a row would otherwise save the value with the bit already
  // set and lose the user's.
  if (!g_autoRunSaved) {
    g_autoRunSavedValue = GFX_readAutoRunValue();
    g_autoRunSaved = true;
  }
  // A saved 0x91 is written as 0xB1; a value that has the bit already stays as it is.
  GFX_writeAutoRunValue(g_autoRunSavedValue | 0x20);
}

// Puts back the value the user had, instead of clearing the bit whatever it was.
void GFX_enableAutoRun() {
  // Without a saved value nothing is written, so paths that never called GFX_disableAutoRun may
  // call this too.
  if (!g_autoRunSaved) return;
  GFX_writeAutoRunValue(g_autoRunSavedValue);
  g_autoRunSaved = false;
}

// ---- the mouse ----

void GFX_clearFullScreenMouseScale() { g_scale[0] = g_scale[1] = g_scale[2] = g_scale[3] = 0; }

void GFX_setFullScreenMouseScale(int modeWidth, int modeHeight, int desktopWidth, int desktopHeight) {
  // A size that is not positive removes the scale. A nonzero first entry therefore means that all
  // four are positive and can be divided by.
  if (modeWidth <= 0 || modeHeight <= 0 || desktopWidth <= 0 || desktopHeight <= 0) return GFX_clearFullScreenMouseScale();
  g_scale[0] = modeWidth;
  g_scale[1] = modeHeight;
  g_scale[2] = desktopWidth;
  g_scale[3] = desktopHeight;
}

int GFX_fullScreenMouseScale(int* modeWidth, int* modeHeight, int* desktopWidth, int* desktopHeight) {
  // The outputs stay untouched without a scale. GFX_warpMouse relies on this and presets them to
  // 1.
  if (!g_scale[0]) return 0;
  *modeWidth = g_scale[0];
  *modeHeight = g_scale[1];
  *desktopWidth = g_scale[2];
  *desktopHeight = g_scale[3];
  return 1;
}

void GFX_warpMouse(int x, int y) {
  int modeW = 1, modeH = 1, deskW = 1, deskH = 1;
  GFX_fullScreenMouseScale(&modeW, &modeH, &deskW, &deskH);
  const int screenX = int(int64_t(x) * deskW / modeW), screenY = int(int64_t(y) * deskH / modeH);
  // Converted back from the rounded screen position, because that is what the WM_MOUSEMOVE caused
  // by SetCursorPos will give. With a 640-wide mode on a 1024-wide desktop, x = 1 becomes screen 1
  // and then 0. Storing 0 before the cursor is moved keeps that message from counting as a new
  // move.
  g_lastMouseX = int(int64_t(screenX) * modeW / deskW);
  g_lastMouseY = int(int64_t(screenY) * modeH / deskH);
  GFX_mouseMoveTo(g_lastMouseX, g_lastMouseY);
  SetCursorPos(screenX, screenY);
}

// ---- setters and getters ----

void GFX_setSuspendAppCallback(GFX_suspendProc callback) { g_suspend = callback; }
GFX_suspendProc GFX_suspendCallback() { return g_suspend; }
void GFX_clearSuspendCallback() { g_suspend = nullptr; }
void GFX_setParentWindow(HWND window) { g_parentWindow = window; }
HWND GFX_getParentWindow() { return g_parentWindow; }
void GFX_setAppInstance(HINSTANCE instance) { g_instance = instance; }
void GFX_registerEventProc(WNDPROC procedure) { g_eventProc = procedure; }

void GFX_registerFullScreenWindow(HWND window) {
  g_registeredWindow = window;
  GFX_setEventWindow(window);
}

void GFX_setMainWindow(void* window) { GFX_registerFullScreenWindow(static_cast<HWND>(window)); }
void* GFX_mainWindow() { return g_registeredWindow; }

// The framework destroys its own window after the library's shutdown.
void GFX_destroyMainWindow() {}

// ---- the system palette ----

void GFX_resetSystemPalette() { GFX_gdiGetStaticColors(); }
void GFX_setSystemPaletteStatic() { pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_STATIC); }
void GFX_setSystemPaletteNoStatic() { pcvideo::SetSystemPaletteUse(nullptr, pcvideo::SYSPAL_NOSTATIC); }
int GFX_systemPaletteIsStatic() {
  return pcvideo::GetSystemPaletteUse(nullptr) == pcvideo::SYSPAL_STATIC ? 1 : 0;
}

// ---- device contexts and ReradoDraw objects ----

void* GFX_getWinDC(GFX_DC* dc) {
  // The up-to-date record: a device context made on demand is kept in it, and so survives the
  // current copy being written back.
  GFX_DC* d = GFX_recordOf(dc);
  return d ? d->r.dev.getWinDC(d) : nullptr;
}

int GFX_isReradoDrawDC(GFX_DC* dc, int kind) {
  GFX_DC* d = GFX_recordOf(dc);
  if (!d || int(d->kind) != kind) return 0;
  const char* name = GFX_modeDriverName(int(d->modeId));
  // The first four letters of the mode's driver name decide; a shorter name does not match.
  return std::string(name).compare(0, 4, "DDRA") == 0 ? 1 : 0;
}

// This getter and the four below give null for a DC that GFX_isReradoDrawDC does not accept with
// kind 0.
void* GFX_getReradoDrawObject(GFX_DC* dc) { return GFX_isReradoDrawDC(dc, 0) ? GFX_ddObject : nullptr; }
void* GFX_getPrimarySurface(GFX_DC* dc) { return GFX_isReradoDrawDC(dc, 0) ? GFX_dd.primary : nullptr; }
void* GFX_getActivePageSurface(GFX_DC* dc) { return GFX_isReradoDrawDC(dc, 0) ? GFX_dd.currentPage : nullptr; }
void* GFX_getOffscreenSurface(GFX_DC* dc) { return GFX_isReradoDrawDC(dc, 0) ? GFX_dd.offscreen : nullptr; }
void* GFX_getReradoDrawPalette(GFX_DC* dc) { return GFX_isReradoDrawDC(dc, 0) ? GFX_dd.palette : nullptr; }

// At library shutdown: the surfaces, the display object and the window class go; the mode list
// stays valid for a later start, which makes a new object.
void GFX_releaseReradoDraw() {
  // Surfaces go first and the mode is restored while the display object still exists. Clearing the
  // pointer afterwards makes GFX_loadReradoDraw create a new object next time.
  DDRAW_releaseSurfaces(nullptr);
  if (GFX_dd.active) GFX_ddRestoreMode();
  if (GFX_ddObject) GFX_ddObject->Release();
  GFX_ddObject = nullptr;
  // The window class goes too: a later start registers it again.
  if (g_classRegistered) UnregisterClassA("GFXReradoDrawWindow", g_instance);
  g_classRegistered = false;
}

// ---- small services ----

uint32_t GFX_delay(uint32_t milliseconds) {
  // The unsigned difference survives the timer's wrap: from 0xFFFFFFF0 to 0x10 it is 32. The
  // result is the time really waited, which can be more than was asked for.
  const DWORD start = timeGetTime();
  DWORD waited = 0;
  while ((waited = timeGetTime() - start) < milliseconds) Sleep(0);
  return waited;
}

// Matches the milliseconds that timeGetTime counts in GFX_delay.
int GFX_timerTicksPerSecond() { return 1000; }

void GFX_beep() { MessageBeep(0xFFFFFFFFu); }
