// The HUD of one frame as this program's panels make it today: the overlay states, the message
// panel repainted at its busiest (24 messages, 40 menu rows) in the 16-bit 5-6-5 texture path
// with its shadow conversion, and its quad. The counter "budget%" is the share of the 33.3 ms
// frame. The back end (the HUD tests' recording one) keeps the texture in memory.
#include <benchmark/benchmark.h>

#include "game/hud/message_hud.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/block_font.h"
#include "tests/gfont/recording_overlay.h"

namespace {

void BM_HudFrameWithTheMessagePanel(benchmark::State& state) {
  QPKAPI::Init(1, 1);  // no "menu.pcx": the rows are drawn without their picture
  SetHudFontImage(9, hudtest::BlockFont(5));
  hudtest::RecordingOverlay backend;
  backend.formatClass = 1;
  backend.bytesPerPixel = 2;
  MessageHud panel;
  panel.Init(0);
  for (int i = 0; i < 24; ++i) panel.AddLine("Sent logout request to server.");
  panel.ClearMenu("Commands");
  for (int i = 0; i < 40; ++i) panel.SetMenuItem(0, "Attack target", i, "Commands", i % 3 != 0);
  panel.SetHighlight(4);
  for (auto _ : state) {
    BeginHud2D();
    panel.Refresh();
    if (panel.NeedsUpdate()) panel.Update();
    panel.Draw();
    EndHud2D();
    backend.calls.clear();
  }
  // seconds / (iterations x 0.333 ms): the time of one frame in percent of 33.3 ms.
  state.counters["budget%"] =
      benchmark::Counter(33.3e-3 / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudFrameWithTheMessagePanel)->Unit(benchmark::kMillisecond);

}  // namespace
