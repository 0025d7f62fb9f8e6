// The ground grid on a generated city of 30,000 polygons (6,000 blocks, each a street floor,
// a roof and three walls): GroundHeightAt and GroundCollideEntity, listed beside a plain array
// read of the same points (BM_PlainArrayRead), one ray service pass with both queues full,
// BuildGroundHash as a share of a 16.7 ms frame ("frame_share"), and the bucket build beside
// the plain reference build on a smaller city ("speedup").
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/ai/ground_contact.h"
#include "game/ai/ground_grid.h"
#include "game/ai/raytrace.h"
#include "game/object/handle_table.h"
#include "game/world/game_object.h"
#include "tests/game/ground_model_builder.h"
#include "tests/game/ground_reference.h"

namespace {

constexpr float kBlock = 3000;

// columns x rows blocks centred on the origin.
GroundModelBuilder& City(int columns, int rows) {
  auto* b = new GroundModelBuilder;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const float x = (static_cast<float>(c) - columns / 2.0f) * kBlock, z = (static_cast<float>(r) - rows / 2.0f) * kBlock;
      const float roof = -2000.0f - static_cast<float>((c * 7 + r * 13) % 10) * 400.0f;
      b->Floor(x, z, x + kBlock, z + kBlock, -500);
      b->Floor(x + 500, z + 500, x + 2500, z + 2500, roof);
      b->WallX(x + 500, x + 2500, z + 500, roof, -500);
      b->WallZ(z + 500, z + 2500, x + 500, roof, -500);
      b->WallX(x + 500, x + 2500, z + 2500, roof, -500);
    }
  }
  b->Build();
  return *b;
}

MeshModel& BigCity() {
  static GroundModelBuilder& city = [] () -> GroundModelBuilder& {
    GroundModelBuilder& b = City(100, 60);
    GroundBuckets g;
    BuildGroundBuckets(b.model(), &g, nullptr);
    BuildGroundHash(&b.model());
    InstallGround(&b.model(), std::move(g));
    return b;
  }();
  return city.model();
}

std::vector<int32_t> Points(int n) {
  std::vector<int32_t> xs;
  uint32_t s = 12345;
  for (int i = 0; i < n; ++i) {
    s = s * 214013u + 2531011u;
    xs.push_back(static_cast<int32_t>(s >> 8) % 280000 - 140000);
  }
  return xs;
}

void BM_PlainArrayRead(benchmark::State& state) {
  std::vector<int16_t> grid(512 * 512, -7);
  const auto xs = Points(4096);
  size_t i = 0;
  for (auto _ : state) {
    const int32_t x = xs[i & 4095], z = xs[(i + 1) & 4095];
    benchmark::DoNotOptimize(grid[static_cast<size_t>(((z + 196608) / 768) * 512 + (x + 196608) / 768)]);
    ++i;
  }
}
BENCHMARK(BM_PlainArrayRead);

void BM_GroundHeightAt(benchmark::State& state) {
  BigCity();
  const auto xs = Points(4096);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(GroundHeightAt(xs[i & 4095], xs[(i + 1) & 4095]));
    ++i;
  }
}
BENCHMARK(BM_GroundHeightAt);

void BM_GroundCollideEntity(benchmark::State& state) {
  BigCity();
  const auto xs = Points(4096);
  GameObject object;
  size_t i = 0;
  for (auto _ : state) {
    object.position = Vec3i{xs[i & 4095], -500, xs[(i + 1) & 4095]};
    object.contactCount = 0;
    int32_t h = 0;
    benchmark::DoNotOptimize(GroundCollideEntity(object, &h));
    ++i;
  }
}
BENCHMARK(BM_GroundCollideEntity);

// Both queues full of rays across the city; each pass refills what was answered.
void BM_RaytraceServicePass(benchmark::State& state) {
  BigCity();
  CreateHandleTable();
  RaytraceInit();
  const auto xs = Points(4096);
  size_t i = 0;
  auto fill = [&] {
    while (PostRaytrace(1, kNullHandle, Vec3i{xs[i & 4095], -3000, xs[(i + 1) & 4095]},
                        Vec3i{xs[(i + 2) & 4095], -600, xs[(i + 3) & 4095]}, 2, 0, 0)) ++i;
    while (PostRaytrace(1, kNullHandle, Vec3i{xs[i & 4095], -3000, xs[(i + 1) & 4095]},
                        Vec3i{xs[(i + 2) & 4095], -600, xs[(i + 3) & 4095]}, kNoRequester, 0, 0)) ++i;
  };
  for (auto _ : state) {
    state.PauseTiming();
    fill();
    state.ResumeTiming();
    RaytraceService();
  }
  RaytraceFlush();
  FreeHandleTable();
}
BENCHMARK(BM_RaytraceServicePass)->Unit(benchmark::kMicrosecond);

void BM_BuildGroundHash(benchmark::State& state) {
  MeshModel& city = BigCity();
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    BuildGroundHash(&city);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["frame_share"] = total / static_cast<double>(state.iterations()) / 16.7e-3;
}
BENCHMARK(BM_BuildGroundHash)->Unit(benchmark::kMillisecond);

// The bucket build of a 2,000-polygon city: fast, and the plain reference in the same run.
void BM_BucketBuildBesideReference(benchmark::State& state) {
  static GroundModelBuilder& city = City(20, 20);
  double fast = 0, slow = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    GroundBuckets g;
    BuildGroundBuckets(city.model(), &g, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(SlowBuckets(city.model()));
    auto t2 = std::chrono::steady_clock::now();
    fast += std::chrono::duration<double>(t1 - t0).count();
    slow += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["fast_ms"] = fast * 1000 / static_cast<double>(state.iterations());
  state.counters["speedup"] = fast > 0 ? slow / fast : 0;
}
BENCHMARK(BM_BucketBuildBesideReference)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
