// Filling a 640 x 480 x 32 page through the banked 32-bit routines on the simulated card's
// 64 KB window. The ratio "x_linear32" compares with LINEAR32's fill of the same page in the
// card's linear frame buffer; each bank switch of the model writes back and reloads the window.
#include <benchmark/benchmark.h>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/bank32.h"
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

void BM_Banked32Fill(benchmark::State& state) {
  gfxtest::InstallSimulatedWinRerado();
  pcvideo::VBEConfig config;
  pcvideo::VBEModeConfig mode;
  mode.number = 0x129;
  mode.width = 640;
  mode.height = 480;
  mode.bitsPerPixel = 32;
  mode.bytesPerLine = 640 * 4;
  mode.memoryModel = 6;
  mode.redSize = 8, mode.redPos = 16, mode.greenSize = 8, mode.greenPos = 8, mode.blueSize = 8, mode.bluePos = 0;
  mode.rsvdSize = 8, mode.rsvdPos = 24;
  config.modes = {mode};
  pcvideo::Machine().Reset(config);
  pcvideo::Machine().safeMode = 0;  // no video memory saved to a file

  GFX_registerPackedDrivers();
  GFX_registerDriver("LINEAR32.DRV", &LINEAR32_driver);
  int id = -1, m = 79;
  GFX_DC* dc = GFX_init(&id, &m, "") ? GFX_createDisplayDC(-1, -1, 1, 0, -1) : nullptr;
  if (!dc) {
    state.SkipWithError("no LINEAR32 640x480 display on the simulated card");
    GFX_exit();
    return;
  }
  GFX_makeCurrentDC(dc);
  GFX_setColor(0x00336699);
  const double baseline = gfxbench::NanosPerCall([&] {
    GFX_currentDC.r.active.fillRect(0, 0, 640, 480);
    benchmark::DoNotOptimize(dc->surface);
  });
  // The same state, drawing through the bank window instead.
  uint8_t* const linear = GFX_currentDC.surface;
  GFX_currentDC.surface = pcvideo::Machine().Conventional() + pcvideo::kBankedWindow;
  GFX_currentDC.bank = 0;
  GFX_bank = -1;
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    BANK32_fillRect(0, 0, 640, 480);
    benchmark::DoNotOptimize(GFX_currentDC.surface);
  }
  timer.Report(state, "linear32", baseline);
  state.SetBytesProcessed(state.iterations() * 640 * 480 * 4);
  GFX_currentDC.surface = linear;
  GFX_makeCurrentDC(nullptr);
  GFX_exit();
  // The next benchmark starts from an undetected card.
  LINEAR_resetForTests();
  VBE_resetForTests();
  gfxtest::UseWinRerado(nullptr);
}

}  // namespace

BENCHMARK(BM_Banked32Fill)->Unit(benchmark::kMicrosecond);
