// One AI tick of a full mission: two teams of hovertanks and base defences facing each other
// on an open square of a generated city of 3,600 blocks, every unit with its awareness and threat watcher, the
// line-of-sight rays, the path searches of the tanks sent across the map, and the fire
// controls with their phantom and real shots filling the pools. The figure is the world step's
// time (which runs every AI core, the watchers, the ray service and the search service) as a
// share of the 16.7 ms frame budget ("frame_share"), beside the same step of the same pools
// without AI units ("vs_no_ai": the step's time over that one's). The other counters tell what
// the AI was doing: contacts held, tanks holding a found path, phantom-confirmed targets, real
// shots and shots in flight (the pooled units carry no collision model, so phantoms aimed at
// them miss and no target is confirmed here).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>

#include "game/ai/ai_core.h"
#include "game/ai/awareness.h"
#include "game/ai/behavior.h"
#include "game/ai/fire_control.h"
#include "game/ai/ground_grid.h"
#include "game/ai/motion.h"
#include "game/ai/nav_graph.h"
#include "game/ai/raytrace.h"
#include "game/ai/search_agent.h"
#include "game/ai/threat.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/object/message_codes.h"
#include "game/object/message_dispatch.h"
#include "game/world/armed_units.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "game/world/game_ai_world.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "inc/startup/game_clock.h"
#include "rerado/frame_loop.h"
#include "tests/demo_archives.h"
#include "tests/game/ground_model_builder.h"
#include "tests/game/nav_test_graphs.h"

namespace {

constexpr int kBlocks = 60;  // kBlocks x kBlocks city blocks
constexpr float kBlock = 3000;
constexpr int32_t kStreet = -500;

// The city's ground, built once: a street floor, a roof and three walls a block.
void InstallCity() {
  static bool done = false;
  if (done) return;
  done = true;
  auto* b = new GroundModelBuilder;
  for (int r = 0; r < kBlocks; ++r) {
    for (int c = 0; c < kBlocks; ++c) {
      const float x = (static_cast<float>(c) - kBlocks / 2.0f) * kBlock;
      const float z = (static_cast<float>(r) - kBlocks / 2.0f) * kBlock;
      const float roof = -2000.0f - static_cast<float>((c * 7 + r * 13) % 10) * 400.0f;
      b->Floor(x, z, x + kBlock, z + kBlock, kStreet);
      // An open square in the middle, where the armies meet.
      if (std::abs(r - kBlocks / 2) <= 2 && std::abs(c - kBlocks / 2) <= 12) continue;
      b->Floor(x + 500, z + 500, x + 2500, z + 2500, roof);
      b->WallX(x + 500, x + 2500, z + 500, roof, kStreet);
      b->WallZ(z + 500, z + 2500, x + 500, roof, kStreet);
      b->WallX(x + 500, x + 2500, z + 2500, roof, kStreet);
    }
  }
  b->Build();
  GroundBuckets g;
  BuildGroundBuckets(b->model(), &g, nullptr);
  BuildGroundHash(&b->model());
  InstallGround(&b->model(), std::move(g));
}

// A navigation node at every street crossing.
void InstallStreetGraph() {
  NavGraphBuilder b;
  const int32_t origin = static_cast<int32_t>(-kBlocks / 2.0f * kBlock) + 250;
  b.Grid(kBlocks, kBlocks, static_cast<int32_t>(kBlock), origin, origin);
  b.Install();
}

// A mission: the ground, the graph, the pools and (with units) two armies in a band across the
// middle of the city, the tanks of each side sent to the far side.
struct Mission {
  int32_t aiUnits = 0;

  explicit Mission(bool units) {
    InitSinCosTables();
    quarn::srand(5);
    GameClock = 1000;
    CreateHandleTable();
    CreateIdMap();
    CreateCollisionGrid();
    InstallCity();
    InstallStreetGraph();
    RaytraceInit();
    ThreatListCreate();
    InstallGameAiWorld();
    if (!testsupport::LogDemoModelArchives()) {
      std::fprintf(stderr, "set QUARN_GAME_DIR to the built game directory\n");
    }
    CreateEntityPools();
    if (units) Deploy();
    // Filler objects so the pools carry their usual load besides the armies.
    for (int32_t i = 0; i < kEffectPoolSize / 2; ++i) SpawnEffect(E_WAYPOINT, i, -1000, 0, 0, i);
    for (int32_t i = 0; i < kSmokePoolSize / 2; ++i) SpawnSmoke(E_BLACKSMOKERING, i, -1000, 0, 0);
  }
  ~Mission() {
    FreeEntityPools();
    ResetSearchService();
    ThreatListFree();
    RaytraceFlush();
    RemoveGameAiWorld();
    QPKAPI::UnlogAllLibs();
    TheNavGraph().Clear();
    FreeCollisionGrid();
    FreeIdMap();
    FreeHandleTable();
  }

  void Deploy() {
    const int32_t street = static_cast<int32_t>(kBlock);
    const int32_t side = kHoverTankPoolSize / 2;
    for (int32_t team = 0; team < 2; ++team) {
      // The two lines stand 8,000 apart on the square, within sight and range of each other.
      const int32_t z = team == 0 ? -4000 : 4000;
      const int32_t heading = team == 0 ? 0 : 2048;
      for (int32_t i = 0; i < side; ++i) {
        const int32_t x = (i - side / 2) * street / 2 + 250;
        const int32_t id = CreateEntityByKind(E_HTANK, 0, 0, x, kStreet, z, heading, 0, 0, -1, 0, team);
        if (id < 0) continue;
        ++aiUnits;
        // The travel speed a script would give them, then sent across the map: a path search
        // through the street graph.
        Entities()->hoverTanks.ForEach([id](HoverTank* t) {
          if (t->id == id && t->ai) t->ai->SetPersonality(PT_TRAVEL, 100);
        });
        static Vec3i goals[2] = {Vec3i{0, kStreet, 80000}, Vec3i{0, kStreet, -80000}};
        SendToId(id, MSG_GOPOSITION, 0, reinterpret_cast<intptr_t>(&goals[team]));
      }
      for (int32_t i = 0; i < kBaseDefencePoolSize / 2; ++i) {
        const int32_t x = (i - kBaseDefencePoolSize / 4) * street + 250;
        const int32_t kind = E_BASED + i % 4;
        if (CreateEntityByKind(kind, 0, 0, x, kStreet, z + (team == 0 ? -1500 : 1500), heading, 0, 0, -1, 0,
                               team) >= 0) {
          ++aiUnits;
        }
      }
    }
  }
};

double MillisOfSteps(int steps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    GameClock += 4;
    StepWorld();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / steps;
}

void BM_AiTickOfAFullMission(benchmark::State& state) {
  double without = 0;
  {
    Mission empty(false);
    MillisOfSteps(20);
    without = MillisOfSteps(100);
  }
  Mission mission(true);
  // Let the watchers see, the searches start and the first volleys fly before measuring.
  MillisOfSteps(240);
  for (auto _ : state) {
    GameClock += 4;
    StepWorld();
  }
  const double step = MillisOfSteps(200);
  EntityPools& p = *Entities();
  int32_t contacts = 0, confirmed = 0, fired = 0, paths = 0;
  auto count = [&](auto* unit) {
    if (!unit->ai) return;
    if (const Awareness* a = unit->ai->awareness()) contacts += a->count();
    if (const FireControl* f = unit->ai->primary()) {
      confirmed += f->confirmedTargets();
      fired += f->shotsFired();
    }
    if (const Motion* m = unit->ai->motion(); m && m->searchAgent() && m->searchAgent()->pointCount() > 1) ++paths;
  };
  p.hoverTanks.ForEach([&](HoverTank* t) { count(t); });
  p.baseDefences.ForEach([&](BaseDefence* d) { count(d); });
  state.counters["ai_units"] = mission.aiUnits;
  state.counters["contacts"] = contacts;
  state.counters["confirmed"] = confirmed;
  state.counters["real_shots"] = fired;
  state.counters["paths"] = paths;  // tanks holding a found path of several nodes
  state.counters["in_flight"] = p.projectiles.count;
  state.counters["step_ms"] = step;
  state.counters["frame_share"] = step / 16.7;
  state.counters["vs_no_ai"] = without > 0 ? step / without : 0;
}
BENCHMARK(BM_AiTickOfAFullMission)->Unit(benchmark::kMillisecond);

}  // namespace
