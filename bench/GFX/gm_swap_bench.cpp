// GM_swapDirtyBuffers of a whole 640 x 480 x 8 frame and of a 64 x 64 region into a window,
// presentation included (SDL's dummy driver when headless); the ratio "x_memcpy" compares
// with a memcpy of the 8-bit frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "GFX/gm.h"
#include "GFX/palette.h"
#include "bench_ratio.h"

namespace {

// Opens the framework windowed at 640 x 480 with an 8-bit back buffer (once per process).
bool OpenWindow() {
  static bool open = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    GM_driverOptions options = *GM_getDriverOptions();
    options.word[10] = GM_allow8 | GM_addWindowed;
    GM_setDriverOptions(&options);
    GM_init("bench");
    GM_modeEntry entry;
    if (!GM_findMode(&entry, 640, 480, -1) || !GM_setMode(&entry, 1, 1, 0)) return false;
    GM_setPalette(GFX_defaultPalette8, 256, 0);
    GM_realizePalette(256, 0, 0);
    return true;
  }();
  return open;
}

double MemcpyFrameNs() {
  std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
  return gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
}

void Swap(benchmark::State& state, GFX_box box) {
  if (!OpenWindow()) {
    state.SkipWithError("no window");
    return;
  }
  const double baseline = MemcpyFrameNs();
  GFX_region* region = GFX_newRegion();
  GFX_unionRegionRect(region, &box);
  gfxbench::LoopTimer timer;
  for (auto _ : state) GM_swapDirtyBuffers(region, 0);
  timer.Report(state, "memcpy", baseline);
  GFX_freeRegion(region);
  state.SetBytesProcessed(state.iterations() * int64_t(box.right - box.left) * (box.bottom - box.top));
}

void BM_SwapDirtyFullFrame(benchmark::State& state) { Swap(state, GFX_box{0, 0, 640, 480}); }
void BM_SwapDirty64x64(benchmark::State& state) { Swap(state, GFX_box{288, 208, 352, 272}); }

}  // namespace

BENCHMARK(BM_SwapDirtyFullFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwapDirty64x64)->Unit(benchmark::kMicrosecond);
