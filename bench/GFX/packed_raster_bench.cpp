// Triangles and polygon fills on 16- and 32-bit contexts against the same on the 8-bit path, a
// 16-bit clear against memset, and the dithered 24-to-8-bit image translation against memcpy of
// its output. Each reports "x_<baseline>", its time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/polygon.h"
#include "GFX/state.h"
#include "bench_ratio.h"
#include "packed_context.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// A 640 x 480 context of the depth (8, 16 or 32), made current, drawing colour 0x5A.
GFX_DC* Context(int bits) {
  GFX_DC* dc = gfxbench::PackedContext(bits);
  GFX_setColor(0x5A);
  return dc;
}

struct V {
  int32_t x, y;
};

// Triangles of about `pixels` pixels (a right triangle of legs s, s x s / 2 pixels), moved over
// the context so that each call draws a fresh place.
void DrawTriangles(int pixels) {
  int s = 2;
  while (s * s / 2 < pixels) ++s;
  for (int i = 0; i < 64; ++i) {
    const int32_t x = (37 * i % (kWidth - s - 2)) << 16, y = (53 * i % (kHeight - s - 2)) << 16;
    const V a{x + 0x8000, y + 0x4000}, b{x + (s << 16), y + 0x4000}, c{x + 0x8000, y + (s << 16)};
    GFX_currentDC.r.more.triangle(&a, &b, &c, 0, 0);
  }
}

void BM_Triangles(benchmark::State& state) {
  const int bits = int(state.range(0)), pixels = int(state.range(1));
  Context(8);
  const double baseline = gfxbench::NanosPerCall([&] { DrawTriangles(pixels); });
  Context(bits);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    DrawTriangles(pixels);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "8bit", baseline);
  state.SetItemsProcessed(state.iterations() * 64);
}
BENCHMARK(BM_Triangles)->Args({16, 10})->Args({32, 10})->Args({16, 1000})->Args({32, 1000});

void DrawPolygons() {
  const int32_t star[] = {320, 40, 420, 400, 160, 160, 480, 160, 220, 400};
  const int32_t hexagon[] = {100, 100, 200, 120, 220, 220, 160, 300, 80, 280, 60, 180};
  GFX_setPolygonType(1);
  GFX_fillPolygon(5, star, 0, 0);
  GFX_setPolygonType(0);
  GFX_fillPolygon(6, hexagon, 0, 0);
}

void BM_PolygonFills(benchmark::State& state) {
  Context(8);
  const double baseline = gfxbench::NanosPerCall(DrawPolygons);
  Context(int(state.range(0)));
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    DrawPolygons();
    benchmark::ClobberMemory();
  }
  timer.Report(state, "8bit", baseline);
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PolygonFills)->Arg(16)->Arg(32);

void BM_Clear16(benchmark::State& state) {
  GFX_DC* dc = Context(16);
  std::vector<uint8_t> plain(size_t(dc->bytesPerLine) * kHeight);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memset(plain.data(), 0x5A, plain.size());
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    Context(16);
    GFX_currentDC.r.active.fillRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memset", baseline);
}
BENCHMARK(BM_Clear16);

void BM_Translate24To8Dithered(benchmark::State& state) {
  GFX_DC* dc = Context(8);
  std::vector<uint8_t> image(size_t(kWidth) * kHeight * 3);
  for (size_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7);
  const GFX_pixelFormat rgb = PACK_pixelFormats[2];
  std::vector<uint8_t> out(size_t(kWidth) * kHeight), copy(out.size());
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memcpy(copy.data(), out.data(), out.size());
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    dc->r.more.translateImage(dc, 0, 0, kWidth, kHeight, 0, 0, 0, image.data(), kWidth * 3, 24, nullptr, &rgb);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memcpy", baseline);
}
BENCHMARK(BM_Translate24To8Dithered);

}  // namespace
