// The framework's state beside the `gm` record, shared by its two source files.
#pragma once
#include <string>

#include "GFX/gm.h"

struct GM_state {
  std::string appName;
  HINSTANCE instance = nullptr;
  int desktopWidth = 0, desktopHeight = 0, desktopBits = 0;
  bool oldWindows = false, newWindows = false, otherWindows = false;
  HWND window = nullptr;
  WNDPROC replacedProc = nullptr;  // of the application's own window
  int savedX = -1, savedY = -1;
  int frameWidth = 0, frameHeight = 0;
  int backWidth = 0, backHeight = 0;
  int displayWidth = 0, displayHeight = 0;
  int stretch = 0;
  int drawPage = 1, shownPage = 0;
  GM_modeEntry savedEntry = {};
  int savedPages = 1, savedBackBuffer = 0;
  bool windowCreated = false, driversRegistered = false, fullScreen = false, switching = false,
       toggling = false, openGL = false, appActive = true, windowActive = true, minimised = false,
       quit = false;
  int suggestedMode = -1;
  // Settings that live through GM_init.
  GM_driverOptions options = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}};
  GM_modeFilterFunc modeFilter = nullptr;
  bool noStaticPalette = false;
  std::string gfxPath;
  HWND appWindow = nullptr;
};

GM_state& GM_st();

struct GM_callbacks {
  GM_voidFunc draw = nullptr, gameLogic = nullptr, exit = nullptr;
  GM_eventFunc keyDown = nullptr, keyRepeat = nullptr, keyUp = nullptr, mouseDown = nullptr,
               mouseUp = nullptr, mouseMove = nullptr, event = nullptr;
  GM_preModeSwitchFunc preModeSwitch = nullptr;
  GM_modeSwitchFunc modeSwitch = nullptr;
  GM_suspendFunc suspend = nullptr;
  GM_activateFunc appActivate = nullptr;
  GM_wndProcFunc wndProc = nullptr;
};

GM_callbacks& GM_cb();

// Puts the context and the per-run state back to the start; settings stay.
void GM_resetState();
void GM_buildModeList();
