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
// The framework's render callback: runs one frame; false ends the program.
bool D3DRenderFrame();
