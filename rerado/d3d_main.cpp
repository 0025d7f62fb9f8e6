/*
 * Runs the Rerado3D path from window creation to exit. D3DMain makes the window and the framework,
 * loads the game, then loops: a waiting message is dispatched first, and only an empty queue lets
 * it idle or draw a frame. The framework calls OnD3DDeviceCreated and OnD3DDeviceReleased around
 * each device, and D3DWindowProc passes it every window message before the game sees one. Errors,
 * the quit command and a destroyed window all meet in D3DShutdownAndQuit, whose flag
 * D3DQuitRequested ends the loop.
 */
#include "rerado/d3d_main.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/input/input_devices.h"
#include "game/input/key_queue.h"
#include "game/messages/hud_layout.h"
#include "inc/startup/fatal_stop.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/render_view.h"
#include "obj3d/texture_table.h"
#include "platform/win32/message.h"
#include "platform/win32/message_box.h"
#include "rerado/app_menu.h"
#include "rerado/d3d_app.h"
#include "rerado/frame_loop.h"
#include "rerado/startup.h"

// Latch set by D3DShutdownAndQuit and cleared when D3DMain starts. While it is set the loop ends
// and further shutdown calls return at once.
int D3DQuitRequested = 0;

namespace {

// Null until CreateWindowExA returns and again after WM_DESTROY, so D3DMain destroys only a window
// that still exists.
HWND mainWindow = nullptr;
// Set only after D3DAppCreate has succeeded. A shutdown called from the device callback during
// creation therefore does not try to release a half-built framework.
bool frameworkMade = false;
// The outer window size, kept so that menu command 7 can work out the windowed size again.
int createdWidth = 0;
int createdHeight = 0;
constexpr const char* kTitle = "Halvenmarch 2";

}  // namespace

HWND D3DWindow() { return mainWindow; }

// The framework is paused while the box is up, because the box runs its own message loop and
// D3DWindowProc can be called from inside it.
void ShowMessageBox(const char* format, ...) {
  char text[256 + 3];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, 257, format, args);
  va_end(args);
  // The text is cut to 256 characters, so a 300-character message puts CR and LF at positions 256
  // and 257 and the terminator at 258, the last byte of the buffer.
  std::snprintf(text + std::strlen(text), 3, "\r\n");
  D3DAppSetPaused(true);
  MessageBoxA(mainWindow, text, "Halvenmarch 2 message", MB_OK);
  D3DAppSetPaused(false);
}

void ShowFrameworkError() { ShowMessageBox("%s", D3DAppLastMessage()); }

void ShowAboutBox() {
  D3DAppSetPaused(true);
  MessageBoxA(mainWindow, "Halvenmarch 2\r\nQuarnPods", "About Halvenmarch 2", MB_OK);
  D3DAppSetPaused(false);
}

bool D3DRestoreSurfaces() { return D3DAppRestoreSurfaces() != 0; }

// Safe to reach by several routes, since only the first call gets past the flag. The framework is
// released before WM_QUIT is posted, and textures are released even when no framework was made.
// D3DMain picks the posted WM_QUIT up after its loop.
void D3DShutdownAndQuit() {
  if (D3DQuitRequested) return;
  if (frameworkMade && !D3DAppRelease()) ShowFrameworkError();
  frameworkMade = false;
  D3DReleaseAllTextures();
  D3DQuitRequested = 1;
  PostQuitMessage(0);
}

// Hands the current device and viewport to the drawing backend. The clip rectangle is inclusive: a
// 640 by 480 client area gives 0, 0, 639, 479. On failure it has already asked for the quit, so a
// caller only returns.
int SetUpView() {
  D3DAppInfo* app = D3DAppInformation();
  if (!app || !D3DAttachViewport(app->draw, app->d3d, app->device, app->viewport, 0, app->thisDriver.bIsHardware,
                                 app->clientWidth, app->clientHeight)) {
    ShowMessageBox("InitView failed.\n");
    D3DShutdownAndQuit();
    return 0;
  }
  // The 3D view fills the (new) screen.
  SetRenderClipRect(0, 0, app->clientWidth - 1, app->clientHeight - 1);
  return 1;
}

// Builds the viewport for a new device. Until it is stored in *viewportOut it belongs to this
// function, so each failure after its creation releases it; afterwards it is the caller's. It is
// handed over before SetUpView, which takes the viewport from the framework's information.
int OnD3DDeviceCreated(int width, int height, IRerado3DViewport2** viewportOut, void*) {
  D3DAppInfo* app = D3DAppInformation();
  IRerado3DViewport2* viewport = nullptr;
  HRESULT r = app->d3d->CreateViewport(&viewport, nullptr);
  if (r != D3D_OK) {
    ShowMessageBox("Create D3D viewport failed.\n%s", D3DAppResultText(r));
    D3DShutdownAndQuit();
    return 0;
  }
  if ((r = app->device->AddViewport(viewport)) != D3D_OK) {
    viewport->Release();
    ShowMessageBox("Add D3D viewport failed.\n%s", D3DAppResultText(r));
    D3DShutdownAndQuit();
    return 0;
  }
  D3DVIEWPORT2 view;
  view.dwX = view.dwY = 0;
  view.dwWidth = static_cast<DWORD>(width);
  view.dwHeight = static_cast<DWORD>(height);
  view.dvClipX = -1.0f;
  view.dvClipWidth = 2.0f;
  // The clip volume keeps the screen's proportions: at 640 by 480 x runs from -1 to 1 and y from
  // 0.75 down to -0.75, so a unit covers as many pixels across as down.
  view.dvClipY = static_cast<float>(height) / static_cast<float>(width);
  view.dvClipHeight = 2.0f * static_cast<float>(height) / static_cast<float>(width);
  view.dvMinZ = 0.0f;
  view.dvMaxZ = 1.0f;
  if ((r = viewport->SetViewport2(&view)) != D3D_OK) {
    viewport->Release();
    ShowMessageBox("SetViewport failed.\n%s", D3DAppResultText(r));
    D3DShutdownAndQuit();
    return 0;
  }
  *viewportOut = viewport;
  if (!SetUpView()) return 0;
  D3DSetRenderDefaults();
  // The old device took every texture slot with it: the mission's textures download again on
  // their next bind, and the HUD's panels are made again, laid out on the new screen.
  if (TextureCount() > 0) ReloadTextures();
  ResetHudForScreen(width, height);
  return 1;
}

int OnD3DDeviceReleased(void*) {
  D3DReleaseAllTextures();
  D3DDetach();
  return 1;
}

// Null framework information counts as not drawable. D3DMain uses the answer to choose between
// idling and drawing, and D3DRenderStep asks again for itself.
bool FrameworkMayDraw() {
  const D3DAppInfo* app = D3DAppInformation();
  // In network play the world goes on without the keyboard focus: a program that stops its
  // frames stops answering the server, which drops it.
  const bool focused = app && (app->bAppActive || Multiplayer);
  return focused && !app->bPaused && app->bRenderingIsOK && !app->bMinimized;
}

void D3DIdleStep() {
  // Network play keeps its ticks and its connection going without a frame to draw.
  if (Multiplayer && MissionLoaded) RunTicks();
  // With no handles to wait on, the call returns on new input or after kIdleWaitMs, whichever
  // comes first.
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleWaitMs, QS_ALLINPUT);
}

int InitD3DFramework(const char*) {
  // The sink is set before D3DAppCreate so that lines logged during creation reach it. The "%s"
  // keeps a percent sign in a line from being read as a format.
  D3DSetLogSink([](const char* line) { LogPrint("%s", line); });
  D3DAppInfo* app = nullptr;
  if (!D3DAppCreate(0, mainWindow, OnD3DDeviceCreated, nullptr, OnD3DDeviceReleased, nullptr, &app)) {
    ShowFrameworkError();
    return 0;
  }
  frameworkMade = true;
  const D3DAppSettings settings = D3DAppGameSettings();
  if (!D3DAppApplyRenderStates(&settings.renderStates)) {
    ShowFrameworkError();
    return 0;
  }
  SetWindowTextA(mainWindow, kTitle);
  return 1;
}

int CreateD3DWindow(HINSTANCE instance, const char* commandLine) {
  mainWindow = nullptr;
  frameworkMade = false;
  WNDCLASSA wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = D3DWindowProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(instance, APPICON);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszMenuName = APPMENU;
  wc.lpszClassName = "Example";
  RegisterClassA(&wc);  // a class left from an earlier run of this path is reused

  int width = 0, height = 0;
  D3DAppPreferredSize(&width, &height);
  // D3DMenuCommand takes the same 8 and 46 off again, so the two places must change together: 640
  // by 480 becomes 648 by 526 here and 640 by 480 there.
  createdWidth = width + 8;
  createdHeight = height + 46;
  // D3DWindowProc already runs inside this call, while mainWindow is still null and the framework
  // does not exist.
  mainWindow = CreateWindowExA(WS_EX_APPWINDOW, "Example", kTitle,
                               WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                               CW_USEDEFAULT, createdWidth, createdHeight, nullptr, nullptr, instance, nullptr);
  if (!mainWindow) {
    ShowMessageBox("CreateWindowEx failed");
    return 0;
  }
  SetInputWindow(mainWindow);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  UpdateWindow(mainWindow);
  return InitD3DFramework(commandLine);
}

namespace {
bool ModeUsable(int mode) {
  const D3DAppInfo* app = D3DAppInformation();
  return app && mode >= 0 && mode < app->modeCount && app->modes[mode].driverCanRender;
}
}  // namespace

// Walks the modes as a ring: with 4 modes, stepping back from 0 gives (0 + 4 - 1) % 4 = 3.
// Returning to current ends the walk; if current lies outside the range, the loop count ends it. A
// negative remainder is lifted back into range before it is used.
int StepDisplayMode(int current, int count, bool forward, bool (*usable)(int mode)) {
  if (count <= 0) return current;
  int mode = current;
  for (int i = 0; i < count; ++i) {
    mode = forward ? (mode + 1) % count : (mode + count - 1) % count;
    if (mode < 0) mode += count;
    if (mode == current) break;
    if (usable(mode)) return mode;
  }
  return current;
}

// False means only that a switch failed, which ObeyMenuCommand answers by quitting. Commands that
// are unknown or do not apply now must therefore return true.
bool D3DMenuCommand(int command) {
  if (command == 1) {
    ShowAboutBox();
    return true;
  }
  if (command == 2) {
    D3DShutdownAndQuit();
    return true;
  }
  const D3DAppInfo* app = D3DAppInformation();
  if (!app) return true;
  if (command == 7) {
    if (!app->bIsPrimary || !app->thisDriver.canDoWindow) return true;
    return app->bFullscreen ? D3DAppWindow(createdWidth - 8, createdHeight - 46)
                            : D3DAppSetFullscreenMode(app->currentMode);
  }
  if (command == 8 || command == 9) {
    if (!app->bFullscreen) return true;
    const int current = app->currentMode;
    const int next = StepDisplayMode(current, app->modeCount, command == 8, ModeUsable);
    return next == current || D3DAppSetFullscreenMode(next);
  }
  // Command numbers carry the index: 102 selects driver 2, and below 203 selects mode 3. Choosing
  // the driver already in use does nothing.
  if (command >= 100 && command <= 104) {
    const int driver = command - 100;
    return driver == app->currentDriver || D3DAppSelectDriver(driver);
  }
  if (command >= 200 && command <= 299) {
    const int mode = command - 200;
    if (mode >= app->modeCount) return true;
    return D3DAppSetFullscreenMode(mode);
  }
  return true;
}

namespace {
// A failed switch shows the framework's error and quits.
void ObeyMenuCommand(int command) {
  if (D3DMenuCommand(command)) return;
  ShowFrameworkError();
  D3DShutdownAndQuit();
}
}  // namespace

int AppLoadHook(const char* commandLine) {
  AppLoad(commandLine);
  return 1;
}

// Returns 1 also when nothing could be drawn, so surfaces that cannot be restored yet are tried
// again on a later turn. Zero makes D3DMain shut down, either after an error or because the frame
// asked to end.
int D3DRenderStep() {
  if (!FrameworkMayDraw() || !D3DRestoreSurfaces()) return 1;
  if (!D3DAppClearBackBuffer()) {
    ShowFrameworkError();
    return 0;
  }
  if (!D3DRenderFrame()) return 0;
  if (!D3DAppShowBackBuffer(D3DAPP_SHOWALL)) {
    ShowFrameworkError();
    return 0;
  }
  return 1;
}

int D3DMain(HINSTANCE instance, HINSTANCE, const char* commandLine, int) {
  D3DQuitRequested = 0;
  if (!CreateD3DWindow(instance, commandLine) || !AppLoadHook(commandLine)) return 0;

  WPARAM quitCode = 0;
  while (!D3DQuitRequested) {
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        quitCode = msg.wParam;
        D3DShutdownAndQuit();
        break;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    } else if (!FrameworkMayDraw()) {
      D3DIdleStep();  // a paused or hidden window waits instead of spinning
    } else if (!D3DRenderStep()) {
      D3DShutdownAndQuit();
      break;
    }
  }
  // A WM_QUIT posted by the shutdown carries the exit code. Only it is looked for: a window
  // left to repaint (after the display mode was put back, say) answers every look with WM_PAINT.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) quitCode = msg.wParam;
  // D3DQuitRequested is set by now, so the WM_DESTROY this sends only clears mainWindow and does
  // not shut down twice.
  if (mainWindow) DestroyWindow(mainWindow);
  AppShutdown();
  return static_cast<int>(quitCode);
}

LRESULT D3DWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  int handled = 0;
  if (!D3DAppWindowMessage(window, message, wParam, lParam, &handled, &result)) {
    ShowFrameworkError();
    D3DShutdownAndQuit();
    return 0;
  }
  if (handled) return result;
  // The menu's keys: a press obeys its command once (a held key's repeats do not).
  if ((message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) && AppMenuCommandForKey(wParam)) {
    if (message == WM_SYSKEYDOWN && !(static_cast<uint32_t>(lParam) & KF_REPEAT_BIT))
      ObeyMenuCommand(AppMenuCommandForKey(wParam));
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
      // Cleared first, so an error box shown during the shutdown does not take the dying window as
      // its owner.
      mainWindow = nullptr;
      D3DShutdownAndQuit();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      if (QueueKeyMessage(message, wParam, lParam)) return 1;
      break;
    case WM_COMMAND:
      // The low word holds the command number; the high word only tells a menu from an
      // accelerator.
      ObeyMenuCommand(static_cast<int>(wParam & 0xFFFF));
      return 0;
    case WM_ENTERMENULOOP:
      D3DAppSetPaused(true);
      return 0;
    case WM_EXITMENULOOP:
      D3DAppSetPaused(false);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
