// Entering the module shop (state 7) and the arming screen (state 8) until the first full frame
// on the 800 x 600 x 16 memory DC, with 200-line lists (the market and the storage; the
// warehouse, beside a Raven list of every row it takes): the screen, its buttons and pictures, every line made,
// sorted into its list box and drawn. "x_jpeg" is the time over decoding the arming screen's
// 800 x 600 background JPEG once. The demo content comes from the game directory named by
// QUARN_GAME_DIR (default build/game).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "DazeVezuv/gad_bitmap.h"
#include "DazeVezuv/gadget.h"
#include "GFX/bitmap.h"
#include "GFX/jpeg.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/jpeg_decode.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/campaign/pilot_item.h"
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

bool Copy(const std::string& from, const char* to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = std::fopen(to, "wb");
  char buffer[65536];
  for (size_t n; out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, n, out);
  std::fclose(in);
  if (out) std::fclose(out);
  return out != nullptr;
}

// 200 lines: every price-list row once, the rest pilots of their own names (a list that takes
// no pilots stops at the rows it takes).
void Fill(ModuleList& list, const char* prefix) {
  ModulePriceList& prices = ThePlayer().PriceList();
  for (int i = 0; i < prices.Count() && list.Count() < 200; ++i) {
    std::unique_ptr<InventoryItem> item(InventoryItem::Clone(prices.GetAt(i)));
    item->SetQuantity(3);
    list.Add(item.get());
  }
  for (int i = 0; list.Count() < 200; ++i) {
    const std::string name = std::string(prefix) + " " + std::to_string(i);
    PilotItem pilot(0, PilotItem::FILTER, name.c_str(), 100, false, false, 40, 41, 42, 43, 44, 45);
    if (list.Add(&pilot) == 0) return;  // the Raven list takes no pilots
  }
}

void BM_EnterScreen(benchmark::State& state) {
  const int screenState = int(state.range(0));
  const char* env = std::getenv("QUARN_GAME_DIR");
  const std::string game = env ? env : "build/game";
  char dir[] = "/tmp/arming_shop_bench.XXXXXX";
  if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
  if (!Copy(game + "/Modules.dat", "Modules.dat")) {
    state.SkipWithError("the game directory's Modules.dat is needed (QUARN_GAME_DIR)");
    return;
  }
  QPKAPI::Init(10, 1);
  if (QPKAPI::LogLib((game + "/hub.qpk").c_str()) < 0 || QPKAPI::LogLib((game + "/fonts.qpk").c_str()) < 0) {
    state.SkipWithError("the game directory's hub.qpk and fonts.qpk are needed (QUARN_GAME_DIR)");
    return;
  }
  QPKAPI::LogCurrentDir();
  Player& player = ThePlayer();
  player.Reset();
  player.LoadPriceList();
  player.Market().Clear();
  player.Storage().Clear();
  player.SetMoney(5000);
  Fill(screenState == QuarnRoot::kModuleShop ? player.Market() : player.Ravens(), "Market");
  Fill(player.Storage(), "Stored");
  pexalbench::MakeMemoryScreen();
  const double jpegNs = pexalbench::JpegDecodeNs("Hanger.jpg");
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
      root->GoToScreen(screenState);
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
BENCHMARK(BM_EnterScreen)->Arg(QuarnRoot::kModuleShop)->Arg(QuarnRoot::kArming)->Unit(benchmark::kMillisecond);

}  // namespace
