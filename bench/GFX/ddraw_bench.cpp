// The ReradoDraw display DC: a wrapped 8-bit span fill as a ratio to the same packed-pixel call
// without the lock bracket ("x_unwrapped": the bracket's cost), and a 640 x 480 x 8 flip with
// its presentation (SDL's dummy driver when headless) as a ratio to a memcpy of the frame
// ("x_memcpy").
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/ddraw.h"
#include "GFX/gm.h"
#include "GFX/pages.h"
#include "bench_ratio.h"

namespace {

// The framework full screen on "DDRAW8.DRV" at 640 x 480 x 8 with two pages, drawing into
// page 1; null when there is no such mode.
GFX_DC* Open(bool* started, GM_modeEntry* entry) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  GM_driverOptions options = *GM_getDriverOptions();
  options.word[1] = 1;  // ReradoDraw
  options.word[7] = 0;  // and not the display settings
  options.word[10] = GM_allow8 | GM_addWindowed;
  GM_setDriverOptions(&options);
  *started = !gm.displayDC;  // another benchmark may have the framework open
  if (*started) GM_init("bench");
  if (!GM_findMode(entry, 640, 480, 8) || std::strcmp(entry->name, "DDRAW8.DRV") != 0 || !GM_setMode(entry, 0, 2, 1))
    return nullptr;
  GFX_makeCurrentDC(gm.displayDC);
  GFX_setActivePage(gm.displayDC, 1);
  return gm.displayDC;
}

void Close(bool started, GM_modeEntry* entry) {
  if (started) {
    // One pass of the loop, then the framework shuts down for the next benchmark.
    GM_setGameLogicFunc(GM_exitMainLoop);
    GM_mainLoop();
    GM_setGameLogicFunc(nullptr);
  } else {
    GM_setMode(entry, 1, 1, 0);  // back to the window the other benchmark draws into
  }
}

void BM_WrappedSpanFill8(benchmark::State& state) {
  bool started = false;
  GM_modeEntry entry;
  if (!Open(&started, &entry)) {
    state.SkipWithError("no ReradoDraw display");
    return;
  }
  GFX_currentDC.colorValue = 0x2A;
  auto unwrapped = GFX_savedVector.style[GFX_rowSolid].scanLine;
  int y = 0;
  const double baseline = gfxbench::NanosPerCall([&] {
    unwrapped(y, 20, 620);
    y = (y + 1) % 480;
  });
  auto wrapped = GFX_currentDC.r.active.scanLine;
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    wrapped(y, 20, 620);
    y = (y + 1) % 480;
  }
  timer.Report(state, "unwrapped", baseline);
  Close(started, &entry);
}

void BM_Flip640x480x8(benchmark::State& state) {
  bool started = false;
  GM_modeEntry entry;
  GFX_DC* dc = Open(&started, &entry);
  if (!dc) {
    state.SkipWithError("no ReradoDraw display");
    return;
  }
  std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
  int page = 1;
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_setVisualPage(dc, page, 0);
    page ^= 1;
  }
  timer.Report(state, "memcpy", baseline);
  state.SetBytesProcessed(state.iterations() * 640 * 480);
  Close(started, &entry);
}

}  // namespace

BENCHMARK(BM_WrappedSpanFill8);
BENCHMARK(BM_Flip640x480x8)->Unit(benchmark::kMicrosecond);
