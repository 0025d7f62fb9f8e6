/*
 * Builds the list of display modes a game may choose from, and holds the framework's shared state
 * and callback records. GM_init resets the state, measures the desktop and has GM_buildModeList
 * register the drivers and fill gm.modes; GM_setDriverOptions repeats the last step when the
 * options change. Each wanted mode goes in as it is, as a stretched substitute, or as a
 * window-only entry. The setters at the end mostly store values that are read later, by the list
 * builder or by the window and main-loop code.
 */
#include "GFX/gm.h"

#include <cstring>

#include "GFX/driver.h"
#include "GFX/gm_state.h"
#include "GFX/opengl.h"
#include "platform/pcvideo/dib.h"
#include "platform/win32/message.h"

GM_context gm = {};

// A function-local static is constructed on first use, so either source file may ask for it first,
// whatever the order of static initialisation.
GM_state& GM_st() {
  static GM_state state;
  return state;
}

GM_callbacks& GM_cb() {
  static GM_callbacks callbacks;
  return callbacks;
}

namespace {

uint32_t FilterBits() { return uint32_t(GM_st().options.word[10]); }

// Depths 15 and 16 share one filter bit. A depth without a case, such as 4, is refused whatever
// the filter says.
bool DepthAllowed(int bits, uint32_t filter) {
  switch (bits) {
    case 8: return filter & GM_allow8;
    case 15:
    case 16: return filter & GM_allow16;
    case 24: return filter & GM_allow24;
    case 32: return filter & GM_allow32;
    default: return false;
  }
}

// The table is emptied first, so registering again after an option change leaves no old drivers
// behind. Option words 0 to 7 go to the display drivers, word 8 adds the OpenGL ones, and
// detection comes last because it needs the filled table.
void RegisterDrivers() {
  GM_state& s = GM_st();
  const int32_t* o = s.options.word;
  gm.driverId = -1;
  GFX_resetDriverTable();
  GFX_registerDisplayDrivers(o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
  if (o[8]) GFX_registerOpenGLDrivers();
  GFX_registerPackedDrivers();
  s.suggestedMode = -1;
  GFX_detectDrivers(&gm.driverId, &s.suggestedMode);
  s.driversRegistered = true;
}

// The range test must come before the table lookup, since callers may pass any number.
bool Available(int mode) { return mode >= 0 && mode < GFX_modeCount && GFX_modeTable[mode].driverSlot != GFX_noDriver; }

// An available mode of this size and depth (any depth with bits -1) whose flags lack `without`.
int FindAvailable(int width, int height, int bits, uint32_t without) {
  // The list of available mode numbers ends with 255, and the first match in it wins.
  for (const uint8_t* m = GFX_availableModes(); *m != 255; ++m) {
    int w, h, b;
    if (!GFX_modeResolution(*m, &w, &h, &b)) continue;
    if (w == width && h == height && (bits == -1 || b == bits) && !(GFX_modeFlags(*m) & without)) return *m;
  }
  return -1;
}

void AddEntry(int modeId, int width, int height, int bits, uint32_t flags, int stretch) {
  // Mode numbers 11 to 85 add at most one entry each, so the 75 places are enough for one build.
  if (gm.modeCount >= GM_maxModes) return;
  GM_modeEntry& e = gm.modes[gm.modeCount++];
  e = GM_modeEntry{};
  e.modeId = modeId;
  e.width = width;
  e.height = height;
  e.bitsPerPixel = bits;
  e.pages = modeId == -1 ? 1 : GFX_availablePages(modeId);
  e.flags = flags;
  // The entry was zeroed above and at most 15 characters are copied, so the name always ends in a
  // null.
  std::strncpy(e.name, modeId == -1 ? "windowed" : GFX_modeDriverName(modeId), sizeof e.name - 1);
  e.stretch = stretch;
  // The condition groups as (small || ...) ? 2 : 0. 320x240 gets 2 as a small mode, 320x400 gets 2
  // through the second test because it is too tall for the first, and 640x480 gets 0.
  const bool small = width < 512 && height < 384;
  e.stretchAllowed = small || (width == 320 && (height == 400 || height == 480)) ? 2 : 0;
  // Window-only entries stay out of this count, because GM_buildModeList tries again when it is
  // zero.
  if (modeId != -1) ++gm.fullScreenModeCount;
}

bool HasEntryOfSize(int width, int height) {
  for (int i = 0; i < gm.modeCount; ++i)
    if (gm.modes[i].width == width && gm.modes[i].height == height) return true;
  return false;
}

// A full-screen entry for the mode number: the mode itself or a stretched substitute.
bool AddFullScreen(int mode, int w, int h, int bits, uint32_t flags) {
  if (Available(mode)) {
    AddEntry(mode, w, h, bits, flags, 0);
    return true;
  }
  // Mode 6 may stand in for mode 11, but only when it really reports 320x200 at 8 bits.
  if (mode == 11 && Available(6)) {
    int w6, h6, b6;
    if (GFX_modeResolution(6, &w6, &h6, &b6) && w6 == 320 && h6 == 200 && b6 == 8) {
      AddEntry(6, w, h, bits, flags, 0);
      return true;
    }
  }
  // The entry keeps the size the game asked for while its mode number names the larger real mode:
  // 320x200 can run in a 320x400 mode with stretch 1. 512x384 would need 768 rows, over the limit
  // of 600, so it goes on to the 2x2 search and a 1024x768 mode.
  if (w <= 800 && 2 * h <= 600) {
    const int m = FindAvailable(w, 2 * h, bits, GFX_mode3DAccel);
    if (m != -1) {
      AddEntry(m, w, h, bits, flags, 1);
      return true;
    }
  }
  const int m = FindAvailable(2 * w, 2 * h, bits, GFX_mode3DAccel);
  if (m != -1) {
    AddEntry(m, w, h, bits, flags, 2);
    return true;
  }
  return false;
}

void AddWindowed(int w, int h, int bits, int firstBits, uint32_t filter) {
  const GM_state& s = GM_st();
  if (filter & GM_onlyOpenGL) {
    // A window drawn by hardware OpenGL, where no full-screen OpenGL mode of the size exists.
    if (!GFX_oglProbeHardwareICD()) return;
    for (int i = 0; i < gm.modeCount; ++i) {
      if (gm.modes[i].width != w || gm.modes[i].height != h) continue;
      if (gm.modes[i].flags & GFX_mode3DAccel) return;
      break;
    }
    const int any = FindAvailable(w, h, -1, 0);
    if (any != -1 && (GFX_modeFlags(any) & GFX_mode3DAccel)) return;
    // A window must be smaller than the desktop in both directions: on a 1024x768 desktop 800x600
    // passes and 1024x768 does not. The entry takes the desktop's depth, not the mode's.
    if (w >= s.desktopWidth || h >= s.desktopHeight) return;
    AddEntry(-1, w, h, s.desktopBits, GFX_mode3DAccel, 0);
    return;
  }
  // Only modes with the depth of the first available mode may add a window, so a size is not
  // offered once per depth. With no mode available firstBits is -1 and any depth passes.
  if (firstBits != -1 && firstBits != bits) return;
  if (HasEntryOfSize(w, h)) return;
  // A size that some full-screen mode can show, directly or doubled, gets no window entry, even if
  // that mode has another depth.
  if (FindAvailable(w, h, -1, 0) != -1 || FindAvailable(w, 2 * h, -1, 0) != -1 ||
      FindAvailable(2 * w, 2 * h, -1, 0) != -1)
    return;
  if (w >= s.desktopWidth || h >= s.desktopHeight) return;
  AddEntry(-1, w, h, s.desktopBits, 0, 0);
}

// Both counts start at zero again, so a second call replaces the first list instead of adding to
// it.
void BuildOnce(uint32_t filter) {
  gm.modeCount = 0;
  gm.fullScreenModeCount = 0;
  int firstBits = -1;
  const uint8_t* available = GFX_availableModes();
  if (*available != 255) GFX_modeResolution(*available, nullptr, nullptr, &firstBits);
  for (int mode = 11; mode <= 85; ++mode) {
    int w, h, bits;
    if (!GFX_modeResolution(mode, &w, &h, &bits) || bits < 8) continue;
    const uint32_t flags = GFX_modeFlags(mode);
    if (GM_st().modeFilter && !GM_st().modeFilter(w, h, bits, flags)) continue;
    if (!DepthAllowed(bits, filter)) continue;
    if ((filter & GM_only2DAccel) && !(flags & GFX_mode2DAccel)) continue;
    // Under GM_onlyOpenGL a mode without 3D acceleration skips the full-screen attempt but may
    // still lead to a window entry below.
    if (!((filter & GM_onlyOpenGL) && !(flags & GFX_mode3DAccel)) && AddFullScreen(mode, w, h, bits, flags)) continue;
    if (filter & GM_addWindowed) AddWindowed(w, h, bits, firstBits, filter);
  }
}

}  // namespace

void GM_buildModeList() {
  GM_state& s = GM_st();
  if (!s.driversRegistered) RegisterDrivers();
  const uint32_t filter = FilterBits();
  BuildOnce(filter);
  // The retry widens only the depth bits; the other filter bits and the game's mode filter still
  // apply. The default options leave word 10 at 0, which allows no depth, so with them it is this
  // pass that fills the list.
  if (gm.fullScreenModeCount == 0) {
    // Nothing full-screen at the allowed depths: try once with every depth.
    BuildOnce(filter | GM_allow8 | GM_allow16 | GM_allow24 | GM_allow32);
  }
}

// A field of GM_state goes back to its default unless it is copied here, so a new setting that
// must survive needs its own line. Window and DC handles are dropped, not destroyed; that is up to
// the caller.
void GM_resetState() {
  GM_state& s = GM_st();
  GM_state fresh;
  fresh.options = s.options;
  fresh.modeFilter = s.modeFilter;
  fresh.noStaticPalette = s.noStaticPalette;
  fresh.gfxPath = s.gfxPath;
  fresh.appWindow = s.appWindow;
  fresh.savedX = s.savedX;
  fresh.savedY = s.savedY;
  // The desktop's size is the machine's, not the mode's: a window made again after the main
  // loop's shutdown (the front end coming back from a mission) is sized against it.
  fresh.desktopWidth = s.desktopWidth;
  fresh.desktopHeight = s.desktopHeight;
  fresh.desktopBits = s.desktopBits;
  // So is the application's name: the window made again carries it as its title.
  fresh.appName = s.appName;
  fresh.driversRegistered = s.driversRegistered;
  s = fresh;
  gm = GM_context{};
  gm.driverId = -1;
}

GM_context* GM_init(const char* appName) {
  GM_resetState();
  GM_state& s = GM_st();
  // This platform answers as Windows 4.0: the newer-Windows behaviour throughout.
  const int major = 4, minor = 0;
  s.oldWindows = major <= 3 && minor < 11;
  s.newWindows = major >= 4;
  s.otherWindows = !s.oldWindows && !s.newWindows;
  // The desktop's size and depth must be known before the list is built, because AddWindowed
  // compares against them.
  s.desktopWidth = GetSystemMetrics(SM_CXSCREEN);
  s.desktopHeight = GetSystemMetrics(SM_CYSCREEN);
  s.desktopBits = pcvideo::GetDeviceCaps(nullptr, pcvideo::BITSPIXEL);
  s.instance = nullptr;
  s.appName = std::string(appName ? appName : "").substr(0, 79);
  GM_buildModeList();
  return &gm;
}

void GM_setDriverOptions(const GM_driverOptions* options) {
  GM_state& s = GM_st();
  // Null or an unchanged block does nothing. A changed one is registered and listed at once, so
  // entries found earlier may no longer match gm.modes.
  if (!options || std::memcmp(options, &s.options, sizeof s.options) == 0) return;
  s.options = *options;
  s.driversRegistered = false;
  GM_buildModeList();
}

const GM_driverOptions* GM_getDriverOptions() { return &GM_st().options; }

// The first entry of the size wins, and a depth of -1 accepts any. The entry is copied out, so it
// outlasts a rebuild of the list; on failure out is left alone.
int GM_findMode(GM_modeEntry* out, int width, int height, int bitsPerPixel) {
  for (int i = 0; i < gm.modeCount; ++i) {
    const GM_modeEntry& e = gm.modes[i];
    if (e.width == width && e.height == height && (bitsPerPixel == -1 || e.bitsPerPixel == bitsPerPixel)) {
      if (out) *out = e;
      return 1;
    }
  }
  return 0;
}

// The program carries no mode dialog.
int GM_chooseMode(GM_modeEntry*, int*) { return 0; }

void GM_processMessages() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
}

int GM_isOldWindows() { return GM_st().oldWindows ? 1 : 0; }
int GM_isNewWindows() { return GM_st().newWindows ? 1 : 0; }
int GM_isOtherWindows() { return GM_st().otherWindows ? 1 : 0; }
int GM_isAppActive() { return GM_st().appActive ? 1 : 0; }
int GM_isQuit() { return GM_st().quit ? 1 : 0; }

void GM_setDrawFunc(GM_voidFunc f) { GM_cb().draw = f; }
void GM_setGameLogicFunc(GM_voidFunc f) { GM_cb().gameLogic = f; }
void GM_setKeyDownFunc(GM_eventFunc f) { GM_cb().keyDown = f; }
void GM_setKeyRepeatFunc(GM_eventFunc f) { GM_cb().keyRepeat = f; }
void GM_setKeyUpFunc(GM_eventFunc f) { GM_cb().keyUp = f; }
void GM_setMouseDownFunc(GM_eventFunc f) { GM_cb().mouseDown = f; }
void GM_setMouseUpFunc(GM_eventFunc f) { GM_cb().mouseUp = f; }
void GM_setMouseMoveFunc(GM_eventFunc f) { GM_cb().mouseMove = f; }
void GM_setEventFunc(GM_eventFunc f) { GM_cb().event = f; }
void GM_setPreModeSwitchFunc(GM_preModeSwitchFunc f) { GM_cb().preModeSwitch = f; }
// Set this before the first GM_setMode: the framework's window gets its maximise box only if the
// callback exists by then, and the toggle command is ignored without it.
void GM_setModeSwitchFunc(GM_modeSwitchFunc f) { GM_cb().modeSwitch = f; }
void GM_setExitFunc(GM_voidFunc f) { GM_cb().exit = f; }
void GM_setSuspendAppCallback(GM_suspendFunc f) { GM_cb().suspend = f; }
void GM_setAppActivate(GM_activateFunc f) { GM_cb().appActivate = f; }
void GM_setWndProc(GM_wndProcFunc f) { GM_cb().wndProc = f; }
void GM_setMainWindow(HWND window) { GM_st().appWindow = window; }
// The filter is read while the list is built, so set it before GM_init, which keeps it, or it
// waits for the next build.
void GM_setModeFilterFunc(GM_modeFilterFunc f) { GM_st().modeFilter = f; }
void GM_setNoStaticPalette(int flag) { GM_st().noStaticPalette = flag != 0; }
void GM_setGFXPath(const char* path) { GM_st().gfxPath = path ? path : ""; }

// Setting both to -1 has the next windowed set-up centre the window.
void GM_setWindowPosition(int x, int y) {
  GM_st().savedX = x;
  GM_st().savedY = y;
}
