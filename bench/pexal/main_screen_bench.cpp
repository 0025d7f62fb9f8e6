// Entering the main screen (state 4) until its first full frame is drawn: the screen and its
// buttons made, the JPEG background decoded (cold: the picture cache emptied first, as after a
// mission; warm: the picture still cached) and the whole 800 x 600 x 16 screen redrawn.
// "x_frame_budget" is the time over the 16.7 ms of a 60 Hz frame. The demo content comes from
// the game directory named by QUARN_GAME_DIR (default build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "qpkapilib/qpkapi.h"

int ProgramMain(int, char**) { return 1; }

namespace {

class BenchApp : public QuarnApp {
 public:
  using GameApp::StartGraphics;
  void SoundOff() { m_soundOn = 0; }
};

void EnterMainScreen(benchmark::State& state, bool cold) {
  const char* env = std::getenv("QUARN_GAME_DIR");
  const std::string game = env ? env : "build/game";
  QPKAPI::Init(10, 1);
  if (QPKAPI::LogLib((game + "/over.qpk").c_str()) < 0 || QPKAPI::LogLib((game + "/fonts.qpk").c_str()) < 0) {
    state.SkipWithError("the game directory's over.qpk and fonts.qpk are needed (QUARN_GAME_DIR)");
    return;
  }
  char dir[] = "/tmp/main_screen_bench.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  if (FILE* f = std::fopen("game.cfg", "w")) std::fclose(f);  // no first-run box
  pexalbench::MakeMemoryScreen();
  {
    BenchApp app;
    app.SoundOff();
    app.SetStartWindowed(true);
    app.StartGraphics();
    auto* root = static_cast<QuarnRoot*>(app.GetRoot());
    gfxbench::LoopTimer timer;
    for (auto _ : state) {
      root->GoToScreen(14);
      Gadget::ReapDestroyed();
      if (cold) GadBitmap::ReleaseCache();
      root->GoToScreen(QuarnRoot::kMainScreen);
      GameApp::OnGameLogic();
      GameApp::OnDraw();
    }
    timer.Report(state, "frame_budget", 16.7e6);
    app.SuspendGraphics();
  }
  Gadget::ReapDestroyed();
  GadBitmap::ReleaseCache();
  gm.dc = gm.displayDC = nullptr;
  GFX_exit();
  GM_resetState();
}

void BM_EnterMainScreenCold(benchmark::State& state) { EnterMainScreen(state, true); }
void BM_EnterMainScreenWarm(benchmark::State& state) { EnterMainScreen(state, false); }
BENCHMARK(BM_EnterMainScreenCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterMainScreenWarm)->Unit(benchmark::kMillisecond);

}  // namespace
