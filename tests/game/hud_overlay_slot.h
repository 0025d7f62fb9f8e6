// A texture of the loaded databases bound to a slot of the recording overlay, so that a HUD
// panel adopting it paints into the overlay's memory.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "game/hud/hud_icons.h"
#include "obj3d/texture_table.h"
#include "tests/gfont/recording_overlay.h"

// The overlay slot the texture's bind now answers; -1 when the databases lack the texture.
inline int BindToOverlay(hudtest::RecordingOverlay& overlay, const char* name, int size) {
  const int id = HudTextureId(name);
  EXPECT_GE(id, 0) << name;
  if (id < 0) return -1;
  std::vector<uint8_t> pixels(size_t(size) * size_t(size), 0);
  const int slot = overlay.CreateTexture(pixels.data(), size, size, TextureTable[id].palette, 0, __FILE__, __LINE__);
  TextureTable[id].loaded = 1;
  TextureTable[id].deviceHandle = slot;
  return slot;
}
