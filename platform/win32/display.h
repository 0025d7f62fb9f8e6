// Display settings: the screen modes the display offers and the switch between them.
//
// No real mode change is ever made here. A full-screen program gets a borderless window the
// size of the desktop whose frame is scaled to it, so every listed size can be shown; a
// "changed" mode is only recorded, and the GDI side reports its depth and pixel layout.
#pragma once
#include <vector>

#include "platform/win32/types.h"

constexpr DWORD DM_BITSPERPEL = 0x00040000, DM_PELSWIDTH = 0x00080000, DM_PELSHEIGHT = 0x00100000;

struct DEVMODEA {
  WORD dmSize = sizeof(DEVMODEA);
  DWORD dmFields = 0;
  DWORD dmBitsPerPel = 0;
  DWORD dmPelsWidth = 0;
  DWORD dmPelsHeight = 0;
  DWORD dmDisplayFrequency = 0;
};

// ChangeDisplaySettingsA flags and results.
constexpr DWORD CDS_TEST = 0x00000002, CDS_FULLSCREEN = 0x00000004;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0, DISP_CHANGE_FAILED = -1, DISP_CHANGE_BADMODE = -2;

// The mode'th display setting (device must be null); FALSE after the last. The settings are
// the sizes the SDL display lists plus the usual sizes up to the desktop's, each at 8, 16, 24
// and 32 bits per pixel, or the list a test set.
BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode, DEVMODEA* settings);
// Null settings: back to the desktop. With CDS_TEST only checks that the setting is listed.
// Otherwise records the setting as the screen's mode. DISP_CHANGE_BADMODE for a setting not
// listed (the recorded mode stays).
LONG ChangeDisplaySettingsA(DEVMODEA* settings, DWORD flags);

// SystemParametersInfoA: SPI_SETSCREENSAVERRUNNING, which is only recorded, and the screen
// saver's switch: SPI_GETSCREENSAVEACTIVE writes a BOOL (on until switched off),
// SPI_SETSCREENSAVEACTIVE switches it by param (and SDL's screen saver with it).
constexpr UINT SPI_GETSCREENSAVEACTIVE = 16;
constexpr UINT SPI_SETSCREENSAVEACTIVE = 17;
constexpr UINT SPI_SETSCREENSAVERRUNNING = 97;
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT winIni);

namespace platform {
struct DisplaySetting {
  int width, height, bitsPerPixel;
};
// Replaces the listed settings (tests, and headless runs that want a fixed list); an empty
// list goes back to the display's own.
void SetDisplaySettings(const std::vector<DisplaySetting>& settings);
// The mode recorded by the last successful change; false while the desktop's mode is in use.
bool CurrentDisplayMode(DisplaySetting* mode);
// Makes every further change that is not a test fail (tests of the failure path).
void FailDisplayChanges(bool fail);
// Whether the screen-saver-running parameter is on.
bool ScreenSaverRunning();
// Forgets the recorded mode, the test list, the failure switch and the parameters (tests).
void ResetDisplaySettings();
}  // namespace platform
