// The game world's tables as the walker and HUD benchmarks start them.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "tests/demo_archives.h"

// The demo models logged, then the sine tables, the random generator at `seed`, the handle and id
// tables, the collision grid and the entity pools. False, with the benchmark skipped, when
// QUARN_GAME_DIR names no built game directory.
inline bool StartBenchWorld(benchmark::State& state, uint32_t seed) {
  if (!testsupport::LogDemoModelArchives()) {
    state.SkipWithError("QUARN_GAME_DIR does not name a built game directory");
    return false;
  }
  InitSinCosTables();
  quarn::srand(seed);
  CreateHandleTable();
  CreateIdMap();
  CreateCollisionGrid();
  CreateEntityPools();
  return true;
}
