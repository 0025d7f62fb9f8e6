#include "rerado/glide_main.h"

#include <cstdio>

#include "game/input/input_devices.h"
#include "game/input/key_queue.h"
#include "inc/input/process_helpers.h"
#include "inc/render_globals.h"
#include "obj3d/glide_backend.h"
#include "platform/win32/clock.h"
#include "platform/win32/message.h"
#include "rerado/command_line.h"
#include "rerado/frame_loop.h"
#include "rerado/glide_overlay.h"
#include "rerado/startup.h"

namespace {
HWND glideWindow = nullptr;

// The size asked for at creation allows for a frame of 6 x 26 pixels; the frame the window
// system puts round this style can differ, and the frame drawn into a client area of another
// size is scaled (a row and a column lost or doubled). The window grows or shrinks by the
// difference so that its client area is the drawing size.
void FitClientToScreen(HWND window) {
  RECT outer, client;
  if (!GetWindowRect(window, &outer) || !GetClientRect(window, &client)) return;
  const int dw = ScreenWidth - (client.right - client.left);
  const int dh = ScreenHeight - (client.bottom - client.top);
  if (dw == 0 && dh == 0) return;
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dw, outer.bottom - outer.top + dh,
               SWP_NOMOVE | SWP_NOZORDER);
}
}  // namespace

bool PumpGlideWindow() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return glideWindow && IsWindow(glideWindow);
}

void SetGlideResolution(int, int width, int height) {
  UseGlide = 1;
  ScreenWidth = width;
  ScreenHeight = height;
}

LRESULT GlideWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    BeginPaint(window, &paint);
    EndPaint(window, &paint);
    return 1;
  }
  QueueKeyMessage(message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

int CreateGlideWindow(HINSTANCE instance) {
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = GlideWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "WinGlideClass";
  if (!RegisterClassA(&wc)) return 0;
  glideWindow = CreateWindowExA(WS_EX_APPWINDOW, "WinGlideClass", "Halvenmarch 2 - QuarnPods",
                                WS_POPUP | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                ScreenWidth + 6, ScreenHeight + 26, nullptr, nullptr, instance, nullptr);
  if (!glideWindow) return 0;
  FitClientToScreen(glideWindow);
  CenterWindow(glideWindow, nullptr);
  SetInputWindow(glideWindow);
  SetCursor(nullptr);
  ShowWindow(glideWindow, SW_SHOWNORMAL);
  UpdateWindow(glideWindow);
  return 1;
}

bool GlideRun(const char* commandLine) {
  int windowed = 0;
  GetCommandLineOption(kOptionWindow, &windowed);
  SetGlideVersion(0);
  if (!GlideOpen(windowed, ScreenWidth, ScreenHeight)) {
    SetGlideVersion(1);
    if (!GlideOpen(windowed, ScreenWidth, ScreenHeight)) return false;
  }
  AppLoad(commandLine);
  GlideOverlay overlay;
  overlay.Create(ScreenWidth, ScreenHeight, GlideUseV2 ? "Glide 2" : "Glide 3");
  // The window's messages reach its procedure (and so the key queue) only when pumped. They are
  // looked at before each frame, as the Rerado3D loop does: a quit message or the window's end
  // (closed by the user, or a headless run that is over) ends the loop before another frame is
  // made (pumped after the frame, a headless run of one frame went on to the mission's whole load
  // and a second frame before it saw the close).
  int quit = 0;
  while (quit == 0 && PumpGlideWindow()) {
    // Cleared every frame, under the sky dome too: the background is depth-tested against
    // the world (drawn first when a render list fills), so the depth must start afresh.
    GlideBeginFrame(GlideClearColour());
    quit = RunFrame();
    overlay.CountFrame(platform::GetClock().NowMs());
    overlay.Draw();
    GlideEndFrame();
  }
  GlideShutdown();
  AppShutdown();
  return true;
}

int GlideMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  if (!CreateGlideWindow(instance)) return 1;
  const bool ran = GlideRun(commandLine);
  DestroyWindow(glideWindow);
  glideWindow = nullptr;
  if (!ran) {
    std::fprintf(stderr, "No Glide run-time could be opened.\n");
    return 1;
  }
  return 0;
}
