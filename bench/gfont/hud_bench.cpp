// The HUD panel's paint costs: the 8-to-16-bit conversion of a 256 x 256 shadow buffer against a
// plain copy of the texture, and one frame of a message-panel-sized repaint and draw against the
// 33.3 ms frame budget. The back end keeps the texture in memory and draws nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/obj3d/bench_support.h"
#include "gfont/hud_panel.h"
#include "inc/render_globals.h"
#include "tools/fonbuild/fon_writer.h"

namespace {

class MemoryBackend final : public obj3dbench::NullBackend {
 public:
  explicit MemoryBackend(int formatClass) : formatClass_(formatClass) { SetRenderBackend(this); }
  ~MemoryBackend() override { SetRenderBackend(nullptr); }
  int CreateTexture(const uint8_t*, int w, int h, const uint8_t*, int, const char*, int) override {
    pitch_ = w * (formatClass_ ? 2 : 1);
    memory_.assign(static_cast<size_t>(pitch_) * h, 0);
    return 0;
  }
  int LockTexture(int, void** pixels, int* pitch) override {
    *pixels = memory_.data();
    *pitch = pitch_;
    return 1;
  }
  int UnlockTexture(int) override { return 1; }
  void DrawPolygon(int, D3DTLVERTEX* v) override { benchmark::DoNotOptimize(v); }
  int TextureFormatClass() override { return formatClass_; }
  std::vector<uint8_t>& Memory() { return memory_; }

 private:
  int formatClass_;
  int pitch_ = 0;
  std::vector<uint8_t> memory_;
};

class Panel : public HudPanel {
 public:
  void Update() override {}
  void Draw() override {}
  using HudPanel::Draw;
};

void LoadBaseFont() {
  static bool done = [] {
    std::ifstream in(QUARN_BASE_SHEET);
    std::stringstream text;
    text << in.rdbuf();
    fontmake::Sheet sheet;
    std::vector<uint8_t> image;
    std::string error;
    if (!fontmake::ReadSheet(text.str(), sheet, error) || !fonbuild::WriteFon(sheet, image, error))
      std::fprintf(stderr, "font: %s\n", error.c_str());
    return SetHudFontImage(9, image);
  }();
  (void)done;
}

void Palette(uint8_t* p) {
  for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>(i * 37);
}

// EndPaint of a 256 x 256 shadowed panel: every row through the 5-6-5 table.
void BM_ShadowConversion256(benchmark::State& state) {
  MemoryBackend backend(1);
  uint8_t palette[768];
  Palette(palette);
  Panel panel;
  panel.Create(256, 256, 256, 256, 0, 0, palette, 0, __FILE__, __LINE__);
  for (int i = 0; i < 256 * 256; ++i) panel.shadow[i] = static_cast<uint8_t>(i * 13);
  for (auto _ : state) {
    panel.BeginPaint();
    panel.EndPaint();
    benchmark::DoNotOptimize(backend.Memory().data());
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 2);
}
BENCHMARK(BM_ShadowConversion256);

// The baseline: a plain copy of the panel's 16-bit texture (128 KB).
void BM_MemcpyPanel256(benchmark::State& state) {
  std::vector<uint8_t> from(256 * 256 * 2, 1), to(256 * 256 * 2);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 256 * 256 * 2);
}
BENCHMARK(BM_MemcpyPanel256);

// A frame of the HUD as the message panel makes it at its busiest: the overlay states, a
// 256 x 256 repaint with 24 message lines and 40 menu rows with their backgrounds, converted to
// 16 bits, and the quad. The counter "budget%" is the share of the 33.3 ms frame.
void BM_HudFrameMessagePanel(benchmark::State& state) {
  LoadBaseFont();
  MemoryBackend backend(1);
  uint8_t palette[768];
  Palette(palette);
  Panel panel;
  panel.Create(256, 256, 256, 256, 0, 0, palette, 0, __FILE__, __LINE__);
  std::vector<uint8_t> background(256 * 32, 20);
  for (auto _ : state) {
    BeginHud2D();
    panel.SetFont(9);
    panel.BeginPaint();
    panel.Clear(0);
    for (int i = 0; i < 40; ++i) {
      const int x0 = i < 20 ? 0 : 128, y = 9 + 11 * (i % 20);
      panel.BlitRect(background.data(), 128, 10, 256, 0, 10, x0, y);
      panel.DrawTextCentered("(A)", x0 + 13, y + 1, 9);
      panel.DrawText("Attack my target", x0 + 30, y, 10);
    }
    for (int i = 0; i < 24; ++i) panel.DrawText("Message line of the mission log, fairly long", 0, 244 - 12 * i, 14);
    panel.EndPaint();
    panel.Draw(0xFFFFFFFF);
    EndHud2D();
  }
  // seconds / (iterations x 0.333 ms): the time of one frame in percent of 33.3 ms.
  state.counters["budget%"] = benchmark::Counter(static_cast<double>(state.iterations()) * 33.3e-3 / 100.0,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HudFrameMessagePanel)->Unit(benchmark::kMillisecond);

}  // namespace
