// The accelerated drivers on the simulated card, 640 x 480 x 8:
// - a software span through the access fallback (direct access opened and closed around each
//   call) as the ratio "x_packed" to the same span drawn by the bare packed routine;
// - a whole-screen fill by the accelerator's rectangle entry as the ratio "x_memset" to a
//   memset of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "GFX/dc.h"
#include "GFX/drivers/accel/accel_driver.h"
#include "GFX/drivers/accel/vbeaf.h"
#include "GFX/init.h"
#include "GFX/render_defaults.h"
#include "GFX/state.h"
#include "bench_ratio.h"
#include "platform/pcvideo/accel_sim.h"
#include "platform/pcvideo/pc_machine.h"
#include "tests/GFX/simulated_card.h"
#include "tools/afmake/afmake.h"

namespace {

// Starts ACCEL8 in 640 x 480 on a card whose driver file has all routines but those at
// `without`; null when that fails.
GFX_DC* StartAccel8(std::initializer_list<uint32_t> without) {
  gfxtest::InstallSimulatedWinRerado();
  pcvideo::Machine().Reset(pcvideo::VBEConfig{});
  pcvideo::Machine().safeMode = 0;  // no video memory saved to a file
  pcvideo::AccelSimMode mode;
  mode.number = 0x101;
  mode.width = 640;
  mode.height = 480;
  pcvideo::Accelerator().Reset(pcvideo::AccelSimConfig{{mode}});
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "accel_bench";
  std::filesystem::create_directories(dir);
  afmake::DriverLayout layout = afmake::FullDriver({0x101});
  for (uint32_t offset : without) layout.entries.erase(offset);
  if (!afmake::WriteFile((dir / "VBEAF.DRV").string(), afmake::Build(layout))) return nullptr;
  setenv("VBEAF_PATH", dir.c_str(), 1);
  GFX_registerPackedDrivers();
  GFX_registerDriver("ACCEL8.DRV", &ACCEL8_driver);
  int id = -1, m = 19;
  GFX_DC* dc = GFX_init(&id, &m, "") ? GFX_createDisplayDC(-1, -1, 1, 0, -1) : nullptr;
  if (dc) GFX_makeCurrentDC(dc);
  return dc;
}

void Stop() {
  GFX_exit();
  if (ACCEL_driver) VBEAF_unloadDriver(ACCEL_driver);
  ACCEL_driver = nullptr;
  ACCEL_resetForTests();
  pcvideo::InstallWinRerado("WDIR32.DLL", nullptr);
  unsetenv("VBEAF_PATH");
}

void BM_AccelFallbackSpan(benchmark::State& state) {
  // No span entry: the solid span slot holds the access fallback over the packed routine.
  GFX_DC* dc = StartAccel8({0x2B8, 0x2C4, 0x2D0});
  if (!dc) {
    state.SkipWithError("no ACCEL8 640x480 display on the simulated card");
    Stop();
    return;
  }
  GFX_setColor(7);
  auto span = GFX_currentDC.r.style[GFX_rowSolid].scanLine;
  auto packed = GFX_savedVector.style[GFX_rowSolid].scanLine;
  const int width = int(state.range(0));
  int y = 0;
  const double baseline = gfxbench::NanosPerCall([&] {
    packed(y, 0, width);
    y = (y + 1) % 480;
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    span(y, 0, width);
    y = (y + 1) % 480;
  }
  timer.Report(state, "packed", baseline);
  Stop();
}

void BM_AccelFill(benchmark::State& state) {
  GFX_DC* dc = StartAccel8({});
  if (!dc) {
    state.SkipWithError("no ACCEL8 640x480 display on the simulated card");
    Stop();
    return;
  }
  GFX_setColor(7);
  auto fill = GFX_currentDC.r.style[GFX_rowSolid].fillRect;
  std::vector<uint8_t> bytes(640 * 480);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memset(bytes.data(), 7, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    fill(0, 0, 640, 480);
    benchmark::DoNotOptimize(dc->frameBuffer);
  }
  timer.Report(state, "memset", baseline);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  Stop();
}

}  // namespace

BENCHMARK(BM_AccelFallbackSpan)->Arg(16)->Arg(640);
BENCHMARK(BM_AccelFill)->Unit(benchmark::kMicrosecond);
