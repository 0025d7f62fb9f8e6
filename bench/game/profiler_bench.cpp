// The profiler's own cost: a Start/Stop pair in counter cycles beside the 65 cycles the report
// takes off and beside a plain loop; and the per-frame input pass as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "game/input/input_devices.h"
#include "game/input/input_state.h"
#include "game/input/mouse_sample.h"
#include "game/profiler/cycle_clock.h"
#include "game/profiler/profile_node.h"
#include "platform/win32/cycle_counter.h"
#include "platform/win32/window.h"

namespace {

// Counter cycles per pass of a plain loop that keeps one value alive.
double PlainLoopCycles() {
  const int rounds = 1000000;
  int value = 0;
  const uint64_t start = platform::ReadCycleCounter();
  for (int i = 0; i < rounds; ++i) {
    ++value;
    benchmark::DoNotOptimize(value);
  }
  return double(platform::ReadCycleCounter() - start) / rounds;
}

void BM_ProfileStartStopPair(benchmark::State& state) {
  ProfileNode* node = GetProfileNode("bench", __FILE__, __LINE__);
  const double plain = PlainLoopCycles();
  uint64_t pairs = 0;
  const uint64_t start = platform::ReadCycleCounter();
  for (auto _ : state) {
    node->Start();
    benchmark::DoNotOptimize(node->Stop());
    ++pairs;
  }
  const double each = double(platform::ReadCycleCounter() - start) / double(pairs);
  state.counters["cycles_per_pair"] = each;
  state.counters["assumed_cost"] = double(kProfileMeasureCost);
  state.counters["vs_assumed"] = each / double(kProfileMeasureCost);
  state.counters["plain_loop_cycles"] = plain;
  state.counters["vs_plain_loop"] = plain > 0 ? each / plain : 0;
  state.counters["counts_cycles"] = platform::CycleCounterIsTimeStamp() ? 1 : 0;  // else nanoseconds
  ReleaseProfileNode(node);
}
BENCHMARK(BM_ProfileStartStopPair);

LRESULT Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

void BM_PollInputShareOfFrame(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  WNDCLASSA wc;
  wc.lpfnWndProc = Plain;
  wc.lpszClassName = "InputBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "InputBench", "bench", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
  SetInputWindow(window);
  CreateInputDevices(256, 1, 1);
  SetMousePolling(1);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(PollInput(30, 0).flags);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    double(state.iterations());
  state.counters["ms_per_pass"] = ms;
  state.counters["share_of_60hz_frame"] = ms / (1000.0 / 60.0);
  ReleaseInputDevices();
  SetMousePolling(0);
  SetInputWindow(nullptr);
  DestroyWindow(window);
}
BENCHMARK(BM_PollInputShareOfFrame);

}  // namespace
