// One tick and redraw of the briefing map with 30 symbols on it (walkers on paths, towers,
// labels, highlight circles, a zoom running): the map ticks its animation and every container
// its symbol, then the map and each symbol are drawn over the map's area, as the frame loop
// does when every symbol has invalidated the map. Reported as ratios to the frame budget of a
// 60 Hz display ("x_budget", 16.7 ms) and to one bare stretch of the shown part of the image
// over the 321 x 296 map ("x_stretch").
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DazeVezuv/gad_bitmap.h"
#include "GFX/blit.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/palette.h"
#include "GFX/result.h"
#include "GFX/state.h"
#include "bench/GFX/bench_ratio.h"
#include "bench/pexal/memory_screen.h"
#include "pexal/map_events.h"
#include "pexal/symbol.h"
#include "pexal/symbol_container.h"
#include "pexal/zoom_pan_bitmap.h"
#include "qpkapilib/qpkapi.h"
#include "tools/bmpmake/bmp_writer.h"

// (The graphics library's process entry, which comes in with the framework, is given once for
// the folder's benchmarks in main_screen_bench.cpp.)

namespace {

constexpr double kBudgetNs = 1e9 / 60.0;
constexpr int kMapX = 437, kMapY = 69, kMapW = 321, kMapH = 296;

// A 16-bit 800 x 600 screen on the packed drivers, a 600 x 400 map picture in a scratch
// directory logged with the archive library, and the map with its 30 symbols.
struct Setup {
  std::string dir;
  char oldDir[4096] = {};
  GFX_DC* screen = nullptr;
  Gadget* screenGadget = nullptr;
  ZoomPanBitmap* map = nullptr;
  MapPath road{"road"};
  MapPath loop{"loop"};

  Setup() {
    screen = pexalbench::MakeMemoryScreen();
    GFX_makeCurrentDC(screen);
    char templ[] = "/tmp/briefing_bench.XXXXXX";
    dir = ::mkdtemp(templ) ? templ : "/tmp";
    bmpmake::Image image;
    image.width = 600;
    image.height = 400;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 600; ++x) image.pixels.push_back(uint32_t(x * 255 / 600) << 16 | uint32_t(y * 255 / 400) << 8 | 64);
    std::vector<uint8_t> bytes;
    std::string error;
    bmpmake::WriteBmp(image, bmpmake::Options{}, bytes, error);
    if (FILE* f = std::fopen((dir + "/map.bmp").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    QPKAPI::Init(10, 1);
    if (::getcwd(oldDir, sizeof oldDir) && ::chdir(dir.c_str()) == 0) QPKAPI::LogCurrentDir();
    // The labels' fonts come from the built game directory; without it there are no labels.
    const char* game = std::getenv("QUARN_GAME_DIR");
    const bool fonts = game && QPKAPI::LogLib((std::string(game) + "/fonts.qpk").c_str()) >= 0;

    // The map sits in a screen gadget, where the symbols' containers find it for their paths.
    screenGadget = new Gadget("screen");
    screenGadget->SetLocalRect(GadRect(0, 0, 800, 600));
    screenGadget->Show(true);
    map = new ZoomPanBitmap("map", "map.bmp");
    screenGadget->AddLastChild(map);
    map->SetPosition(kMapX, kMapY);
    map->SetSize(kMapW, kMapH);
    map->Show(true);
    for (int i = 0; i < 8; ++i) road.AddPoint(50 + 70 * i, 50 + (i % 2) * 300);
    for (int i = 0; i < 8; ++i) loop.AddPoint(300 + (i % 3) * 80, 80 + i * 40);
    const GadColor red{255, 60, 60}, green{0, 255, 0}, yellow{255, 220, 0};
    for (int i = 0; i < 30; ++i) {
      const int x = 40 + (i * 97) % 520, y = 40 + (i * 61) % 320;
      Symbol* s = nullptr;
      int kind = i % 6;
      if (!fonts && (kind == 3 || kind == 5)) kind = 2;  // labels need the fonts
      switch (kind) {
        case 0: s = new QuarnpodSymbol(x, y, green, i * 12); break;
        case 1: s = new HovertankSymbol(x, y, red, i * 12); break;
        case 2: s = new TowerSymbol(x, y, red); break;
        case 3: s = new WaypointSymbol(x, y, yellow, "Alpha"); break;
        case 4: s = new HighlightSymbol(x, y, yellow, 40, 12, 2000); break;
        default: s = new TextSymbol(x, y, yellow, 0, "Objective"); break;
      }
      auto* c = new SymbolContainer(("s" + std::to_string(i)).c_str(), s);
      map->AddLastChild(c);
      c->SetSize(kMapW, kMapH);
      c->Show(true);
      if (i % 6 == 0) c->SetPath(i % 12 == 0 ? &road : &loop, 60000);
    }
    map->ZoomTo(50, 1000000);  // a slow zoom runs all along
  }
  ~Setup() {
    screenGadget->Destroy();
    Gadget::ReapDestroyed();
    GadBitmap::ReleaseCache();
    if (oldDir[0] && ::chdir(oldDir) != 0) std::perror("chdir");
    std::remove((dir + "/map.bmp").c_str());
    ::rmdir(dir.c_str());
  }

  // Draws a gadget over its screen rectangle, as the frame loop does.
  void DrawGadget(Gadget* g) {
    GFX_setViewport(kMapX, kMapY, kMapX + kMapW, kMapY + kMapH);
    GFX_setClipRect(0, 0, kMapW, kMapH);
    g->Draw(GadRect(0, 0, kMapW, kMapH));
  }

  void TickAndDraw() {
    map->Tick(16);
    for (Gadget* c = map->FirstChild(); c; c = c->NextSibling()) c->Tick(16);
    DrawGadget(map);
    for (Gadget* c = map->FirstChild(); c; c = c->NextSibling()) DrawGadget(c);
    GFX_setViewport(0, 0, 800, 600);
    GFX_setClipRect(0, 0, 800, 600);
  }
};

void BM_BriefingTickAndRedraw(benchmark::State& state) {
  Setup setup;
  // The baseline: one bare stretch of a 300 x 200 part of the picture over the map.
  GadBitmap image("map.bmp", true);
  const double stretchNs = gfxbench::NanosPerCall([&] {
    GFX_stretchBlt(setup.screen, image.GetDC(), 150, 100, 450, 300, kMapX, kMapY, kMapX + kMapW, kMapY + kMapH);
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) setup.TickAndDraw();
  timer.Report(state, "budget", kBudgetNs);
  timer.Report(state, "stretch", stretchNs);
}
BENCHMARK(BM_BriefingTickAndRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
