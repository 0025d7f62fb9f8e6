// UpdateAllPods with 64 walking robots, in microseconds per call, and as a share of the
// 1/30 s a world step may take ("share_of_step", 1.0 = the whole step). The walker models come
// from the built game directory: run with QUARN_GAME_DIR set to it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/game/bench_world.h"
#include "game/config/game_values.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/pods/pod_manager.h"
#include "game/pods/pod_object.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/mission_state.h"
#include "tests/demo_archives.h"
#include "tests/game/world_fake_ground.h"

namespace {

void UpdateAllPods64(benchmark::State& state) {
  if (!StartBenchWorld(state, 5)) return;
  FakeGround ground(0.0f, 0.0f, 0.0f);
  Multiplayer = 0;
  Values.MaxSpeed_MKII = 100;
  Values.AccelFwd_MKII = 4;
  Values.MaxTurnRate_MKII = 40;
  Values.MassFactor_MKII = 1;
  PodSystemInit();
  SetPlayerId(-1);
  for (int i = 0; i < 63; ++i) {
    PodObject* pod = FindPodById(AddRobot(Vec3i{(i % 8) * 4000, 0, (i / 8) * 4000}, "bot", 1 + i % 3, E_POD_MK2));
    pod->RandomLoadout();
    pod->SetDriveValue(200);
    pod->SetTurnValue(40);
  }
  double micros = 0;
  int64_t calls = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ++WorldTick;
    UpdateAllPods();
    micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    ++calls;
  }
  const double perCall = calls ? micros / static_cast<double>(calls) : 0;
  state.counters["us_per_update"] = perCall;
  state.counters["share_of_step"] = perCall / (1e6 / 30.0);
  PodSystemShutdown();
  FreeEntityPools();
  FreeCollisionGrid();
  FreeIdMap();
  FreeHandleTable();
}
BENCHMARK(UpdateAllPods64)->Unit(benchmark::kMicrosecond);

}  // namespace
