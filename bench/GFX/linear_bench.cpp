// Clearing a 640 x 480 x 8 screen through LINEAR8 into the simulated card's linear frame
// buffer. The ratio "x_memset" compares with a memset of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/vbe/linear_driver.h"
#include "GFX/init.h"
#include "GFX/render_vector.h"
#include "GFX/state.h"
#include "GFX/winrerado.h"
#include "bench_ratio.h"
#include "platform/pcvideo/pc_machine.h"
#include "tests/GFX/simulated_card.h"

namespace {

void BM_Linear8Clear(benchmark::State& state) {
  gfxtest::InstallSimulatedWinRerado();
  pcvideo::VBEConfig config;
  pcvideo::VBEModeConfig mode;
  mode.number = 0x101;
  mode.width = 640;
  mode.height = 480;
  mode.bytesPerLine = 640;
  config.modes = {mode};
  pcvideo::Machine().Reset(config);
  pcvideo::Machine().safeMode = 0;  // no video memory saved to a file

  GFX_registerPackedDrivers();
  GFX_registerDriver("LINEAR8.DRV", &LINEAR8_driver);
  int id = -1, m = 19;
  GFX_DC* dc = GFX_init(&id, &m, "") ? GFX_createDisplayDC(-1, -1, 1, 0, -1) : nullptr;
  if (!dc) {
    state.SkipWithError("no LINEAR8 640x480 display on the simulated card");
    GFX_exit();
    return;
  }
  GFX_makeCurrentDC(dc);
  std::vector<uint8_t> bytes(640 * 480);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memset(bytes.data(), 7, bytes.size());
    benchmark::DoNotOptimize(bytes.data());
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_clearDevice();
    benchmark::DoNotOptimize(dc->frameBuffer);
  }
  timer.Report(state, "memset", baseline);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  GFX_exit();
  gfxtest::UseWinRerado(nullptr);
}

}  // namespace

BENCHMARK(BM_Linear8Clear)->Unit(benchmark::kMicrosecond);
