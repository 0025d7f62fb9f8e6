/*
 * Spawns the sun, moves it into the sky and keeps the pointer that TheSun returns.
 */
#include "game/world/sun.h"

#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"

namespace {
Effect* sun = nullptr;
}  // namespace

Effect* CreateSun() {
  sun = SpawnEffect(E_SUN, 0, 0, 0, 0, 0);
  if (sun) sun->SetPosition(Vec3i{4000, -100000, 3000});
  return sun;
}

Effect* TheSun() { return sun; }
