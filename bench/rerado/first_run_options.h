// The options a new player has: what the front end writes into game.cfg on its first run (the
// first-run box leads to the options screen, whose back writes the file), with the choices a
// player makes there: the renderer (a first run takes the Glide entry, the device list's
// second after the display's own device, the Rerado3D path) and the resolution. The rest is as
// a first run leaves it: the record's defaults (high-resolution textures where HIRES.QPK is,
// dynamic lighting, filtering, no automatic head tracking) and the card list's first card,
// whose own defaults are taken only when a card is picked. The mission program reads them over
// its preferences, whose defaults differ (low-resolution textures, chip set 0, head tracking).
// The fight benchmarks run with them; a front-end test checks a first run writes the same.
#pragma once
#include <string>

#include "pexal/game_config.h"

namespace frame_bench {

// glide: the Glide entry, else the display's device; mode: the game.cfg Mode (2: 640 x 480,
// 3: 800 x 600); hires: whether the game directory holds HIRES.QPK.
inline std::string FirstRunOptions(bool glide, int mode, bool hires) {
  GameConfig options;
  options.hiresTextures = hires;
  options.videoCard = "Generic 3D Accelerator";  // the first card of vidcards.dat
  options.chipSet = 1;                           // its number
  options.rerado3D = !glide;
  options.device = glide ? 1 : 0;
  options.mode = mode;
  return GameCfgText(options);
}

}  // namespace frame_bench
