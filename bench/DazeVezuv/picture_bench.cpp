// GadBitmap::Load of an 800 x 600 JPEG through the archive library into the display's format
// (a 32-bit screen DC): cold (the cache released before each load) and from the cache.
// "x_loadJPEG" is the time per load over the bare GFX_loadJPEGExt of the same file.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "GFX/bitmap.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/ellipse.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/jpeg.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "bench/GFX/bench_ratio.h"
#include "qpkapilib/qpkapi.h"

namespace {

constexpr int kWidth = 800, kHeight = 600;

// GFX on the packed drivers with a 32-bit memory DC as the screen, and a scratch directory
// holding "back.jpg", logged with the archive library.
struct Setup {
  std::string dir;
  std::string path;
  GFX_DC* screen = nullptr;
  char oldDir[4096] = {};

  Setup() {
    GFX_exit();
    GM_resetState();
    GFX_resetDriverTable();
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    GFX_resultCode = grOK;
    screen = GFX_createMemoryDC(640, 480, 32, &PACK_pixelFormats[4]);
    gm.dc = gm.displayDC = screen;
    char templ[] = "/tmp/picture_bench.XXXXXX";
    dir = ::mkdtemp(templ) ? templ : "/tmp";
    path = dir + "/back.jpg";
    GFX_DC* dc = GFX_createMemoryDC(kWidth, kHeight, 32, &PACK_pixelFormats[4]);
    GFX_DC* previous = GFX_makeCurrentDC(dc);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        GFX_setColorRGB(x * 255 / kWidth, y * 255 / kHeight, (x ^ y) & 255);
        GFX_pixelCoord(x, y);
      }
    GFX_makeCurrentDC(previous);
    GFX_saveJPEGFromDC(dc, path.c_str(), 0, 0, kWidth, kHeight, 90);
    GFX_destroyDC(dc);
    QPKAPI::Init(10, 1);
    // The archive library lists the current directory.
    if (::getcwd(oldDir, sizeof oldDir) && ::chdir(dir.c_str()) == 0) QPKAPI::LogCurrentDir();
  }
  ~Setup() {
    GadBitmap::ReleaseCache();
    if (oldDir[0] && ::chdir(oldDir) != 0) std::perror("chdir");
    std::remove(path.c_str());
    ::rmdir(dir.c_str());
  }

  double BareLoadNs() const {
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    const double ns = gfxbench::NanosPerCall([&] {
      GFX_bitmap* bm = GFX_loadJPEGExt(f, 0, size, 0);
      benchmark::DoNotOptimize(bm);
      GFX_unloadBitmap(bm);
    });
    std::fclose(f);
    return ns;
  }
};

void BM_GadBitmapLoadCold(benchmark::State& state) {
  Setup setup;
  const double bareNs = setup.BareLoadNs();
  if (!GadBitmap("back.jpg", false).IsLoaded()) {
    state.SkipWithError("the picture does not load");
    return;
  }
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GadBitmap::ReleaseCache();
    GadBitmap picture("back.jpg", false);
    benchmark::DoNotOptimize(picture.GetBitmap());
  }
  timer.Report(state, "loadJPEG", bareNs);
}
BENCHMARK(BM_GadBitmapLoadCold)->Unit(benchmark::kMillisecond);

void BM_GadBitmapLoadCached(benchmark::State& state) {
  Setup setup;
  const double bareNs = setup.BareLoadNs();
  GadBitmap warm("back.jpg", false);
  if (!warm.IsLoaded()) {
    state.SkipWithError("the picture does not load");
    return;
  }
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GadBitmap picture("back.jpg", false);
    benchmark::DoNotOptimize(picture.GetBitmap());
  }
  timer.Report(state, "loadJPEG", bareNs);
}
BENCHMARK(BM_GadBitmapLoadCached)->Unit(benchmark::kMicrosecond);

}  // namespace
