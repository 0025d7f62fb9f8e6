// The game's side of the effects' world (obj3d's EffectWorldInterface): the entity pools, the
// ground and the message panel.
#pragma once
#include "obj3d/effect_world_interface.h"

class GameEffectWorld final : public EffectWorldInterface {
 public:
  void SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime) override;
  bool GroundSegmentClear(const Vec3i& a, const Vec3i& b) override;
  void DisplayMessage(const char* text) override;
};

// Makes the game's world the effects' one. The program's start does it: the message panel's
// file installs it while the program's statics are made, so every program and test that links
// the game's messages has it.
void InstallGameEffectWorld();
