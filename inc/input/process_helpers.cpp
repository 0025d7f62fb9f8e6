/*
 * Wraps a few Win32 calls for the cursor, window placement, file deletion and the screen saver.
 * The two screen saver functions share a flag, so only a saver switched off here is switched on
 * again.
 */
#include "inc/input/process_helpers.h"

#include <algorithm>

#include "platform/win32/display.h"
#include "platform/win32/files.h"

namespace {
bool screenSaverSwitchedOff = false;
}

// Win32 keeps a display count, so each hide needs its own show to undo it.
void ShowCursor() { ::ShowCursor(TRUE); }
void HideCursor() { ::ShowCursor(FALSE); }

void CenterWindow(HWND window, HWND over) {
  RECT own;
  if (!GetWindowRect(window, &own)) return;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT area;
  if (!over || !GetWindowRect(over, &area)) area = RECT{0, 0, screenWidth, screenHeight};
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  // The lower bound is applied last and wins for an oversized window. On a 1920 wide screen, a 400
  // wide window with x at 1600 moves to 1520.
  x = std::max(0, std::min(x, screenWidth - width));
  y = std::max(0, std::min(y, screenHeight - height));
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

bool DeleteFileByName(const char* name) { return name && DeleteFileA(name); }

void DisableScreenSaver() {
  BOOL active = FALSE;
  if (!SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) || !active) return;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
  screenSaverSwitchedOff = true;
}

void RestoreScreenSaver() {
  if (!screenSaverSwitchedOff) return;
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, 0);
  screenSaverSwitchedOff = false;
}
