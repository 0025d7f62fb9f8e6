// The Rerado3D path: its window, message loop and framework callbacks.
#pragma once
#include "platform/rerado/d3d.h"
#include "platform/win32/window.h"

extern int D3DQuitRequested;

int D3DMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
int CreateD3DWindow(HINSTANCE instance, const char* commandLine);
int InitD3DFramework(const char* commandLine);
int AppLoadHook(const char* commandLine);
int D3DRenderStep();
LRESULT D3DWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Once only: releases the framework and the game's device objects and posts WM_QUIT.
void D3DShutdownAndQuit();
int OnD3DDeviceCreated(int width, int height, IRerado3DViewport2** viewport, void* context);
int OnD3DDeviceReleased(void* context);
// Window active (in network play also without the focus), not paused, not being rebuilt, not
// minimised.
bool FrameworkMayDraw();
// How long the loop waits for a window message while it may not draw.
constexpr DWORD kIdleWaitMs = 10;
// The loop's step while it may not draw: network play runs its ticks, then the loop waits up to
// kIdleWaitMs for a message.
void D3DIdleStep();
int SetUpView();
// Formats the text, appends CR LF and shows it in a message box captioned
// "Halvenmarch 2 message".
void ShowMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowFrameworkError();
// The About box (the product name and the maker's line), with the framework paused while it shows.
void ShowAboutBox();
// Restores a lost front or back surface and reloads what it held; false while that cannot be done.
bool D3DRestoreSurfaces();
// The mode a next-mode (forward) or previous-mode step reaches from current: the first usable
// one, wrapping; current when no other mode is usable.
int StepDisplayMode(int current, int count, bool forward, bool (*usable)(int mode));
// Obeys a menu command (About, modes, drivers, full screen, quit); false when a switch failed.
bool D3DMenuCommand(int command);
// The main window of the Rerado3D path, or null.
HWND D3DWindow();
