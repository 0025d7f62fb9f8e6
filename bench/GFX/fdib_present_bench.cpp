// Presenting a 640 x 480 x 8 frame full screen through the DIB driver: the back buffer blitted
// into the full-screen window (palette expansion), the frame scaled to the desktop-sized window
// (SDL's dummy driver when headless). The ratio "x_memcpy" compares with a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/gm.h"
#include "GFX/palette.h"
#include "bench_ratio.h"

namespace {

void BM_PresentFullScreenDIB8(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  GM_driverOptions options = *GM_getDriverOptions();
  options.word[1] = 0;  // not through ReradoDraw,
  options.word[7] = 1;  // through the display settings
  options.word[10] = GM_allow8 | GM_addWindowed;
  GM_setDriverOptions(&options);
  const bool started = !gm.displayDC;  // another benchmark may have the framework open
  if (started) GM_init("bench");
  GM_modeEntry entry;
  if (!GM_findMode(&entry, 640, 480, 8) || entry.modeId == -1 || !GM_setMode(&entry, 0, 1, 1)) {
    state.SkipWithError("no full-screen 640x480x8 mode");
    return;
  }
  GM_setPalette(GFX_defaultPalette8, 256, 0);
  GM_realizePalette(256, 0, 0);
  std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) GM_copyBackBuffer(0);
  timer.Report(state, "memcpy", baseline);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  if (started) {
    // One pass of the loop, then the framework shuts down for the next benchmark.
    GM_setGameLogicFunc(GM_exitMainLoop);
    GM_mainLoop();
    GM_setGameLogicFunc(nullptr);
  } else {
    GM_setMode(&entry, 1, 1, 0);  // back to the window the other benchmark draws into
  }
}

}  // namespace

BENCHMARK(BM_PresentFullScreenDIB8)->Unit(benchmark::kMicrosecond);
