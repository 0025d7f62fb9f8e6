// The Rerado3D path: its window, message loop and framework callbacks.
#pragma once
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
int OnD3DDeviceCreated(int width, int height);
int OnD3DDeviceReleased();
int SetUpView();
// Formats the text, appends CR LF and shows it in a message box captioned
// "Halvenmarch 2 message".
void ShowMessageBox(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ShowFrameworkError();
// The main window of the Rerado3D path, or null.
HWND D3DWindow();
