#include "rerado/d3d_main.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "game/input/input_seam.h"
#include "obj3d/d3d_backend_seam.h"
#include "platform/win32/message.h"
#include "platform/win32/message_box.h"
#include "rerado/d3d_framework_seam.h"
#include "rerado/startup.h"

int D3DQuitRequested = 0;

namespace {

HWND mainWindow = nullptr;
bool frameworkMade = false;
int createdWidth = 0;
int createdHeight = 0;
constexpr const char* kTitle = "Halvenmarch 2";

}  // namespace

HWND D3DWindow() { return mainWindow; }

void ShowMessageBox(const char* format, ...) {
  char text[256 + 3];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, 257, format, args);
  va_end(args);
  std::snprintf(text + std::strlen(text), 3, "\r\n");
  D3DAppSetPaused(true);
  MessageBoxA(mainWindow, text, "Halvenmarch 2 message", MB_OK);
  D3DAppSetPaused(false);
}

void ShowFrameworkError() { ShowMessageBox("%s", D3DAppLastMessage()); }

void D3DShutdownAndQuit() {
  if (D3DQuitRequested) return;
  if (frameworkMade && !D3DAppRelease()) ShowFrameworkError();
  frameworkMade = false;
  D3DReleaseAllTextures();
  D3DQuitRequested = 1;
  PostQuitMessage(0);
}

int SetUpView() {
  if (!D3DAttachViewport(D3DAppModeWidth(), D3DAppModeHeight())) {
    ShowMessageBox("InitView failed.\n");
    D3DShutdownAndQuit();
    return 0;
  }
  return 1;
}

int OnD3DDeviceCreated(int, int) {
  if (!SetUpView()) return 0;
  D3DSetRenderDefaults();
  return 1;
}

int OnD3DDeviceReleased() {
  D3DReleaseAllTextures();
  return 1;
}

int InitD3DFramework(const char*) {
  if (!D3DAppCreate(mainWindow, OnD3DDeviceCreated, OnD3DDeviceReleased)) {
    ShowFrameworkError();
    return 0;
  }
  frameworkMade = true;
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
  wc.hIcon = LoadIconA(instance, "AppIcon");
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszMenuName = "AppMenu";
  wc.lpszClassName = "Example";
  RegisterClassA(&wc);  // a class left from an earlier run of this path is reused

  createdWidth = D3DAppModeWidth() + 8;
  createdHeight = D3DAppModeHeight() + 46;
  mainWindow = CreateWindowExA(WS_EX_APPWINDOW, "Example", kTitle,
                               WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, CW_USEDEFAULT,
                               CW_USEDEFAULT, createdWidth, createdHeight, nullptr, nullptr, instance, nullptr);
  if (!mainWindow) {
    ShowMessageBox("CreateWindowEx failed");
    return 0;
  }
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  UpdateWindow(mainWindow);
  return InitD3DFramework(commandLine);
}

int AppLoadHook(const char* commandLine) {
  AppLoad(commandLine);
  return 1;
}

int D3DRenderStep() {
  if (!D3DAppCanDraw() || !D3DAppRestoreSurfaces()) return 1;
  if (!D3DAppClearBackBuffer()) {
    ShowFrameworkError();
    return 0;
  }
  if (!D3DRenderFrame()) return 0;
  D3DAppShowBackBuffer();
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
    } else if (D3DAppCanDraw() && !D3DRenderStep()) {
      D3DShutdownAndQuit();
      break;
    }
  }
  // A WM_QUIT posted by the shutdown carries the exit code.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quitCode = msg.wParam;
  if (mainWindow) DestroyWindow(mainWindow);
  AppShutdown();
  return static_cast<int>(quitCode);
}

LRESULT D3DWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  bool failed = false;
  if (D3DAppWindowMessage(window, message, wParam, lParam, &result, &failed)) return result;
  if (failed) {
    ShowFrameworkError();
    D3DShutdownAndQuit();
    return 0;
  }
  switch (message) {
    case WM_DESTROY:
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
      if (wParam == 2) {
        D3DShutdownAndQuit();
        return 0;
      }
      break;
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
