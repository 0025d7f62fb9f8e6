/*
 * Passes the effects' requests for smoke, ground-segment tests and panel text to the global
 * functions of the same names, through one static object that InstallGameEffectWorld registers by
 * address.
 */
#include "game/world/game_effect_world.h"

#include "game/ai/ground_segment.h"
#include "game/messages/game_messages.h"
#include "game/world/entity_manager.h"

void GameEffectWorld::SpawnSmoke(int32_t kind, int32_t x, int32_t y, int32_t z, int32_t lifetime) {
  ::SpawnSmoke(kind, x, y, z, lifetime);
}

bool GameEffectWorld::GroundSegmentClear(const Vec3i& a, const Vec3i& b) { return ::GroundSegmentClear(a, b); }

void GameEffectWorld::DisplayMessage(const char* text) { ::DisplayMessage(text); }

void InstallGameEffectWorld() {
  static GameEffectWorld world;
  SetEffectWorld(&world);
}
