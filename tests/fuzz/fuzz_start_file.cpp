// Fuzz target: the mission start-file reader over a fuzzed file, with a local walker and a
// "random" robot for its pod-slot blocks to fill. The directory lookup lists the current
// directory, so the target works inside a scratch one: give the fuzzer absolute corpus and
// artifact paths. The walker models come from the built game directory named by
// QUARN_GAME_DIR; without it the target does nothing.
// fuzz-libs: game
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/inventory/inventory.h"
#include "game/kinds/kind_names.h"
#include "game/math/angles.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/startup/mission_state.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "qpkapilib/qpkapi.h"
#include "tests/demo_archives.h"
#include "tests/test_support.h"

namespace {

bool SetUpWorld() {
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
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool ready = SetUpWorld();
  if (!ready) return 0;
  // A fresh robot to be claimed by a PILOT= line, and the player's name back each run.
  static int32_t robotId = -1;
  if (PodObject* old = FindPodById(robotId)) RemovePod(old);
  robotId = AddRobot(Vec3i{0, 0, 0}, "random", LocalTeamIndex, E_POD_MK1);
  GetPlayerPod()->podName = "Player";

  FILE* f = std::fopen("FUZZ.CFG", "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  QPKAPI::UnlogDir(0);
  QPKAPI::LogCurrentDir();

  Inventory* inventory = TheInventory();
  inventory->firstLine = 1;
  inventory->entries.clear();
  inventory->ReadStartFile("FUZZ");
  return 0;
}
