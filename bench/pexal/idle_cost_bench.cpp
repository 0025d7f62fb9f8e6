// What a still main screen of the installed front end costs, in a window and full screen: the
// program runs under Xvfb (started on a free display), and its CPU time over five seconds after
// the main screen settled is reported as "cpu_percent" of one core; "x_budget" is that over the
// budget of 5 %. The game directory is the one named by QUARN_GAME_DIR (default build/game);
// without Xvfb or the built front end the benchmark is skipped.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/pexal/idle_run.h"

namespace fs = std::filesystem;

namespace {

constexpr double kBudgetPercent = 5.0;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void BM_StillMainScreen(benchmark::State& state, std::vector<std::string> args) {
  const char* env = std::getenv("QUARN_GAME_DIR");
  const fs::path game = env ? env : "build/game";
  if (!idlerun::XvfbInstalled() || !fs::exists(game / "pexal.fun")) {
    state.SkipWithError("needs Xvfb and the built game directory (QUARN_GAME_DIR)");
    return;
  }
  char dirName[] = "/tmp/idle_cost_bench.XXXXXX";
  if (!mkdtemp(dirName)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const fs::path dir = dirName;
  for (const fs::directory_entry& e : fs::directory_iterator(game))
    if (e.is_regular_file()) fs::copy_file(e.path(), dir / e.path().filename());
  WriteText(dir / "game.cfg", "RESOLUTION=800x600\r\n");
  WriteText(dir / "input.txt", "800ms key 32\n1600ms key 32\n");  // both intro movies skipped
  double percent = -1;
  std::string failure;
  for (auto _ : state) {
    idlerun::RealDisplay x;
    idlerun::Run run;
    run.dir = dir.string();
    run.program = "pexal.fun";
    run.args = args;
    run.display = x.name();
    run.settings = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "QUARN_DEBUG_OUTPUT=1",
                    "QUARN_INPUT=" + (dir / "input.txt").string()};
    run.readyText = "GoToScreen 4\n";
    run.settleMs = 1500;
    const idlerun::Figure f = x.name().empty() ? idlerun::Figure{} : idlerun::MeasureIdle(run);
    percent = f.percent;
    if (x.name().empty())
      failure = "Xvfb did not start";
    else if (percent < 0)
      failure = "the main screen never came (exit " + std::to_string(f.exitCode) + "): " + f.errors;
    state.SetIterationTime(run.measureMs / 1000.0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  if (percent < 0) {
    state.SkipWithError(failure.c_str());
    return;
  }
  state.counters["cpu_percent"] = percent;
  state.counters["x_budget"] = percent / kBudgetPercent;
}

}  // namespace

BENCHMARK_CAPTURE(BM_StillMainScreen, window, std::vector<std::string>{"/W"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StillMainScreen, full_screen, std::vector<std::string>{})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
