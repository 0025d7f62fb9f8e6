// The preference store: display, control and module-package choices, read from VK.CFG and
// then GAME.CFG at start-up and written back to VK.CFG at shutdown.
#pragma once
#include "inc/config/config_file.h"

struct Preferences {
  int AutoHeadTracking = 1;
  int HiresTextures = 0;
  int Fog = 1;
  int EightBitTextures = 0;  // key "8bitTextures"
  int DynamicLighting = 1;
  int mode = 1;
  int device = 1;
  int Rerado3D = 1;
  int FullScreen = 1;
  int directsound = 0;
  int chipset = 0;
  int skydome = 1;
  int filter = 1;
  int glide3 = 0;
  int bighead = 0;
  int detailmap = 1;
  int glow = 1;
  int joymode = 0;
  int joy_ztwist = 0;
  int joy_pitchrev = 0;
  int joy_turnrev = 0;
  int joy_standaim = 0;
  int map_display = 2;
  int UseJoystick = 1;
  int huddisplay = 2;
  char modfkey[128] = {};
  char weapfkey[128] = {};
  // Module kinds stored for bays 1..10 (index 9 is bay "0") of the four module packages.
  int bay[4][10] = {};
};

extern Preferences Prefs;

constexpr int kPreferenceKeyCount = 67;
// The preference table in file order, ending with a null key.
extern const ConfigKey PreferenceKeys[kPreferenceKeyCount + 1];

// The store, once created by LoadPreferences; null before.
ConfigFile* PreferenceStore();

// First call only: creates the store, reads VK.CFG (with defaults when writeDefaults) and then
// GAME.CFG over it. The store stays bound to GAME.CFG.
void LoadPreferences(bool writeDefaults);
// Writes the preferences to VK.CFG; false when there is no store or the write failed.
bool SavePreferences();
void FreePreferences();

// One flag for every object kind (0..212), so any kind can be looked up by index.
constexpr int kModuleKindCount = 213;
extern int ModuleAvailable[kModuleKindCount];
// Restricted (multiplayer): module kinds 37..103 unavailable, all others available.
void SetModuleAvailability(int restricted);
