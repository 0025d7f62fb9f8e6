// The HUD panel's costs: the 8-to-16-bit conversion of a 256 x 256 shadow buffer against a plain
// copy of the texture, and one HUD frame with the message panel (overlay states, its busiest
// repaint, its quad) in ms, to be read against the 33.3 ms frame budget: on the software
// Rerado3D device (the empty frame is the baseline) and on a back end that draws nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/obj3d/bench_support.h"
#include "gfont/hud_panel.h"
#include "obj3d/d3d_backend.h"
#include "platform/rerado/config.h"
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

// Paints the message panel at its busiest: 40 menu rows with their backgrounds and key labels,
// and 24 message lines.
void PaintBusyMessagePanel(Panel& panel, const std::vector<uint8_t>& background) {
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
}

// The software Rerado3D device on a 640 x 480 back buffer, attached to the renderer's back end,
// offering the given texture formats (empty: the default list, whose 8-bit format is taken).
class Device {
 public:
  explicit Device(std::vector<DDPIXELFORMAT> formats) {
    namespace pr = platform::rerado;
    pr::ReradoConfig config = pr::DefaultConfig();
    if (!formats.empty()) config.textureFormats = formats;
    pr::SetConfig(config);
    D3DSetTextureMode(0);
    ReradoDrawCreate(nullptr, &draw_, nullptr);
    draw_->SetCooperativeLevel(nullptr, DDSCL_NORMAL);
    DDSURFACEDESC d;
    d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    d.dwWidth = 640;
    d.dwHeight = 480;
    d.ddpfPixelFormat = pr::Format565();
    d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_3DDEVICE | DDSCAPS_SYSTEMMEMORY;
    draw_->CreateSurface(&d, &back_, nullptr);
    draw_->QueryInterface(IID_IRerado3D2, reinterpret_cast<void**>(&d3d_));
    d3d_->CreateDevice(config.drivers[1].guid, back_, &device_);
    d3d_->CreateViewport(&viewport_, nullptr);
    device_->AddViewport(viewport_);
    ok_ = D3DAttachViewport(draw_, d3d_, device_, viewport_, 0, 0, 640, 480);
  }
  ~Device() {
    D3DDetach();
    viewport_->Release();
    device_->Release();
    d3d_->Release();
    back_->Release();
    draw_->Release();
    platform::rerado::ResetConfig();
  }
  bool ok() const { return ok_; }

 private:
  IReradoDraw* draw_ = nullptr;
  IReradoDrawSurface* back_ = nullptr;
  IRerado3D2* d3d_ = nullptr;
  IRerado3DDevice2* device_ = nullptr;
  IRerado3DViewport2* viewport_ = nullptr;
  bool ok_ = false;
};

// One HUD frame on the software device: the overlay states and the message panel's quad, with
// (range 1) or without (range 0) its busiest repaint. Arg 0: 8-bit textures; 1: 5-6-5 only (the
// shadow buffer's conversion). The empty frame below is the baseline.
void BM_HudFrameOnDevice(benchmark::State& state) {
  LoadBaseFont();
  Device device(state.range(0) ? std::vector<DDPIXELFORMAT>{platform::rerado::Format565()}
                               : std::vector<DDPIXELFORMAT>{});
  uint8_t palette[768];
  Palette(palette);
  Panel panel;
  if (!device.ok() || !panel.Create(256, 256, 256, 256, 0, 0, palette, 0, __FILE__, __LINE__)) {
    state.SkipWithError("no device");
    return;
  }
  std::vector<uint8_t> background(256 * 32, 20);
  for (auto _ : state) {
    D3DBeginFrame(0);
    BeginHud2D();
    if (state.range(1)) PaintBusyMessagePanel(panel, background);
    panel.Draw(0xFFFFFFFF);
    EndHud2D();
    D3DEndFrame();
  }
}
BENCHMARK(BM_HudFrameOnDevice)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);

void BM_EmptyFrameOnDevice(benchmark::State& state) {
  Device device({});
  for (auto _ : state) {
    D3DBeginFrame(0);
    D3DEndFrame();
  }
}
BENCHMARK(BM_EmptyFrameOnDevice)->Unit(benchmark::kMillisecond);

// A frame of the HUD as the message panel makes it at its busiest: the overlay states, a
// 256 x 256 repaint with 24 message lines and 40 menu rows with their backgrounds, converted to
// 16 bits, and the quad, on a back end that keeps the texture in memory and draws nothing.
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
    PaintBusyMessagePanel(panel, background);
    panel.Draw(0xFFFFFFFF);
    EndHud2D();
  }
}
BENCHMARK(BM_HudFrameMessagePanel)->Unit(benchmark::kMillisecond);

}  // namespace
