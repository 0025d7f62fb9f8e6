// One world step (StepWorld) with the object pools filled to a share of their sizes, in
// microseconds, beside a plain loop that moves as many bare points (the "ratio" counter is
// the step's time over the loop's). WorldStepGrowth measures a quarter and full pools in one
// run and reports how much the step grows ("growth" = full / quarter).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/kinds/kind_names.h"
#include "game/math/angles.h"
#include "game/math/random.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "game/world/collision_grid.h"
#include "game/world/entity_manager.h"
#include "obj3d/console_render_seam.h"
#include "rerado/frame_loop.h"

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
    FreeCollisionGrid();
    FreeIdMap();
    FreeHandleTable();
  }
};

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

}  // namespace
