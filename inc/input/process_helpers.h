// Small process operations beside the input devices: the cursor, window centring, file
// deletion and the screen saver.
#pragma once
#include "platform/win32/window.h"

// The window cursor's show count up or down.
void ShowCursor();
void HideCursor();
// Centres the window on another window (or on the screen when over is null), kept inside the
// screen; a window larger than the screen goes to 0.
void CenterWindow(HWND window, HWND over);
// Deletes a file of the game directory; false when it could not.
bool DeleteFileByName(const char* name);
// Switches an active screen saver off and remembers that (no caller in the mission program).
void DisableScreenSaver();
// Switches the screen saver back on when DisableScreenSaver switched it off.
void RestoreScreenSaver();
