/*
 * Ties each settings key to a field of one global record and owns the store that fills and writes
 * that record. Loading reads VK.CFG and then GAME.CFG into the same fields, so a key found in both
 * ends with the value from GAME.CFG. Saving reads the fields as they are at that moment and needs
 * the store, so it has to come before the store is freed. The table of module flags is separate
 * and does not depend on the store.
 */
#include "inc/config/preferences.h"

#include <memory>

// The key table holds the addresses of these fields, so loading changes them directly and freeing
// the store leaves their values in place.
Preferences Prefs;
// Static storage starts at zero, so a lookup before the first SetModuleAvailability call finds the
// kind unavailable.
int ModuleAvailable[kModuleKindCount];

// The preference keys in the order they are written to VK.CFG.
const ConfigKey PreferenceKeys[kPreferenceKeyCount + 1] = {
    {"AutoHeadTracking", &Prefs.AutoHeadTracking, nullptr, 1, nullptr},
    {"HiresTextures", &Prefs.HiresTextures, nullptr, 0, nullptr},
    {"Fog", &Prefs.Fog, nullptr, 1, nullptr},
    {"8bitTextures", &Prefs.EightBitTextures, nullptr, 0, nullptr},
    {"DynamicLighting", &Prefs.DynamicLighting, nullptr, 1, nullptr},
    {"mode", &Prefs.mode, nullptr, 1, nullptr},
    {"device", &Prefs.device, nullptr, 1, nullptr},
    {"Rerado3D", &Prefs.Rerado3D, nullptr, 1, nullptr},
    {"FullScreen", &Prefs.FullScreen, nullptr, 1, nullptr},
    {"directsound", &Prefs.directsound, nullptr, 0, nullptr},
    {"chipset", &Prefs.chipset, nullptr, 0, nullptr},
    {"skydome", &Prefs.skydome, nullptr, 1, nullptr},
    {"filter", &Prefs.filter, nullptr, 1, nullptr},
    {"glide3", &Prefs.glide3, nullptr, 0, nullptr},
    {"bighead", &Prefs.bighead, nullptr, 0, nullptr},
    {"detailmap", &Prefs.detailmap, nullptr, 1, nullptr},
    {"glow", &Prefs.glow, nullptr, 1, nullptr},
    {"joymode", &Prefs.joymode, nullptr, 0, nullptr},
    {"joy_ztwist", &Prefs.joy_ztwist, nullptr, 0, nullptr},
    {"joy_pitchrev", &Prefs.joy_pitchrev, nullptr, 0, nullptr},
    {"joy_turnrev", &Prefs.joy_turnrev, nullptr, 0, nullptr},
    {"joy_standaim", &Prefs.joy_standaim, nullptr, 0, nullptr},
    {"map_display", &Prefs.map_display, nullptr, 2, nullptr},
    {"UseJoystick", &Prefs.UseJoystick, nullptr, 1, nullptr},
    {"huddisplay", &Prefs.huddisplay, nullptr, 2, nullptr},
    {"modfkey", nullptr, Prefs.modfkey, 0, ""},
    {"weapfkey", nullptr, Prefs.weapfkey, 0, ""},
    {"bay1a", &Prefs.bay[0][0], nullptr, 0, nullptr},
    {"bay2a", &Prefs.bay[0][1], nullptr, 0, nullptr},
    {"bay3a", &Prefs.bay[0][2], nullptr, 0, nullptr},
    {"bay4a", &Prefs.bay[0][3], nullptr, 0, nullptr},
    {"bay5a", &Prefs.bay[0][4], nullptr, 0, nullptr},
    {"bay6a", &Prefs.bay[0][5], nullptr, 0, nullptr},
    {"bay7a", &Prefs.bay[0][6], nullptr, 0, nullptr},
    {"bay8a", &Prefs.bay[0][7], nullptr, 0, nullptr},
    {"bay9a", &Prefs.bay[0][8], nullptr, 0, nullptr},
    {"bay0a", &Prefs.bay[0][9], nullptr, 0, nullptr},
    {"bay1b", &Prefs.bay[1][0], nullptr, 0, nullptr},
    {"bay2b", &Prefs.bay[1][1], nullptr, 0, nullptr},
    {"bay3b", &Prefs.bay[1][2], nullptr, 0, nullptr},
    {"bay4b", &Prefs.bay[1][3], nullptr, 0, nullptr},
    {"bay5b", &Prefs.bay[1][4], nullptr, 0, nullptr},
    {"bay6b", &Prefs.bay[1][5], nullptr, 0, nullptr},
    {"bay7b", &Prefs.bay[1][6], nullptr, 0, nullptr},
    {"bay8b", &Prefs.bay[1][7], nullptr, 0, nullptr},
    {"bay9b", &Prefs.bay[1][8], nullptr, 0, nullptr},
    {"bay0b", &Prefs.bay[1][9], nullptr, 0, nullptr},
    {"bay1c", &Prefs.bay[2][0], nullptr, 0, nullptr},
    {"bay2c", &Prefs.bay[2][1], nullptr, 0, nullptr},
    {"bay3c", &Prefs.bay[2][2], nullptr, 0, nullptr},
    {"bay4c", &Prefs.bay[2][3], nullptr, 0, nullptr},
    {"bay5c", &Prefs.bay[2][4], nullptr, 0, nullptr},
    {"bay6c", &Prefs.bay[2][5], nullptr, 0, nullptr},
    {"bay7c", &Prefs.bay[2][6], nullptr, 0, nullptr},
    {"bay8c", &Prefs.bay[2][7], nullptr, 0, nullptr},
    {"bay9c", &Prefs.bay[2][8], nullptr, 0, nullptr},
    {"bay0c", &Prefs.bay[2][9], nullptr, 0, nullptr},
    {"bay1d", &Prefs.bay[3][0], nullptr, 0, nullptr},
    {"bay2d", &Prefs.bay[3][1], nullptr, 0, nullptr},
    {"bay3d", &Prefs.bay[3][2], nullptr, 0, nullptr},
    {"bay4d", &Prefs.bay[3][3], nullptr, 0, nullptr},
    {"bay5d", &Prefs.bay[3][4], nullptr, 0, nullptr},
    {"bay6d", &Prefs.bay[3][5], nullptr, 0, nullptr},
    {"bay7d", &Prefs.bay[3][6], nullptr, 0, nullptr},
    {"bay8d", &Prefs.bay[3][7], nullptr, 0, nullptr},
    {"bay9d", &Prefs.bay[3][8], nullptr, 0, nullptr},
    {"bay0d", &Prefs.bay[3][9], nullptr, 0, nullptr},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// A token takes up to 79 characters and a terminator. Shrinking either buffer below 80 stops the
// build here instead of letting a long token run past its end.
static_assert(sizeof(Preferences::modfkey) >= 80 && sizeof(Preferences::weapfkey) >= 80,
              "text preferences must hold any token");

namespace {
// Null until LoadPreferences runs and again after FreePreferences; the functions below test it to
// learn whether there is a store.
std::unique_ptr<ConfigFile> store;
}  // namespace

// The pointer is only lent: it dangles once FreePreferences has run.
ConfigFile* PreferenceStore() { return store.get(); }

void LoadPreferences(bool writeDefaults) {
  // A later call does nothing, whatever its writeDefaults, until FreePreferences has cleared the
  // store.
  if (store) return;
  store = std::make_unique<ConfigFile>();
  store->Bind("VK.CFG", PreferenceKeys, writeDefaults, true);
  // Defaults stay off for the second file, since writing them again would wipe out what VK.CFG has
  // just set. With "Fog 0" in VK.CFG and no Fog line in GAME.CFG, Fog stays 0.
  store->Bind("GAME.CFG", PreferenceKeys, false, true);
}

// The name is passed because the store is bound to GAME.CFG after loading, and a Save without a
// name would write there.
bool SavePreferences() { return store && store->Save("VK.CFG"); }

// Nothing is written here, so changes not yet saved do not reach the file.
void FreePreferences() { store.reset(); }

void SetModuleAvailability(int restricted) {
  // Every flag is rewritten, so a call with 0 lifts an earlier restriction. When restricted, kinds
  // 36 and 104 stay 1 while 37 and 103 become 0.
  for (int kind = 0; kind < kModuleKindCount; ++kind)
    ModuleAvailable[kind] = (restricted && kind >= 37 && kind <= 103) ? 0 : 1;
}
