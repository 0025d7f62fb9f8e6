// Input devices and the key queue, as start-up, the windows and the frame loop use them.
#pragma once
#include "platform/win32/window.h"

// Turns a window key message into a queued key code; 1 when it was a key message.
int QueueKeyMessage(UINT message, WPARAM wParam, LPARAM lParam);
// The oldest queued key code, removed from the queue; 0 when none is waiting.
int TakeQueuedKey();
void CreateInputDevices(int axisRange, int wantJoystick, int wantMouse);
void ReleaseInputDevices();
// The window the input devices cooperate with.
void SetInputWindow(HWND window);
void CenterWindow(HWND window, HWND over);
void RestoreScreenSaver();
