// The options screen: entering it (state 17) until its first full frame (game.cfg and
// vidcards.dat read, the video panel's boxes filled, the whole 800 x 600 x 16 screen redrawn),
// and switching between its two tabs, each switch building the other panel and drawing it.
// "x_frame_budget" is the time over the 16.7 ms of a 60 Hz frame. The demo content comes from
// the game directory named by QUARN_GAME_DIR (default build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/options_screen.h"
#include "qpkapilib/qpkapi.h"

namespace {

class BenchApp : public QuarnApp {
 public:
  using GameApp::StartGraphics;
  void SoundOff() { m_soundOn = 0; }
};

// Runs body(root) per iteration on a started application; false when the content is missing.
template <class Body>
void WithOptions(benchmark::State& state, const char* dirTemplate, Body body) {
  const char* env = std::getenv("QUARN_GAME_DIR");
  const std::string game = env ? env : "build/game";
  QPKAPI::Init(10, 1);
  if (QPKAPI::LogLib((game + "/over.qpk").c_str()) < 0 || QPKAPI::LogLib((game + "/fonts.qpk").c_str()) < 0) {
    state.SkipWithError("the game directory's over.qpk and fonts.qpk are needed (QUARN_GAME_DIR)");
    return;
  }
  std::string dir = dirTemplate;
  if (!mkdtemp(dir.data()) || chdir(dir.c_str()) != 0) std::abort();
  if (FILE* f = std::fopen("game.cfg", "w")) {
    std::fputs("Device 0\r\nMode 2\r\n", f);
    std::fclose(f);
  }
  pexalbench::MakeMemoryScreen();
  {
    BenchApp app;
    app.SoundOff();
    app.SetStartWindowed(true);
    app.StartGraphics();
    auto* root = static_cast<QuarnRoot*>(app.GetRoot());
    gfxbench::LoopTimer timer;
    body(state, root);
    timer.Report(state, "frame_budget", 16.7e6);
    app.SuspendGraphics();
  }
  Gadget::ReapDestroyed();
  GadBitmap::ReleaseCache();
  gm.dc = gm.displayDC = nullptr;
  GFX_exit();
  GM_resetState();
}

void BM_EnterOptionsScreen(benchmark::State& state) {
  WithOptions(state, "/tmp/options_bench.XXXXXX", [](benchmark::State& s, QuarnRoot* root) {
    for (auto _ : s) {
      root->GoToScreen(14);
      Gadget::ReapDestroyed();
      root->GoToScreen(QuarnRoot::kOptions);
      GameApp::OnGameLogic();
      GameApp::OnDraw();
    }
  });
}

void BM_SwitchOptionsTabs(benchmark::State& state) {
  WithOptions(state, "/tmp/options_tabs_bench.XXXXXX", [](benchmark::State& s, QuarnRoot* root) {
    root->GoToScreen(QuarnRoot::kOptions);
    auto* screen = static_cast<OptionsScreen*>(root->FindChild("OptionsScreen"));
    if (!screen) {
      s.SkipWithError("no options screen");
      return;
    }
    bool joystick = true;
    for (auto _ : s) {
      if (joystick)
        screen->ShowJoystickPanel();
      else
        screen->ShowVideoPanel();
      joystick = !joystick;
      GameApp::OnGameLogic();
      GameApp::OnDraw();
    }
  });
}

BENCHMARK(BM_EnterOptionsScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchOptionsTabs)->Unit(benchmark::kMillisecond);

}  // namespace
