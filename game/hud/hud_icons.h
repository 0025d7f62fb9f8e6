// Help icons: textured 128 x 128 quads that flash over parts of the HUD for a while (the help
// key shows them), fading out over their last 64 ticks.
#pragma once
#include <cstdint>

struct HudIcon {
  int bit;
  int group;  // the panel its place is relative to: 1 status, 2 radar, 3 module list
  const char* texture;
  int x, y;
  // Filled by LoadHudIcons.
  int textureId = -1;
  int screenX = 0, screenY = 0;
};

constexpr int kHudIconCount = 8;
constexpr int kHudIconSize = 128;
HudIcon* HudIconTable();

// The shown icons' bits and the game-clock tick at which they stop.
struct HudIconState {
  uint32_t mask = 0;
  int endTick = 0;
};
HudIconState& HudIcons();

// The brightness of the icons with `remaining` ticks left: 255 down to 64 ticks, then fading to
// 128 at the end tick (never below).
int HudIconBrightness(int remaining);

// The texture table id of a name, or -1 when the table has no texture of that name.
int HudTextureId(const char* name);
