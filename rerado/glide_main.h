// The Glide path: a bare window for a Glide board and its frame loop.
#pragma once
#include "platform/win32/window.h"

// 0 after a run; nonzero when the window or the Glide screen could not be opened.
int GlideMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int showCommand);
int CreateGlideWindow(HINSTANCE instance);
// Opens Glide 3, else Glide 2, loads the mission and runs frames; false when neither opens.
bool GlideRun(const char* commandLine);
LRESULT GlideWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SetGlideResolution(int device, int width, int height);
// Dispatches the waiting window messages; false once a quit message came or the window is gone.
bool PumpGlideWindow();
