// Input devices and the key queue are not built yet: no key is ever queued.
#include "game/input/input_seam.h"

int QueueKeyMessage(UINT, WPARAM, LPARAM) { return 0; }
int TakeQueuedKey() { return 0; }
void CreateInputDevices(int, int, int) {}
void ReleaseInputDevices() {}
void SetInputWindow(HWND) {}
void CenterWindow(HWND, HWND) {}
void RestoreScreenSaver() {}
