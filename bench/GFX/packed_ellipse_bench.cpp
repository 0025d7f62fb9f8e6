// Filled ellipses on the 8-bit context against filling their bounding boxes with memset, and the
// 1- and 4-bit span fills against the 8-bit span over the same area. Each reports
// "x_<baseline>", its time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>

#include "GFX/dc.h"
#include "GFX/drivers/packed/pack_ellipse.h"
#include "GFX/state.h"
#include "bench_ratio.h"
#include "packed_context.h"

namespace {

constexpr int kWidth = gfxbench::kPackedWidth, kHeight = gfxbench::kPackedHeight;

// The box of ellipse i of size s, moved over the context.
void Box(int i, int s, int* x, int* y) {
  *x = 37 * i % (kWidth - s - 1);
  *y = 53 * i % (kHeight - s - 1);
}

void FilledEllipses(benchmark::State& state) {
  const int s = int(state.range(0));
  gfxbench::PackedContext(8);
  GFX_setColor(0x5A);
  GFX_DC& d = GFX_currentDC;
  const double baseline = gfxbench::NanosPerCall([&] {
    for (int i = 0; i < 64; ++i) {
      int x, y;
      Box(i, s, &x, &y);
      for (int r = 0; r <= s; ++r) std::memset(d.surface + size_t(y + r) * d.bytesPerLine + x, 0x5A, size_t(s) + 1);
    }
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      int x, y;
      Box(i, s, &x, &y);
      d.r.active.fillEllipse(x, y, s, s, 0);
    }
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memset_box", baseline);
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(FilledEllipses)->Arg(16)->Arg(64)->Arg(256);

// Full-width spans over the whole context at 1 or 4 bits against the 8-bit span slot.
void SubByteSpans(benchmark::State& state) {
  const int bits = int(state.range(0));
  gfxbench::PackedContext(8);
  GFX_setColor(0x5A);
  const double baseline = gfxbench::NanosPerCall([] {
    for (int y = 0; y < kHeight; ++y) GFX_currentDC.r.active.scanLine(y, 3, kWidth - 3);
    benchmark::ClobberMemory();
  });
  static GFX_DC* shallow[5] = {};
  if (!shallow[bits]) shallow[bits] = GFX_createMemoryDC(kWidth, kHeight, bits, nullptr);
  GFX_makeCurrentDC(shallow[bits]);
  GFX_setColor(1);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; ++y) GFX_currentDC.r.active.scanLine(y, 3, kWidth - 3);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "pack8_span", baseline);
}
BENCHMARK(SubByteSpans)->Arg(1)->Arg(4);

}  // namespace
