/*
 * Creates the framework window and its DCs, shows finished frames, and runs the main loop.
 * GM_setMode remembers the request and calls SetUpWindowed or SetUpFullScreen; each goes through
 * CreateFrameworkWindow, which destroys the old DCs, before making a display DC and, where needed,
 * a memory back buffer. The game draws into gm.dc, and the copy functions bring the back buffer to
 * the display and end in GM_swapBuffers. GM_windowProc turns Alt+Enter, maximising and desktop
 * changes into a posted command that leads to Toggle and so back to GM_setMode. GM_mainLoop ends
 * in Shutdown, which resets the state for another run.
 */
#include <algorithm>

#include "GFX/blit.h"
#include "GFX/gdi_entries.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/pages.h"
#include "GFX/ogl_context.h"
#include "GFX/opengl.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "GFX/windows_support.h"
#include "platform/win32/message.h"
#include "platform/win32/message_box.h"
#include "platform/win32/systime.h"

namespace {

constexpr char kClassName[] = "DazeVezuvworkWindow";
bool g_classRegistered = false;

GM_state& S() { return GM_st(); }

// Ends drawing through OpenGL on the framework's DC.
void EndOpenGL() {
  // The context belongs to gm.dc, so this has to run while that DC still exists; DestroyDCs calls
  // it first for that reason.
  if (!S().openGL) return;
  GFX_oglMakeCurrent(nullptr);
  GFX_oglDeleteContext(gm.dc);
  S().openGL = false;
}

// OpenGL's frame into the back buffer before it is copied: the system's OpenGL reads it back
// there at the swap of the single-buffered memory DC.
void FinishOpenGL() {
  if (S().openGL && gm.backDC && gm.dc == gm.backDC) GFX_oglSwapBuffers(gm.backDC, 0);
}

void DestroyDCs() {
  EndOpenGL();
  GFX_makeCurrentDC(nullptr);
  if (gm.displayDC) GFX_destroyDC(gm.displayDC);
  if (gm.backDC) GFX_destroyDC(gm.backDC);
  // gm.dc is only another pointer to one of the two DCs, so it is cleared but not destroyed by
  // itself.
  gm.displayDC = gm.backDC = gm.dc = nullptr;
}

void RegisterClassOnce() {
  // The flag lies outside GM_state and outlasts Shutdown, because the class stays registered and
  // registering the name twice would fail.
  if (g_classRegistered) return;
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = GM_windowProc;
  wc.hInstance = S().instance;
  wc.hIcon = LoadIconA(S().instance, reinterpret_cast<LPCSTR>(uintptr_t(1)));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kClassName;
  if (!RegisterClassA(&wc)) GFX_fatalError("Unable to register Window Class!");
  g_classRegistered = true;
}

// Makes the framework window (or takes over the application's) before each mode set-up.
int CreateFrameworkWindow(bool windowed) {
  GM_state& s = S();
  DestroyDCs();
  RegisterClassOnce();
  // The window is made once and kept through later mode switches; only the DCs are made anew each
  // time. Shutdown's reset clears the flag.
  if (!s.windowCreated) {
    GM_buildModeList();
    int mode = s.suggestedMode;
    // A window needs no display driver: with none detected it still opens.
    if (!GFX_init(&gm.driverId, &mode, s.gfxPath.c_str()) && !(windowed && GFX_resultCode == grNotDetected))
      return 0;
    if (s.appWindow) {
      s.window = s.appWindow;
      // The application's own procedure is kept so that DefaultHandling can pass messages on to it
      // and Shutdown can put it back.
      s.replacedProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(s.window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(GM_windowProc)));
    } else {
      DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
      // The maximise box acts as the full-screen toggle, which needs the modeSwitch callback.
      if (GM_cb().modeSwitch) style |= WS_MAXIMIZEBOX;
      // The size is provisional and the window starts hidden; SetUpWindowed sizes, places and
      // shows it.
      s.window = CreateWindowExA(0, kClassName, s.appName.c_str(), style, 0, 0, 320, 200, nullptr, nullptr,
                                 s.instance, nullptr);
      if (!s.window) return 0;
    }
    RECT outer, client;
    GetWindowRect(s.window, &outer);
    GetClientRect(s.window, &client);
    // What the border and caption add to the client area: an outer 320x200 with a client of
    // 314x171 gives 6 and 29. SetUpWindowed adds these to get the outer size.
    s.frameWidth = (outer.right - outer.left) - (client.right - client.left);
    s.frameHeight = (outer.bottom - outer.top) - (client.bottom - client.top);
    s.windowCreated = true;
  }
  GFX_setMainWindow(s.window);
  return 1;
}

// Shows page 0 while drawing goes to page 1. GFX_clearDevice is given no DC, so callers make the
// display DC current first.
void StartPageFlipping() {
  S().drawPage = 1;
  S().shownPage = 0;
  GFX_setVisualPage(gm.displayDC, 0, 0);
  GFX_setActivePage(gm.displayDC, 1);
  GFX_clearDevice();
}

// The back buffer's depth: the display's, lowered to what the filter bits allow.
int BackDepth(const GFX_DC* display, GFX_pixelFormat* format) {
  const uint32_t filter = uint32_t(S().options.word[10]);
  int bits = int(display->bitsPerPixel);
  *format = display->pixelFormat;
  // Each step may lead into the next: a 32-bit display with only GM_allow16 goes 32, 24, 15 and
  // stops there, while with only GM_allow8 it ends at 8. The format is replaced along with the
  // depth, except at 8, where the caller passes none.
  if (bits == 32 && !(filter & GM_allow32)) {
    bits = 24;
    *format = PACK_pixelFormats[2];
  }
  if (bits == 24 && !(filter & GM_allow24)) {
    bits = 15;
    *format = PACK_pixelFormats[0];
  }
  if ((bits == 15 || bits == 16) && !(filter & GM_allow16)) bits = 8;
  if (S().oldWindows && !S().fullScreen) bits = 8;
  return bits;
}

int CreateBackBuffer(bool always) {
  GFX_DC* display = GFX_recordOf(gm.displayDC);
  // Unless a memory buffer is demanded, a display with a second page and linear access serves as
  // its own back buffer, and gm.backDC stays null.
  if (!always && display->maxPage >= 1 && (display->flags & (GFX_flagLinear | GFX_flagVirtualLinear))) {
    gm.dc = gm.displayDC;
    GFX_makeCurrentDC(gm.dc);
    StartPageFlipping();
    return 1;
  }
  GFX_pixelFormat format;
  const int bits = BackDepth(display, &format);
  gm.backDC = GFX_createMemoryDC(S().backWidth, S().backHeight, bits, bits == 8 ? nullptr : &format);
  if (!gm.backDC) return 0;
  gm.dc = gm.backDC;
  // Even with a memory buffer a paged display flips, so copies land on the hidden page. The back
  // buffer is made current last because StartPageFlipping needs the display DC current.
  if (display->maxPage >= 1) {
    GFX_makeCurrentDC(gm.displayDC);
    StartPageFlipping();
  }
  GFX_makeCurrentDC(gm.backDC);
  return 1;
}

int SetUpWindowed(int width, int height, int stretch) {
  GM_state& s = S();
  // While this is set, WM_DISPLAYCHANGE does not post another toggle for a change the set-up
  // itself causes.
  s.switching = true;
  s.backWidth = width;
  s.backHeight = height;
  // If either side reaches the desktop's, both are replaced by the desktop less the frame: with a
  // 6x29 frame, 1024x768 on a desktop of that size becomes 1018x739.
  if (width >= s.desktopWidth || height >= s.desktopHeight) {
    s.backWidth = s.desktopWidth - s.frameWidth;
    s.backHeight = s.desktopHeight - s.frameHeight;
  }
  if (stretch < 0 || stretch > 2) return 0;
  int w = s.backWidth, h = s.backHeight;
  if (stretch >= 1) h *= 2;
  if (stretch == 2) w *= 2;
  // A stretch that does not fit is dropped altogether, not reduced: 320x240 doubled to 640x480
  // fits an 800x600 desktop, but on a 640x480 one it is shown at its own size.
  if (!(w < s.desktopWidth && h < s.desktopHeight)) {
    stretch = 0;
    w = s.backWidth;
    h = s.backHeight;
  }
  s.stretch = stretch;
  s.fullScreen = false;
  if (!CreateFrameworkWindow(true)) return 0;
  if (!GFX_changeDisplayMode(GFX_textMode)) return 0;
  const int outerW = w + s.frameWidth, outerH = h + s.frameHeight;
  // Both at -1 means no position is known yet, so the outer window is centred: 646x509 on an
  // 800x600 desktop goes to 77, 45. The result is kept for the next set-up.
  if (s.savedX == -1 && s.savedY == -1) {
    s.savedX = (s.desktopWidth - outerW) / 2;
    s.savedY = (s.desktopHeight - outerH) / 2;
  }
  SetWindowPos(s.window, nullptr, s.savedX, s.savedY, outerW, outerH, SWP_NOZORDER);
  ShowWindow(s.window, SW_SHOW);
  SetFocus(s.window);
  SetActiveWindow(s.window);
  SetForegroundWindow(s.window);
  gm.displayDC = GFX_createWindowedDC(s.window);
  if (!gm.displayDC) return 0;
  gm.modeFlags = GFX_oglProbeHardwareICD() ? GFX_mode3DAccel : 0;
  // maxX and maxY are the last valid coordinates, hence the 1. The size is read from the DC
  // because the client area may differ from what was asked for.
  s.displayWidth = gm.displayDC->maxX + 1;
  s.displayHeight = gm.displayDC->maxY + 1;
  if (gm.displayDC->bitsPerPixel == 8 && s.noStaticPalette) GFX_setSystemPaletteNoStatic();
  if (!CreateBackBuffer(true)) return 0;
  GFX_appActivate(gm.displayDC, 1);
  s.switching = false;
  return 1;
}

// Flag 1 stops the main loop's draw calls and flag 2 lets them run again. Without a callback of
// the game's the answer is 1.
int FrameworkSuspend(GFX_DC* dc, int flag) {
  if (flag == 1) S().appActive = false;
  if (flag == 2) S().appActive = true;
  return GM_cb().suspend ? GM_cb().suspend(dc, flag) : 1;
}

int SetUpFullScreen(int mode, int pages, int stretch, int backBuffer) {
  GM_state& s = S();
  s.switching = true;
  s.fullScreen = true;
  // Remembers where the user left the window, so that switching back from full screen opens it
  // there.
  if (s.window && s.savedX != -1) {
    RECT r;
    if (GetWindowRect(s.window, &r)) {
      s.savedX = r.left;
      s.savedY = r.top;
    }
  }
  if (!CreateFrameworkWindow(false)) return 0;
  if (!GFX_changeDisplayMode(mode)) return 0;
  gm.displayDC = GFX_createPagedDisplayDC(std::min(pages, GFX_availablePages(mode)));
  if (!gm.displayDC) return 0;
  gm.modeFlags = GFX_modeFlags(mode);
  GFX_makeCurrentDC(gm.displayDC);
  s.displayWidth = gm.displayDC->maxX + 1;
  s.displayHeight = gm.displayDC->maxY + 1;
  // The back buffer is worked out from the real mode: 320x400 with stretch 1 gives 320x200, and
  // 640x480 with stretch 2 gives 320x240.
  switch (stretch) {
    case 0: s.backWidth = s.displayWidth; s.backHeight = s.displayHeight; break;
    case 1: s.backWidth = s.displayWidth; s.backHeight = s.displayHeight / 2; break;
    case 2: s.backWidth = s.displayWidth / 2; s.backHeight = s.displayHeight / 2; break;
    default: return 0;
  }
  s.stretch = stretch;
  GFX_setSuspendAppCallback(FrameworkSuspend);
  // Without stretch or a requested back buffer the game draws straight to the display. Stretching
  // always needs a memory buffer, since the game's picture is smaller than the screen.
  if (stretch == 0 && !backBuffer) {
    gm.dc = gm.displayDC;
    if (gm.displayDC->maxPage >= 1) StartPageFlipping();
  } else if (!CreateBackBuffer(stretch != 0)) {
    return 0;
  }
  s.switching = false;
  return 1;
}

// One rectangle of the back buffer onto the display, stretched by the current kind.
void CopyRect(const GFX_box* r) {
  // Region rectangles are in back-buffer coordinates and only the target is scaled:
  // (10,20)-(30,40) goes to (10,40)-(30,80) with stretch 1 and to (20,40)-(60,80) with stretch 2.
  switch (S().stretch) {
    case 1:
      GFX_stretchBlt(gm.displayDC, gm.backDC, r->left, r->top, r->right, r->bottom, r->left, 2 * r->top, r->right,
                     2 * r->bottom);
      break;
    case 2:
      GFX_stretchBlt(gm.displayDC, gm.backDC, r->left, r->top, r->right, r->bottom, 2 * r->left, 2 * r->top,
                     2 * r->right, 2 * r->bottom);
      break;
    default:
      GFX_bitBlt(gm.displayDC, gm.backDC, r->left, r->top, r->right, r->bottom, r->left, r->top, 0);
      break;
  }
}

void Toggle(LPARAM how) {
  GM_state& s = S();
  GM_callbacks& cb = GM_cb();
  // A how of 2 always means a window; any other value changes to the opposite of the present
  // state.
  const int windowed = how == 2 ? 1 : (s.fullScreen ? 1 : 0);
  // The callback gets the saved entry itself, so it can alter what is about to be set, and
  // returning 0 cancels the switch.
  if (cb.preModeSwitch && !cb.preModeSwitch(&s.savedEntry, windowed)) return;
  s.toggling = true;
  GM_modeEntry entry = s.savedEntry;
  GM_setMode(&entry, windowed, s.savedPages, s.savedBackBuffer);
  // The old DCs are gone by now, so this is where the game has to read gm.dc again. There is no
  // null test because the WM_COMMAND case makes it before calling Toggle.
  cb.modeSwitch(&s.savedEntry, windowed);
  s.toggling = false;
}

LRESULT DefaultHandling(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The first handler found takes the message alone, so a game's wndProc must itself pass on what
  // it does not handle.
  if (GM_cb().wndProc) return GM_cb().wndProc(window, message, wParam, lParam);
  if (S().replacedProc) return CallWindowProcA(S().replacedProc, window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

void Dispatch(GFX_event* e) {
  GM_callbacks& cb = GM_cb();
  GM_eventFunc f = nullptr;
  switch (e->what) {
    case GFX_keyDownEvent: f = cb.keyDown; break;
    case GFX_keyRepeatEvent: f = cb.keyRepeat; break;
    case GFX_keyUpEvent: f = cb.keyUp; break;
    case GFX_mouseDownEvent: f = cb.mouseDown; break;
    case GFX_mouseUpEvent: f = cb.mouseUp; break;
    case GFX_mouseMoveEvent: f = cb.mouseMove; break;
    default:
      f = cb.event;
      break;
  }
  if (f) f(e);
}

void Shutdown() {
  GM_state& s = S();
  // The palette goes back while the display DC still exists, and the exit callback runs before the
  // DC pointers are cleared, so it can still use gm.
  if (s.noStaticPalette) {
    GFX_setSystemPaletteStatic();
    if (gm.displayDC && gm.backDC) GFX_realizePalette(gm.displayDC, 256, 0, 0);
  }
  if (GM_cb().exit) GM_cb().exit();
  gm.dc = gm.displayDC = gm.backDC = nullptr;
  GFX_exit();
  // A window that belongs to the application gets its procedure back and is only hidden; the
  // framework's own is destroyed.
  if (s.appWindow) {
    if (s.replacedProc) SetWindowLongPtrA(s.window, GWLP_WNDPROC, reinterpret_cast<intptr_t>(s.replacedProc));
    ShowWindow(s.window, SW_HIDE);
  } else if (s.window) {
    DestroyWindow(s.window);
  }
  s.window = nullptr;
  GFX_setMainWindow(nullptr);
  // Handles messages still queued before the state they are judged by is reset.
  GM_processMessages();
  // GM_resetState carries this flag over, so it must be cleared first for the next GM_init to
  // register the drivers again.
  s.driversRegistered = false;
  GM_resetState();
}

}  // namespace

int GM_setMode(const GM_modeEntry* entry, int windowed, int pages, int backBuffer) {
  if (!entry) return 0;
  GM_state& s = S();
  // The request is kept for Toggle, which repeats it in the other kind of display.
  s.savedEntry = *entry;
  s.savedPages = pages;
  s.savedBackBuffer = backBuffer;
  if (windowed) {
    int w = entry->width, h = entry->height;
    // Windows use 4:3 sizes, so 320x200 becomes 320x240 and 640x400 becomes 640x480. The stretch
    // comes from stretchAllowed, not stretch: a 320x200 entry with 2 there opens as a 640x480
    // window if the desktop has room.
    if (w == 320 && (h == 200 || h == 400 || h == 480)) h = 240;
    if (w == 640) h = 480;
    return SetUpWindowed(w, h, entry->stretchAllowed);
  }
  // An entry that exists only as a window has no mode to switch the screen to.
  if (entry->modeId == -1) return 0;
  return SetUpFullScreen(entry->modeId, pages, entry->stretch, backBuffer);
}

void GM_swapBuffers(int wait) {
  if (!gm.displayDC) return;
  // With no back buffer OpenGL draws on the display itself, and its own swap shows the frame.
  if (S().openGL && !gm.backDC) {
    GFX_oglSwapBuffers(gm.displayDC, wait);
    return;
  }
  // A display drawn through a window's device context shows the frame's copies now, at once.
  GFX_gdiFlush();
  const GFX_DC* display = GFX_recordOf(gm.displayDC);
  if (display->maxPage < 1) return;
  GM_state& s = S();
  // The page just drawn is shown and drawing moves to the next one, wrapping round: with maxPage 2
  // the pages drawn are 1, 2, 0, 1. With maxPage 1 the two simply alternate.
  s.shownPage = s.drawPage;
  GFX_setVisualPage(gm.displayDC, s.shownPage, wait);
  s.drawPage = (s.drawPage + 1) % int(display->maxPage + 1);
  GFX_setActivePage(gm.displayDC, s.drawPage);
}

void GM_swapDirtyBuffers(const GFX_region* region, int wait) {
  FinishOpenGL();
  // With a null region nothing is copied, but the pages are still swapped.
  if (gm.backDC && region) {
    // One access bracket around all the rectangles: a ReradoDraw screen is locked once and
    // shows the frame once, not once per rectangle.
    GFX_DC* display = GFX_recordOf(gm.displayDC);
    display->r.dev.beginReradoAccess();
    GFX_traverseRegion(region, CopyRect);
    display->r.dev.endReradoAccess();
  }
  GM_swapBuffers(wait);
}

void GM_copyBackBuffer(int wait) {
  FinishOpenGL();
  if (gm.backDC) {
    GM_state& s = S();
    if (s.stretch == 0) {
      GFX_bitBlt(gm.displayDC, gm.backDC, 0, 0, s.backWidth, s.backHeight, 0, 0, 0);
    } else {
      // Stretching to the display's measured size covers both 1x2 and 2x2 without telling them
      // apart.
      GFX_stretchBlt(gm.displayDC, gm.backDC, 0, 0, s.backWidth, s.backHeight, 0, 0, s.displayWidth,
                     s.displayHeight);
    }
  }
  GM_swapBuffers(wait);
}

void GM_setPalette(const uint32_t* palette, int count, int first) {
  if (S().openGL && !gm.backDC) {
    GFX_oglSetPalette(gm.displayDC, palette, count, first);
    return;
  }
  // Both DCs get the same entries, so that a colour index means the same in the back buffer and on
  // the display.
  if (gm.displayDC) GFX_setPalette(gm.displayDC, palette, count, first);
  if (gm.backDC) GFX_setPalette(gm.backDC, palette, count, first);
}

void GM_realizePalette(int count, int first, int wait) {
  if (S().openGL && !gm.backDC) {
    GFX_oglRealizePalette(gm.displayDC, count, first, -1);
    return;
  }
  if (gm.displayDC) GFX_realizePalette(gm.displayDC, count, first, wait);
  if (gm.backDC) GFX_realizePalette(gm.backDC, count, first, wait);
}

int GM_startOpenGL(uint32_t flags) {
  if (!gm.displayDC) return 0;
  GFX_makeCurrentDC(nullptr);
  // Without OpenGL on the mode itself, OpenGL draws single-buffered into the back buffer.
  if (gm.backDC && !(gm.modeFlags & GFX_mode3DAccel)) flags &= ~uint32_t(GFX_oglDoubleBuffer);
  // An accelerated mode draws directly on the display, so the back buffer is given up. gm.dc
  // changes here, and a caller holding the old pointer must read it again.
  if (gm.backDC && (gm.modeFlags & GFX_mode3DAccel)) {
    GFX_destroyDC(gm.backDC);
    gm.backDC = nullptr;
    gm.dc = gm.displayDC;
  }
  if (!GFX_oglCreateContext(gm.dc, flags)) return 0;
  GFX_oglMakeCurrent(gm.dc);
  // Set only once a context exists. From here on swaps and palette calls may take their OpenGL
  // branch, including the two palette calls below.
  S().openGL = true;
  if (GFX_recordOf(gm.dc)->bitsPerPixel == 8) {
    uint32_t palette[256];
    // The palette of the DC OpenGL draws into (the display's, or the back buffer's).
    GFX_getPalette(gm.dc, palette, 256, 0);
    GM_setPalette(palette, 256, 0);
    GM_realizePalette(256, 0, -1);
  }
  return 1;
}

void GM_mainLoop() {
  GM_state& s = S();
  // Cleared on entry, so a GM_exitMainLoop call made before the loop starts has no effect.
  s.quit = false;
  while (!s.quit) {
    const DWORD start = timeGetTime();
    bool input = false;
    GFX_event e;
    while (GFX_getEvent(&e, GFX_everyEvent)) {
      Dispatch(&e);
      input = true;
    }
    // Game logic runs on every pass, even while the application is suspended; only drawing depends
    // on appActive.
    if (GM_cb().gameLogic) GM_cb().gameLogic();
    if (s.appActive && GM_cb().draw) GM_cb().draw();
    // A headless run's close reaches a full-screen program too (it ignores WM_CLOSE).
    if (s.fullScreen && HeadlessRunOver()) GM_exitMainLoop();
    // Without input the loop sleeps out the rest of its pass (until a message comes), so a
    // still screen costs next to nothing while ticks, timers and movies keep their pace.
    const DWORD spent = timeGetTime() - start;
    // A pass that took 5 ms waits up to 11 more. The unsigned difference stays right when the
    // millisecond counter wraps round.
    if (!s.quit && !input && spent < GM_passMs)
      MsgWaitForMultipleObjects(0, nullptr, FALSE, GM_passMs - spent, QS_ALLINPUT);
  }
  // After this gm holds no DCs and no mode list, so the game must go through GM_init again before
  // another run.
  Shutdown();
}

// Only raises the flag: the pass in progress still finishes, and the clean-up happens in Shutdown
// after the loop.
void GM_exitMainLoop() { S().quit = true; }

LRESULT GM_windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  GM_state& s = S();
  switch (message) {
    case WM_ACTIVATE: {
      // The low word of wParam tells how the window was activated, the high word whether it is
      // minimised.
      s.windowActive = (wParam & 0xFFFF) != WA_INACTIVE;
      s.minimised = (wParam >> 16) != 0;
      if (s.fullScreen) break;
      if (gm.displayDC) {
        if (s.windowActive && GFX_systemPaletteIsStatic() && gm.displayDC->bitsPerPixel == 8 && s.noStaticPalette &&
            !s.minimised)
          GFX_setSystemPaletteNoStatic();
        else
          GFX_setSystemPaletteStatic();
        GFX_appActivate(gm.displayDC, s.windowActive ? 1 : 0);
      }
      if (GM_cb().appActivate) GM_cb().appActivate(int(wParam & 0xFFFF));
      break;
    }
    case WM_CLOSE:
      if (!s.fullScreen &&
          MessageBoxA(window, "Are you sure you want to quit?", "Confirm Exit",
                      MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES)
        DestroyWindow(window);
      // Returning here keeps the message from the default handling, which would destroy the window
      // without asking. In full screen the close request is simply dropped.
      return 1;
    case WM_PAINT:
      // Marks the window as painted, since Windows would otherwise keep sending WM_PAINT.
      ValidateRect(window, nullptr);
      break;
    case WM_DESTROY:
      if (!s.fullScreen) GM_exitMainLoop();
      break;
    case WM_DISPLAYCHANGE:
      // Posted, not called, so that the DCs are not destroyed in the middle of this message. The 2
      // asks for a window again, where a plain toggle would go to full screen.
      if (!s.fullScreen && !s.switching && gm.displayDC) PostMessageA(window, WM_COMMAND, GM_toggleCommand, 2);
      break;
    case WM_SYSKEYDOWN:
      if ((uint32_t(lParam) & KF_ALTDOWN_BIT) && wParam == VK_RETURN && gm.displayDC)
        PostMessageA(window, WM_COMMAND, GM_toggleCommand, 1);
      // System keys end here, so Alt or F10 does not open the window menu and Alt+F4 does not
      // become a close request.
      return 0;
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off before
      // comparing.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
        if (gm.displayDC) PostMessageA(window, WM_COMMAND, GM_toggleCommand, 1);
        return 0;
      }
      break;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
      // The window's own palette change comes back as this message; answering it would realize the
      // palette again without end.
      if (message == WM_PALETTECHANGED && HWND(wParam) == window) break;
      if (!s.fullScreen && gm.displayDC) {
        if (GFX_realizeWindowPalette(gm.displayDC, 0)) {
          InvalidateRect(window, nullptr, FALSE);
          return 1;
        }
        return 0;
      }
      break;
    case WM_COMMAND:
      if ((wParam & 0xFFFF) == GM_toggleCommand && GM_cb().modeSwitch) Toggle(lParam);
      break;
    default:
      break;
  }
  return DefaultHandling(window, message, wParam, lParam);
}
