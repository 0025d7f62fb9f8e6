// Presenting an 800 x 600 16-bit (565) screen in a window through the format's tables: in a window
// of its size (decoded straight into the window) and of 1024 x 768 (a full-screen mode on a larger
// desktop, stretched), with every row changed from the frame before (argument 1: 600 rows), one
// row in two (2) or none (0: a still picture), in microseconds a frame. SDL's dummy driver: the
// window system's own upload is not in it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/rerado/config.h"
#include "platform/rerado/format_tables.h"
#include "platform/win32/present.h"
#include "platform/win32/window.h"

namespace pr = platform::rerado;

namespace present_bench {

constexpr int kWidth = 800, kHeight = 600;

void DecodeWithTables(const void* tables, const uint8_t* row, uint32_t* out, int count) {
  pr::DecodeRowRgb(*static_cast<const pr::FormatTables*>(tables), row, out, count);
}

void PresentScreen(benchmark::State& state, int windowWidth, int windowHeight) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PresentBench";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "PresentBench", "bench", WS_POPUP, 0, 0, windowWidth, windowHeight, nullptr,
                                nullptr, nullptr, nullptr);
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  const pr::FormatTables& tables = pr::TablesFor(pr::PixelCodec(pr::Format565()));
  const platform::FrameFormat format{2, &DecodeWithTables, &tables};
  // Two screens shown in turn, the second differing from the first in whole rows.
  std::vector<uint16_t> screens[2];
  screens[0].resize(size_t(kWidth) * kHeight);
  for (size_t i = 0; i < screens[0].size(); ++i) screens[0][i] = uint16_t(i * 2654435761u >> 16);
  screens[1] = screens[0];
  const int every = int(state.range(0));
  for (int y = 0; every > 0 && y < kHeight; y += every)
    for (int x = 0; x < kWidth; ++x) screens[1][size_t(y) * kWidth + size_t(x)] ^= 0x0821;
  size_t shown = 0;
  for (auto _ : state) {
    shown ^= 1;
    platform::PresentRows(window, reinterpret_cast<const uint8_t*>(screens[shown].data()), kWidth, kHeight,
                          kWidth * 2, format);
  }
  DestroyWindow(window);
  UnregisterClassA("PresentBench", nullptr);
}

void BM_PresentScreenSameSize(benchmark::State& state) { PresentScreen(state, kWidth, kHeight); }
void BM_PresentScreenStretched(benchmark::State& state) { PresentScreen(state, 1024, 768); }
BENCHMARK(BM_PresentScreenSameSize)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentScreenStretched)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace present_bench
