// The skirmish set-up screen: entering it (state 18) until its first full frame (the demo
// "skirmish.dat" read into its 22 boxes, the story flowed and the boxes placed, the whole
// 800 x 600 x 16 screen redrawn). "x_jpeg" is the time over decoding the screen's own 800 x 600
// background JPEG once. The demo content comes from the game directory named by QUARN_GAME_DIR
// (default build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "GFX/bitmap.h"
#include "GFX/jpeg.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/jpeg_decode.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "pexal/screens/skirmish.h"
#include "qpkapilib/qpkapi.h"

namespace {

class BenchApp : public QuarnApp {
 public:
  using GameApp::StartGraphics;
  void SoundOff() { m_soundOn = 0; }
};

void BM_EnterSkirmish(benchmark::State& state) {
  const char* env = std::getenv("QUARN_GAME_DIR");
  const std::string game = env ? env : "build/game";
  QPKAPI::Init(10, 1);
  if (QPKAPI::LogLib((game + "/over.qpk").c_str()) < 0 || QPKAPI::LogLib((game + "/fonts.qpk").c_str()) < 0 ||
      chdir(game.c_str()) != 0 || QPKAPI::LogCurrentDir() < 0) {
    state.SkipWithError("the game directory's over.qpk, fonts.qpk and skirmish.dat are needed (QUARN_GAME_DIR)");
    return;
  }
  pexalbench::MakeMemoryScreen();
  const double jpegNs = pexalbench::JpegDecodeNs("options.jpg");
  {
    BenchApp app;
    app.SoundOff();
    app.SetStartWindowed(true);
    app.StartGraphics();
    auto* root = static_cast<QuarnRoot*>(app.GetRoot());
    root->GoToScreen(QuarnRoot::kSkirmish);
    auto* screen = static_cast<Skirmish*>(root->FindChild("skirmish"));
    if (!screen || screen->GetCombos().size() != 22) state.SkipWithError("the demo skirmish.dat does not give 22 boxes");
    gfxbench::LoopTimer timer;
    for (auto _ : state) {
      root->GoToScreen(14);
      Gadget::ReapDestroyed();
      root->GoToScreen(QuarnRoot::kSkirmish);
      GameApp::OnGameLogic();
      GameApp::OnDraw();
    }
    timer.Report(state, "jpeg", jpegNs);
    root->GoToScreen(14);
    app.SuspendGraphics();
  }
  Gadget::ReapDestroyed();
  GadBitmap::ReleaseCache();
  gm.dc = gm.displayDC = nullptr;
  GFX_exit();
  GM_resetState();
}

BENCHMARK(BM_EnterSkirmish)->Unit(benchmark::kMillisecond);

}  // namespace
