// The mission program's world as the game-level fuzz targets need it: handles, ids, the
// collision grid, object pools, the walkers (their models from the demo archives of the game
// directory named by QUARN_GAME_DIR) and the inventory, with the single-player local walker.
#pragma once
#include <cstdlib>

#include "game/inventory/inventory.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_manager.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/math/angles.h"
#include "inc/startup/mission_state.h"
#include "tests/demo_archives.h"

namespace fuzzworld {

// False when the demo models are not there.
inline bool SetUp() {
  if (!testsupport::LogDemoModelArchives()) return false;
  InitSinCosTables();
  CreateHandleTable();
  CreateIdMap();
  CreateCollisionGrid();
  CreateEntityPools();
  PodSystemInit();
  CreateInventory();
  Multiplayer = 0;
  SetPlayerId(-1);
  // Freed at exit as a mission's unload frees them, so that each run's end goes through the
  // unload's order too (the mission program itself leaves them to the system when it exits
  // without an unload).
  std::atexit([] {
    FreeInventory();
    PodSystemShutdown();
    FreeEntityPools();
  });
  return true;
}

}  // namespace fuzzworld
