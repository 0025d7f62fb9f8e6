// The 8-bit back-buffer paths the front end draws through, against the C library's memset and
// memcpy doing the same bytes: a 640 x 480 clear, a rectangle copy and transparent sprites.
// Each benchmark reports its pixel rate and "x_<baseline>", its time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/init.h"
#include "bench_ratio.h"

namespace {

// Times three drawing paths on one shared 8-bit memory context that lives as long as the program.
// The baselines do their work with plain memory calls, and ClobberMemory after each round keeps
// the compiler from dropping the stores. A benchmark takes its baseline first and starts the
// LoopTimer just before its loop, so setup stays out of the ratio.
constexpr int kWidth = 640, kHeight = 480;

// The library with one current 640 x 480 x 8 memory context.
GFX_DC* BackBuffer() {
  // The static initialiser runs once, so later calls return the same context with whatever pixels
  // the previous benchmark left in it.
  static GFX_DC* dc = [] {
    GFX_registerPackedDrivers();
    int id = -1, mode = -1;
    GFX_init(&id, &mode, "");
    GFX_DC* d = GFX_createMemoryDC(kWidth, kHeight, 8, nullptr);
    GFX_makeCurrentDC(d);
    return d;
  }();
  return dc;
}

void PixelRate(benchmark::State& state, double pixelsPerIteration) {
  // The library multiplies this value by the iteration count and divides by the time: 4096 pixels
  // over 1000 iterations in 1 ms is 4.096e9 per second.
  state.counters["pixels/s"] = benchmark::Counter(pixelsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Clear640x480(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  GFX_currentDC.r.dev.setColor(0x5A);
  auto ours = [] {
    GFX_currentDC.r.active.fillRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  };
  // Sized by bytesPerLine, so any row padding is part of the memset.
  std::vector<uint8_t> plain(size_t(dc->bytesPerLine) * kHeight);
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memset(plain.data(), 0x5A, plain.size());
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) ours();
  timer.Report(state, "memset", baseline);
  PixelRate(state, kWidth * kHeight);
}
BENCHMARK(BM_Clear640x480);

void BM_RectangleCopy(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  const int w = int(state.range(0)), h = int(state.range(1));
  // The rows are packed without padding, which is why the pitch passed to putImage is w.
  std::vector<uint8_t> image(size_t(w) * h, 0x33);
  auto ours = [&] {
    GFX_currentDC.r.dev.putImage(dc, 0, 0, w, h, 3, 5, 0, image.data(), w);
    benchmark::ClobberMemory();
  };
  const double baseline = gfxbench::NanosPerCall([&] {
    for (int y = 0; y < h; ++y) std::memcpy(dc->surface + (5 + y) * dc->bytesPerLine + 3, image.data() + y * w, size_t(w));
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) ours();
  timer.Report(state, "memcpy", baseline);
  PixelRate(state, double(w) * h);
}
BENCHMARK(BM_RectangleCopy)->Args({640, 480})->Args({64, 64})->Args({13, 200});

void BM_TransparentSprites(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  const int size = int(state.range(0));
  GFX_DC* sprite = GFX_createMemoryDC(size, size, 8, nullptr);
  // A disc on a transparent (0) background, as the front end's sprites are.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Doubled coordinates keep the centre in whole numbers. At size 16, pixel (8, 0) gives 0 +
      // 256, not below 256, so it is transparent; (8, 1) gives 196 and is drawn.
      const int dx = 2 * x - size, dy = 2 * y - size;
      // The added 1 keeps disc pixels off the transparent value 0; at size 64 they run from 1 to
      // 64.
      sprite->surface[y * sprite->bytesPerLine + x] = dx * dx + dy * dy < size * size ? uint8_t(1 + (x ^ y)) : 0;
    }
  auto ours = [&] {
    // The remainders keep whole sprites on the screen. At size 64, i = 15 gives x = 555 and y =
    // 435 % 416 = 19.
    for (int i = 0; i < 16; ++i)
      PACK8_srcTransBlt(dc, sprite, 0, 0, size, size, (i * 37) % (kWidth - size), (i * 29) % (kHeight - size), 0, 0);
    benchmark::ClobberMemory();
  };
  // The baseline copies the full squares to the same places, transparent pixels included.
  const double baseline = gfxbench::NanosPerCall([&] {
    for (int i = 0; i < 16; ++i)
      for (int y = 0; y < size; ++y)
        std::memcpy(dc->surface + ((i * 29) % (kHeight - size) + y) * dc->bytesPerLine + (i * 37) % (kWidth - size),
                    sprite->surface + y * sprite->bytesPerLine, size_t(size));
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) ours();
  timer.Report(state, "memcpy", baseline);
  PixelRate(state, 16.0 * size * size);
  GFX_destroyDC(sprite);
}
BENCHMARK(BM_TransparentSprites)->Arg(16)->Arg(64);

}  // namespace
