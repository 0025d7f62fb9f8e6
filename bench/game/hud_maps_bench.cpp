// The map panes of the HUD. BM_PowerMapFirstScan: a team power map's first repaint, whose scan
// asks the tower list for the power at all 16,384 pixels in one update (32 active towers);
// "ms" its time and "budget%" its share of the 33.3 ms frame. BM_PlannerFill: the mission
// planner's turned, zoomed view filled from the demo-sized 512 x 512 map picture into its
// 128 x 128 panel; "vs_memset" its time over a memset of the panel's 16,384 bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "game/events/timed_events.h"
#include "game/hud/mplanner_hud.h"
#include "game/hud/poly_fill.h"
#include "game/hud/power_hud.h"
#include "game/object/handle_table.h"
#include "game/towers/tower_list.h"
#include "inc/config/preferences.h"
#include "inc/math/angles.h"
#include "tests/game/block_font.h"
#include "tests/gfont/recording_overlay.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_PowerMapFirstScan(benchmark::State& state) {
  InitSinCosTables();
  CreateHandleTable();
  CreateTimedEventList();
  CreateTowerList();
  for (int i = 0; i < 32; ++i) AddTower(100 + i, (i % 8) * 12000 - 42000, (i / 8) * 15000 - 30000, i % 4);
  for (TowerEntry* e = TheTowerList()->list.first; e; e = e->next) e->active = 1;
  SetHudFontImage(7, hudtest::BlockFont(3));
  hudtest::RecordingOverlay backend;
  Prefs.map_display = 6;
  PowerHud panel;
  double ms = 0;
  for (auto _ : state) {
    state.PauseTiming();
    panel.Init(60, 2);
    state.ResumeTiming();
    const auto start = Clock::now();
    panel.Update();
    ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    backend.calls.clear();
  }
  ms /= static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  state.counters["budget%"] = ms / 33.3 * 100;
  FreeTowerList();
  FreeTimedEventList();
  FreeHandleTable();
}
BENCHMARK(BM_PowerMapFirstScan)->Unit(benchmark::kMillisecond);

double MemsetNs(std::vector<uint8_t>& panel) {
  constexpr int kRounds = 20000;
  const auto start = Clock::now();
  for (int i = 0; i < kRounds; ++i) {
    std::memset(panel.data(), i & 0xFF, panel.size());
    benchmark::DoNotOptimize(panel.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kRounds;
}

void BM_PlannerFill(benchmark::State& state) {
  InitSinCosTables();
  std::vector<uint8_t> map(512 * 512);
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<uint8_t>(i * 7 + i / 512);
  std::vector<uint8_t> panel(kPlannerSize * kPlannerSize);
  MPlannerHud planner;
  planner.mapWidth = planner.mapHeight = 512;
  FillCorner corners[4];
  const int64_t centre = int64_t{256} << 16;
  planner.FitCorners(centre + (int64_t{10} << 16), centre - (int64_t{20} << 16), 300, corners);
  const FillTarget target{panel.data(), kPlannerSize, kPlannerSize, kPlannerSize};
  const FillSource source{map.data(), 512, 512};
  double ns = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    FillTexturedPolygon(target, corners, 4, source);
    benchmark::DoNotOptimize(panel.data());
    benchmark::ClobberMemory();
    ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  }
  state.counters["vs_memset"] = ns / static_cast<double>(state.iterations()) / MemsetNs(panel);
}
BENCHMARK(BM_PlannerFill);

}  // namespace
