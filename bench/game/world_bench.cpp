// One world step (StepWorld) with the object pools filled to a share of their sizes, in
// microseconds, beside a plain loop that moves as many bare points (the "ratio" counter is
// the step's time over the loop's). WorldStepGrowth measures a quarter and full pools in one
// run and reports how much the step grows ("growth" = full / quarter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "obj3d/render_settings.h"
#include "rerado/frame_loop.h"
#include "tests/demo_archives.h"

namespace {

// A mission with every pool filled to percent of its size; everything lives for good.
struct FilledWorld {
  int32_t objects = 0;

  explicit FilledWorld(int percent) {
    InitSinCosTables();
    quarn::srand(11);
    CreateHandleTable();
    CreateIdMap();
    CreateCollisionGrid();
    // The pools load the shared meshes and the effects' textures from the built game directory.
    if (!testsupport::LogDemoModelArchives()) std::fprintf(stderr, "set QUARN_GAME_DIR to the built game directory\n");
    CreateEntityPools();
    SmokeOn = 1;
    auto share = [percent](int32_t size) { return size * percent / 100; };
    const int32_t pooled[][2] = {{E_HTANK, kHoverTankPoolSize}, {E_BASED, kBaseDefencePoolSize},
                                 {E_TOWER, kTowerPoolSize},     {E_RAVEN, kRavenPoolSize},
                                 {E_MINE1, kMinePoolSize},      {E_OUTPOST, kStructurePoolSize},
                                 {E_MODULE, kModulePoolSize}};
    for (const auto& [kind, size] : pooled) {
      for (int32_t i = 0; i < share(size); ++i) {
        CreateEntityByKind(kind, 0, 0, (i % 40) * 3000, -20000, (i / 40) * 3000 + kind * 500, i * 37,
                           0, 20, -1, 0, 0);
      }
    }
    for (int32_t i = 0; i < share(kProjectilePoolSize); ++i) {
      Projectile* p = SpawnProjectile(E_BULLET, 1, 0, -30000, 0, i * 7, 10, 200, -1, E_PULSE, 0, 7);
      if (p) p->lifetime = 0x7FFFFFFF;
    }
    for (int32_t i = 0; i < share(kFragmentPoolSize); ++i) {
      Fragment* f = SpawnDebris(E_FRAGMENT, 0, -30000, 0, i * 13, 30, nullptr, 0, 0, 0);
      if (f) f->lifetime = 0x7FFFFFFF;
    }
    for (int32_t i = 0; i < share(kEffectPoolSize); ++i) SpawnEffect(E_WAYPOINT, i, -1000, 0, 0, i);
    for (int32_t i = 0; i < share(kSmokePoolSize); ++i) SpawnSmoke(E_BLACKSMOKERING, i, -1000, 0, 0);
    RainView high;
    high.position = Vec3i{0, -1000000000, 0};  // drops that fall for the whole run
    for (int32_t i = 0; i < share(kRainDropPoolSize) / 20; ++i) SpawnRain(high);
    const EntityPools& p = *Entities();
    objects = p.projectiles.count + p.fragments.count + p.effects.count + p.smoke.count +
              p.hoverTanks.count + p.baseDefences.count + p.towers.count + p.ravens.count +
              p.mines.count + p.structures.count + p.modules.count + p.rain.count;
  }
  ~FilledWorld() {
    FreeEntityPools();
    QPKAPI::UnlogAllLibs();
    FreeCollisionGrid();
    FreeIdMap();
    FreeHandleTable();
  }
};

// Removes every shot of the list (the world keeps the rest).
void ClearEntitiesOf(ObjectList<Projectile>& list) {
  list.ForEach([&list](Projectile* p) {
    p->Remove();
    list.Free(p);
  });
}

double MicrosOfSteps(int steps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) StepWorld();
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / steps;
}

// Microseconds for a plain loop moving n bare points once.
double BaselineMicros(int32_t n) {
  std::vector<Vec3i> points(static_cast<size_t>(n)), velocity(static_cast<size_t>(n), Vec3i{3, 5, 7});
  const int rounds = 200;
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < rounds; ++r) {
    for (size_t i = 0; i < points.size(); ++i) {
      points[i].x += velocity[i].x;
      points[i].y += velocity[i].y;
      points[i].z += velocity[i].z;
    }
    benchmark::DoNotOptimize(points.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void BM_StepWorld(benchmark::State& state) {
  FilledWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) StepWorld();
  state.counters["objects"] = world.objects;
  state.counters["ratio"] = MicrosOfSteps(50) / BaselineMicros(world.objects);
}
BENCHMARK(BM_StepWorld)->Arg(25)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_WorldStepGrowth(benchmark::State& state) {
  double quarter = 0;
  double full = 0;
  for (auto _ : state) {
    {
      FilledWorld world(25);
      quarter = MicrosOfSteps(200);
    }
    {
      FilledWorld world(100);
      full = MicrosOfSteps(200);
    }
  }
  state.counters["quarter_us"] = quarter;
  state.counters["full_us"] = full;
  state.counters["growth"] = quarter > 0 ? full / quarter : 0;
}
BENCHMARK(BM_WorldStepGrowth)->Iterations(3)->Unit(benchmark::kMillisecond);

// Every unit pool full and 600 shots of the straight, homing and rocket kinds in flight (each
// kind flies its own way: streaks, trails, glows, swept paths). "share" is the step's time as a
// part of the 1/30 s that a world step may take.
void BM_StepWorldShotsInFlight(benchmark::State& state) {
  FilledWorld world(100);
  // The pulse shots of the filled world make room for a mix.
  ClearEntitiesOf(Entities()->projectiles);
  static constexpr int32_t kKinds[] = {E_B1FLASH, E_B3FLASH, E_MASS, E_GAUSS, E_PLASMA,
                                       E_ROCKEYE, E_TROCKET, E_PROTON, E_CLUSTER, E_PULSE};
  int32_t flying = 0;
  for (int32_t i = 0; i < kProjectilePoolSize; ++i) {
    Projectile* p = SpawnProjectile(E_BULLET, 1, (i % 30) * 2000, -30000, (i / 30) * 2000, i * 7, 10, 150, -1,
                                    kKinds[i % 10], 0x100000, 7);
    if (!p) continue;
    p->lifetime = p->launchLifetime = 0x7FFFFFFF;
    ++flying;
  }
  for (auto _ : state) StepWorld();
  state.counters["shots"] = flying;
  state.counters["objects"] = world.objects;
  state.counters["share"] = MicrosOfSteps(50) / (1e6 / 30.0);
}
BENCHMARK(BM_StepWorldShotsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
