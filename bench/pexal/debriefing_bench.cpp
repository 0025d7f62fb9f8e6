// Entering the debriefing (state 19) until its first full frame on the 800 x 600 x 16 memory DC:
// the result file read through the player (50 salvage lines), the events file's blocks, the
// screen with its pictures, the salvage list box and the performance table made, the whole
// screen drawn. "x_jpeg" is the time over decoding the screen's own 800 x 600 background JPEG
// once. The demo content comes from the game directory named by QUARN_GAME_DIR (default
// build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "GFX/bitmap.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/jpeg.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/jpeg_decode.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/campaign/player.h"
#include "pexal/quarn_app.h"
#include "pexal/quarn_root.h"
#include "qpkapilib/qpkapi.h"

namespace {

class BenchApp : public QuarnApp {
 public:
  using GameApp::StartGraphics;
  void SoundOff() { m_soundOn = 0; }
};

void Write(const char* name, const std::string& text) {
  if (FILE* f = std::fopen(name, "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
}

bool Copy(const std::string& from, const char* to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::string bytes;
  char buffer[65536];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, n);
  std::fclose(in);
  Write(to, bytes);
  return true;
}

void BM_EnterDebriefing(benchmark::State& state) {
  const char* env = std::getenv("QUARN_GAME_DIR");
  const std::string game = env ? env : "build/game";
  char dir[] = "/tmp/debriefing_bench.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  if (!Copy(game + "/Modules.dat", "Modules.dat")) {
    state.SkipWithError("the game directory's Modules.dat is needed (QUARN_GAME_DIR)");
    return;
  }
  Write("events.txt", "DEBRIEFING\nWIN n.wav\nPAGE 0:00 FOR 0:05\n\"The field is ours.\"\nEND\nENDDEBRIEFING\n");
  Write("n.wav", "RIFF");
  Write("events.inv", "EVENTSFILE=./events.txt\r\n");
  std::string result = "PRIMARY_END_GAME=1\r\nSECONDARY_END_GAME=0\r\nPERF_START\r\nshots_fired_by_player 12\r\nPERF_END\r\n";
  for (int i = 0; i < 50; ++i)
    result += "ADD_PILOT_TO_SALVAGE=Pilot " + std::to_string(i) + ",600,40,41,42,43,44,45,0\r\n";
  result += "END_GAMESOUT.CFG\r\n";
  Write("GamesOut.cfg", result);
  QPKAPI::Init(10, 1);
  if (QPKAPI::LogLib((game + "/hub.qpk").c_str()) < 0 || QPKAPI::LogLib((game + "/fonts.qpk").c_str()) < 0) {
    state.SkipWithError("the game directory's hub.qpk and fonts.qpk are needed (QUARN_GAME_DIR)");
    return;
  }
  QPKAPI::LogCurrentDir();
  ThePlayer().LoadScript("./events.inv");
  pexalbench::MakeMemoryScreen();
  const double jpegNs = pexalbench::JpegDecodeNs("debrief.jpg");
  {
    BenchApp app;
    app.SoundOff();
    app.SetStartWindowed(true);
    app.StartGraphics();
    auto* root = static_cast<QuarnRoot*>(app.GetRoot());
    root->GoToScreen(QuarnRoot::kDebriefing);  // the salvage reaches its 50 lines
    if (ThePlayer().Salvage().Count() != 50) state.SkipWithError("the salvage does not hold 50 lines");
    gfxbench::LoopTimer timer;
    for (auto _ : state) {
      root->GoToScreen(14);
      Gadget::ReapDestroyed();
      root->GoToScreen(QuarnRoot::kDebriefing);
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
BENCHMARK(BM_EnterDebriefing)->Unit(benchmark::kMillisecond);

}  // namespace
