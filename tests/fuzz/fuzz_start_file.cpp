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
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "inc/kinds/kind_names.h"
#include "inc/startup/mission_state.h"
#include "qpkapilib/qpkapi.h"
#include "tests/fuzz/fuzz_world.h"
#include "tests/test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static testsupport::TempDir dir(true);
  static const bool ready = fuzzworld::SetUp();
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
