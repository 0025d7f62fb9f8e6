// A dirty redraw and flip of a 200-gadget tree on a 640 x 480 x 8 screen DC (a memory DC, so
// the flip itself copies nothing): the whole screen, and a 16 x 16 box. "x_frame_budget" is the
// time per frame over the 16.7 ms of a 60 Hz frame; "x_memcpy" over a memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "DazeVezuv/game_app.h"
#include "DazeVezuv/gadget.h"
#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/gm.h"
#include "GFX/gm_state.h"
#include "GFX/init.h"
#include "GFX/result.h"
#include "bench/GFX/bench_ratio.h"

namespace {

class Tile : public Gadget {
 public:
  Tile(int x, int y, int w, int h, int shade) : Gadget("tile"), m_shade(shade) {
    SetLocalRect(GadRect(x, y, x + w, y + h));
    Show(true);
  }
  void Draw(const GadRect&) override {
    SetColorRGB(m_shade, 255 - m_shade, 128);
    FillRect(0, 0, Width(), Height());
    SetColorRGB(255, 255, 255);
    DrawRect(0, 0, Width(), Height());
  }

 private:
  int m_shade;
};

class BenchApp : public GameApp {
 public:
  BenchApp() : GameApp("bench") {}
  using GameApp::StartGraphics;
};

void Redraw(benchmark::State& state, GadRect area) {
  GFX_exit();
  GM_resetState();
  GFX_resetDriverTable();
  GFX_registerPackedDrivers();
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  GFX_resultCode = grOK;
  GFX_DC* screen = GFX_createMemoryDC(640, 480, 8, nullptr);
  gm.dc = gm.displayDC = screen;
  {
    BenchApp app;
    app.StartGraphics();
    app.SetCursorVisible(false);
    // 20 screens' worth of panels: 10 x 10 panels, each with one child.
    for (int i = 0; i < 100; ++i) {
      auto* panel = new Tile((i % 10) * 64, (i / 10) * 48, 64, 48, (i * 37) % 256);
      panel->AddLastChild(new Tile(8, 8, 48, 32, (i * 91) % 256));
      app.GetRoot()->AddLastChild(panel);
    }
    GameApp::OnDraw();
    std::vector<uint8_t> a(640 * 480, 1), b(640 * 480);
    const double memcpyNs = gfxbench::NanosPerCall([&] {
      std::memcpy(b.data(), a.data(), a.size());
      benchmark::DoNotOptimize(b.data());
    });
    gfxbench::LoopTimer timer;
    for (auto _ : state) {
      app.AddDirtyRect(area);
      GameApp::OnDraw();
    }
    timer.Report(state, "memcpy", memcpyNs);
    timer.Report(state, "frame_budget", 16.7e6);
    app.SuspendGraphics();
  }
  Gadget::ReapDestroyed();
  gm.dc = gm.displayDC = nullptr;
  GFX_exit();
}

void BM_RedrawWholeScreen(benchmark::State& state) { Redraw(state, GadRect(0, 0, 640, 480)); }
void BM_Redraw16x16(benchmark::State& state) { Redraw(state, GadRect(300, 200, 316, 216)); }

BENCHMARK(BM_RedrawWholeScreen);
BENCHMARK(BM_Redraw16x16);

}  // namespace
