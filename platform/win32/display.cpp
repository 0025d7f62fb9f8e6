/*
 * Answers questions about screen modes from a list and records the chosen mode without touching
 * the hardware. Enumerating and changing use the same list, so a change is accepted only when some
 * listed mode matches the fields it names. A list set by tests takes precedence over the one built
 * from SDL. The state is a handful of file-level variables without locks; a reset restores them
 * all but keeps the cached SDL list.
 */
#include "platform/win32/display.h"

#include "platform/sdl/sdl_binding.h"

#include <algorithm>

#include "platform/win32/window.h"

namespace {

std::vector<platform::DisplaySetting> g_testList;
bool g_modeSet = false;
platform::DisplaySetting g_mode = {0, 0, 0};
bool g_failChanges = false;
bool g_screenSaverRunning = false;
bool g_screenSaverActive = true;

// The display's own settings: its listed sizes and the usual ones that fit on the desktop,
// at every depth the programs draw in.
std::vector<platform::DisplaySetting> DisplayList() {
  std::vector<platform::DisplaySetting> sizes;
  if (!platform::StartVideo()) return sizes;
  SDL_DisplayMode desktop;
  if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return sizes;
  // Drops sizes already collected, because SDL can list one size several times with different
  // refresh rates or pixel formats.
  auto add = [&sizes](int w, int h) {
    for (const auto& s : sizes)
      if (s.width == w && s.height == h) return;
    sizes.push_back({w, h, 0});
  };
  const int count = SDL_GetNumDisplayModes(0);
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(0, i, &m) == 0) add(m.w, m.h);
  }
  constexpr int kUsual[][2] = {{320, 200}, {320, 240}, {400, 300}, {512, 384},  {640, 400},  {640, 480},
                               {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}};
  for (const auto& u : kUsual)
    if (u[0] <= desktop.w && u[1] <= desktop.h) add(u[0], u[1]);
  // Depth varies fastest, so the index given to EnumDisplaySettingsA runs through 8, 16, 24 and 32
  // bits of one size before the next size.
  std::vector<platform::DisplaySetting> list;
  for (const auto& s : sizes)
    for (int bits : {8, 16, 24, 32}) list.push_back({s.width, s.height, bits});
  return list;
}

const std::vector<platform::DisplaySetting>& Settings() {
  static std::vector<platform::DisplaySetting> display;
  if (!g_testList.empty()) return g_testList;
  // An empty result is not final: when video could not start, the next call builds the list again.
  if (display.empty()) display = DisplayList();
  return display;
}

// A field whose flag is missing from dmFields matches any mode, so a request naming only a width
// passes if some listed mode has that width.
bool Listed(const DEVMODEA& s) {
  const auto& list = Settings();
  return std::any_of(list.begin(), list.end(), [&s](const platform::DisplaySetting& m) {
    return (!(s.dmFields & DM_PELSWIDTH) || DWORD(m.width) == s.dmPelsWidth) &&
           (!(s.dmFields & DM_PELSHEIGHT) || DWORD(m.height) == s.dmPelsHeight) &&
           (!(s.dmFields & DM_BITSPERPEL) || DWORD(m.bitsPerPixel) == s.dmBitsPerPel);
  });
}

}  // namespace

BOOL EnumDisplaySettingsA(LPCSTR device, DWORD mode, DEVMODEA* settings) {
  const auto& list = Settings();
  if (device || !settings || mode >= list.size()) return FALSE;
  *settings = DEVMODEA();
  settings->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  settings->dmPelsWidth = DWORD(list[mode].width);
  settings->dmPelsHeight = DWORD(list[mode].height);
  settings->dmBitsPerPel = DWORD(list[mode].bitsPerPixel);
  return TRUE;
}

LONG ChangeDisplaySettingsA(DEVMODEA* settings, DWORD flags) {
  if (!settings) {
    g_modeSet = false;
    return DISP_CHANGE_SUCCESSFUL;
  }
  if (!Listed(*settings)) return DISP_CHANGE_BADMODE;
  // Checked before the forced failure, so a test request still succeeds while changes are made to
  // fail.
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  if (g_failChanges) return DISP_CHANGE_FAILED;
  g_mode = {int(settings->dmPelsWidth), int(settings->dmPelsHeight), int(settings->dmBitsPerPel)};
  g_modeSet = true;
  return DISP_CHANGE_SUCCESSFUL;
}

BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT) {
  switch (action) {
    case SPI_SETSCREENSAVERRUNNING:
      g_screenSaverRunning = param != 0;
      return TRUE;
    case SPI_GETSCREENSAVEACTIVE:
      if (!value) return FALSE;
      *static_cast<BOOL*>(value) = g_screenSaverActive ? TRUE : FALSE;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
      g_screenSaverActive = param != 0;
      // Without SDL video the switch is only remembered, and the query still returns the
      // remembered value.
      if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (g_screenSaverActive)
          SDL_EnableScreenSaver();
        else
          SDL_DisableScreenSaver();
      }
      return TRUE;
    default:
      return FALSE;
  }
}

namespace platform {

void SetDisplaySettings(const std::vector<DisplaySetting>& settings) { g_testList = settings; }

bool CurrentDisplayMode(DisplaySetting* mode) {
  // mode is left untouched when nothing is recorded, and may be null when only the answer is
  // wanted.
  if (g_modeSet && mode) *mode = g_mode;
  return g_modeSet;
}

void FailDisplayChanges(bool fail) { g_failChanges = fail; }

bool ScreenSaverRunning() { return g_screenSaverRunning; }

void ResetDisplaySettings() {
  g_testList.clear();
  g_modeSet = false;
  g_failChanges = false;
  g_screenSaverRunning = false;
  g_screenSaverActive = true;
}

}  // namespace platform
