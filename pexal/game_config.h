// game.cfg, the one settings file of the whole system: the front end's option screens write it,
// the front end reads its launch options from it and the mission program reads it as its
// preference file. GameConfig is its in-memory form, edited in place by the option panels.
#pragma once
#include <cstdint>
#include <string>

struct GameConfig {
  bool autoHeadTracking = false;
  bool hiresTextures = true;
  bool fog = true;
  bool eightBitTextures = false;
  bool dynamicLighting = true;
  bool rerado3D = true;  // false: the mission program runs on Glide
  bool skyDome = true;
  bool filter = true;
  bool glow = true;
  bool detailMap = true;
  int32_t chipSet = 0;   // the chosen video card's number
  int32_t device = -1;   // index into DeviceList; -1: no device chosen yet
  int32_t mode = 2;      // 0 512x384, 1 640x400, 2 640x480, 3 800x600, all 16-bit
  int32_t joyMode = 0;
  int32_t joyZTwist = 0;
  int32_t joyTurnRev = 0;
  std::string videoCard;       // the chosen card's name, blanks and all
  std::string resolutionName;  // the video panel's own; never written
};

// The leading decimal integer of a settings value ("3abc" is 3, a word is 0), saturated at the
// int32 range.
int32_t LeadingInteger(const char* text);

// Fills the record from the file, over what it holds: keys in any case, "key value",
// "key=value" and "key = value" alike; unknown keys, and the keys the screen recomputes
// (Rerado3D, FullScreen, ChipSet), are skipped. A line longer than 255 characters is cut there
// and the rest of it skipped. False when the file cannot be opened (the record is untouched).
bool ReadGameCfg(GameConfig& config, const char* fileName = "game.cfg");
// The 18 lines as written, each ended by CR LF.
std::string GameCfgText(const GameConfig& config);
// Writes the file through a temporary file renamed over the old one: on failure the old file
// stays as it was and false comes back.
bool WriteGameCfg(const GameConfig& config, const char* fileName = "game.cfg");
