// The 8-bit back-buffer paths the front end draws through, against the C library's memset and
// memcpy doing the same bytes: a 640 x 480 clear, a rectangle copy and transparent sprites.
// Each benchmark reports its pixel rate and its speed as a fraction of the baseline's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack8.h"
#include "GFX/init.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The library with one current 640 x 480 x 8 memory context.
GFX_DC* BackBuffer() {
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

// Seconds per call of f, over enough calls to be measurable.
template <class F>
double SecondsPerCall(F f) {
  using Clock = std::chrono::steady_clock;
  int calls = 16;
  for (;;) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (seconds > 0.05) return seconds / calls;
    calls *= 2;
  }
}

// Reports the pixel rate and the speed relative to the baseline (above 1: faster).
template <class Ours, class Baseline>
void Report(benchmark::State& state, double pixelsPerCall, Ours ours, Baseline baseline) {
  state.counters["pixels/s"] = benchmark::Counter(pixelsPerCall, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["vs_baseline"] = SecondsPerCall(baseline) / SecondsPerCall(ours);
}

void BM_Clear640x480(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  GFX_currentDC.r.dev.setColor(0x5A);
  auto ours = [] {
    GFX_currentDC.r.active.fillRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) ours();
  std::vector<uint8_t> plain(size_t(dc->bytesPerLine) * kHeight);
  Report(state, kWidth * kHeight, ours, [&] {
    std::memset(plain.data(), 0x5A, plain.size());
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_Clear640x480);

void BM_RectangleCopy(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<uint8_t> image(size_t(w) * h, 0x33);
  auto ours = [&] {
    GFX_currentDC.r.dev.putImage(dc, 0, 0, w, h, 3, 5, 0, image.data(), w);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) ours();
  Report(state, double(w) * h, ours, [&] {
    for (int y = 0; y < h; ++y) std::memcpy(dc->surface + (5 + y) * dc->bytesPerLine + 3, image.data() + y * w, size_t(w));
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_RectangleCopy)->Args({640, 480})->Args({64, 64})->Args({13, 200});

void BM_TransparentSprites(benchmark::State& state) {
  GFX_DC* dc = BackBuffer();
  const int size = int(state.range(0));
  GFX_DC* sprite = GFX_createMemoryDC(size, size, 8, nullptr);
  // A disc on a transparent (0) background, as the front end's sprites are.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x - size, dy = 2 * y - size;
      sprite->surface[y * sprite->bytesPerLine + x] = dx * dx + dy * dy < size * size ? uint8_t(1 + (x ^ y)) : 0;
    }
  auto ours = [&] {
    for (int i = 0; i < 16; ++i)
      PACK8_srcTransBlt(dc, sprite, 0, 0, size, size, (i * 37) % (kWidth - size), (i * 29) % (kHeight - size), 0, 0);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) ours();
  Report(state, 16.0 * size * size, ours, [&] {
    for (int i = 0; i < 16; ++i)
      for (int y = 0; y < size; ++y)
        std::memcpy(dc->surface + ((i * 29) % (kHeight - size) + y) * dc->bytesPerLine + (i * 37) % (kWidth - size),
                    sprite->surface + y * sprite->bytesPerLine, size_t(size));
    benchmark::ClobberMemory();
  });
  GFX_destroyDC(sprite);
}
BENCHMARK(BM_TransparentSprites)->Arg(16)->Arg(64);

}  // namespace
