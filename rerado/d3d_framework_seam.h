// The Rerado3D application framework as the program entry uses it: a window's device, its
// display modes, the back buffer and the render callback.
#pragma once
#include "platform/win32/window.h"

// Called after every device (re)build with the new size, and before the device goes.
using D3DDeviceCreatedCallback = int (*)(int width, int height);
using D3DDeviceReleasedCallback = int (*)();

// The set-mode step before the window exists: records the device index and the display mode
// size and sets ScreenWidth and ScreenHeight.
void D3DAppPreset(int device, int width, int height);
int D3DAppModeWidth();
int D3DAppModeHeight();
// Builds the framework on the window; false with D3DAppLastMessage on failure.
bool D3DAppCreate(HWND window, D3DDeviceCreatedCallback created, D3DDeviceReleasedCallback released);
bool D3DAppRelease();
int D3DAppModeCount();
// True when the framework may draw: window active, not paused, not being rebuilt, and in full
// screen only while its surfaces are ready.
bool D3DAppCanDraw();
bool D3DAppRestoreSurfaces();
bool D3DAppClearBackBuffer();
bool D3DAppShowBackBuffer();
void D3DAppSetPaused(bool paused);
bool D3DAppFullscreen();
// The framework's own window handler: true when it consumed the message (result in *result);
// *failed is set when it failed.
bool D3DAppWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                         bool* failed);
const char* D3DAppLastMessage();
// Display modes and drivers: the current mode index, whether the current driver can render in a
// mode, the switches between full screen and a window, and the driver choice. Switches return
// false on failure (the reason in D3DAppLastMessage).
int D3DAppCurrentMode();
bool D3DAppModeUsable(int mode);
bool D3DAppSetFullscreenMode(int mode);
bool D3DAppWindow(int width, int height);
bool D3DAppCanToggleFullscreen();
int D3DAppCurrentDriver();
bool D3DAppSelectDriver(int driver);
// The framework's render callback: runs one frame; false ends the program.
bool D3DRenderFrame();
