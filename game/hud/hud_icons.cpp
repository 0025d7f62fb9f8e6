/*
 * Draws the help icons as screen quads from a fixed table, under one shared mask and one shared
 * end tick. LoadHudIcons fills in texture ids and screen places and has to run again whenever the
 * panels move. ShowHudIcons then sets bits, and DrawHudIcons draws them each frame until the clock
 * has passed the end tick.
 */
#include "game/hud/hud_icons.h"

#include <strings.h>

#include <algorithm>

#include "game/hud/hud_interface.h"
#include "inc/startup/game_clock.h"
#include "obj3d/render_lists.h"
#include "obj3d/texture_table.h"

namespace {

HudIcon table[kHudIconCount] = {
    {0, 1, "HUDbatt", 104, 352},  {1, 1, "HUDhull", 256, 336}, {2, 3, "HUDquant", 512, 116},
    {3, 3, "HUDquick", 512, 116}, {4, 2, "HUDradar", 36, 272}, {5, 1, "HUDshld", 232, 352},
    {6, 1, "HUDtpi", 352, 348},   {7, 1, "HUDweap", 120, 322},
};
HudIconState state;

}  // namespace

HudIcon* HudIconTable() { return table; }
HudIconState& HudIcons() { return state; }

int HudTextureId(const char* name) {
  const int id = TextureIdByName(name);
  // An unknown name comes back as entry 0: tell it apart by the entry's name.
  if (id < 0 || id >= TextureCount() || strncasecmp(TextureTable[id].name, name, sizeof TextureTable[id].name) != 0)
    return -1;
  return id;
}

// With 63 ticks left this gives 254, with 10 it gives 148; the lower bound catches negative
// counts.
int HudIconBrightness(int remaining) {
  if (remaining > 63) return 255;
  return std::max(128, 128 + 2 * remaining);
}

void LoadHudIcons() {
  for (HudIcon& icon : table) {
    icon.textureId = HudTextureId(icon.texture);
    HudPanelToScreen(icon.group, icon.x, icon.y, &icon.screenX, &icon.screenY);
  }
}

// New bits join those already shown, but the end tick is replaced, so a shorter call also shortens
// the earlier icons.
void ShowHudIcons(int bits, int ticks) {
  state.mask |= uint32_t(bits);
  state.endTick = GameClock + ticks;
}

void DrawHudIcons() {
  if (state.mask == 0) return;
  const int remaining = state.endTick - GameClock;
  const uint32_t b = uint32_t(HudIconBrightness(remaining));
  // The multiplication copies the brightness into all three colour bytes: 128 gives 0xFF808080.
  const uint32_t colour = 0xFF000000u + b * 0x10101u;
  for (const HudIcon& icon : table) {
    if (!(state.mask & (1u << icon.bit)) || icon.textureId < 0) continue;
    DrawScreenQuad(icon.textureId, float(icon.screenX), float(icon.screenY), kHudIconSize - 1, kHudIconSize - 1, colour);
  }
  // Cleared after the loop, so the icons still get one frame once the time has run out.
  if (remaining < 0) state.mask = 0;
}
