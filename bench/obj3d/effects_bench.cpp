// The combat effects per frame: TickParticles and DrawParticles with the particle pool full,
// TickArcs and DrawArcs with 4000 beams, each as a share of the 33.3 ms frame and against a
// plain loop over as many records, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/obj3d/bench_support.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/angles.h"
#include "inc/math/random.h"
#include "obj3d/beams.h"
#include "obj3d/particles.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_view.h"

namespace {

using obj3dbench::NullBackend;

template <class Job>
double Seconds(Job job) {
  return obj3dbench::BestSeconds(job, 10);
}

// The baseline: one pass of plain float work over as many records.
double PlainLoop(int n) {
  std::vector<float> v(size_t(n) * 9, 1.0f);
  return Seconds([&] {
    for (float& f : v) f = f * 1.0001f + 0.5f;
    benchmark::DoNotOptimize(v.data());
  });
}

void Setup(NullBackend& backend) {
  InitSinCosTables();
  quarn::srand(3);
  SetRenderBackend(&backend);
  InitRenderLists();
  SetRenderClipRect(0, 0, 639, 479);
  SetFarDistance(120000);
  SetWorldViewMatrix(Matrix4{});
}

void FillParticles() {
  InitParticles();
  for (int i = 0; i < kParticlePoolSize; ++i) {
    const float x = float(i % 40) * 200 - 4000, y = float(i / 40) * 100 - 1200;
    const QuadPoint t[3] = {{x, y, 20000}, {x + 150, y, 20000}, {x, y + 150, 20000}};
    EffectQuad q;
    q.Set(t, 3);
    AddParticle(q);
  }
}

void FillArcs() {
  ClearArcs();
  for (int i = 0; i < kBeamPoolSize; ++i) {
    const float x = float(i % 80) * 100 - 4000, y = float(i / 80) * 40 - 1000;
    DrawLine3D(E_LIGHTNING, 1 << 30, Vec3{x, y, 20000}, Vec3{x + 80, y + 20, 20000}, 10);
  }
}

// range(0): 0 TickParticles, 1 DrawParticles.
void BM_Particles(benchmark::State& state) {
  NullBackend backend;
  Setup(backend);
  const bool draw = state.range(0) == 1;
  auto job = [&] {
    FillParticles();
    if (draw) {
      BeginRenderLists();
      DrawParticles();
      FlushRenderLists();
    } else {
      TickParticles();
    }
  };
  for (auto _ : state) job();
  const double fill = Seconds([] { FillParticles(); });
  const double own = std::max(0.0, Seconds(job) - fill);
  state.counters["particles"] = ParticleCount();
  state.counters["frame_share"] = own / 0.0333;
  state.counters["x_plain_loop"] = own / PlainLoop(kParticlePoolSize);
  SetRenderBackend(nullptr);
  FreeRenderLists();
}
BENCHMARK(BM_Particles)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

// range(0): 0 TickArcs, 1 DrawArcs.
void BM_Arcs(benchmark::State& state) {
  NullBackend backend;
  Setup(backend);
  FillArcs();
  const bool draw = state.range(0) == 1;
  auto job = [&] {
    if (draw) {
      BeginRenderLists();
      DrawArcs();
      FlushRenderLists();
    } else {
      TickArcs();
    }
  };
  for (auto _ : state) job();
  const double own = Seconds(job);
  state.counters["beams"] = ArcCount();
  state.counters["frame_share"] = own / 0.0333;
  state.counters["x_plain_loop"] = own / PlainLoop(kBeamPoolSize);
  ClearArcs();
  SetRenderBackend(nullptr);
  FreeRenderLists();
}
BENCHMARK(BM_Arcs)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace
