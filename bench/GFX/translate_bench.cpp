// Image translation 8 -> 32 bits (palette table) and 32 -> 8 bits (dithered) in pixels per
// second; the ratio "x_memcpy" compares with memcpy of the same output bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "GFX/palette.h"
#include "GFX/translate.h"
#include "bench_ratio.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Both buffers are filled before timing starts, so the copy is measured on memory already written
// to. The static vectors keep their storage for the next benchmark.
double MemcpyNs(size_t bytes) {
  static std::vector<uint8_t> a, b;
  a.assign(bytes, 1);
  b.assign(bytes, 0);
  return gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), bytes);
    benchmark::DoNotOptimize(b.data());
  });
}

// A DC record over plain memory whose put-scanline stores the row.
struct Target {
  GFX_DC dc{};
  std::vector<uint8_t> pixels;
  // The DC points into this object's own pixels and palette, so a Target must stay where it was
  // built; a copy's pointers would still lead to the original.
  Target(int bits, const GFX_pixelFormat* format) {
    const int bytes = bits / 8;
    pixels.assign(size_t(kWidth) * kHeight * bytes, 0);
    dc.bitsPerPixel = uint32_t(bits);
    dc.maxColor = bits == 8 ? 255 : 0xFFFFFFFF;
    dc.bytesPerLine = kWidth * bytes;
    dc.surface = pixels.data();
    dc.palette = palette;
    std::memcpy(palette, GFX_defaultPalette8, sizeof palette);
    // Without a format, as for the 8-bit target, the pixel format stays zeroed and the palette
    // describes the colours.
    if (format) dc.pixelFormat = *format;
    dc.r.dev.beginPixel = &GFX_noOpOf<decltype(dc.r.dev.beginPixel)>::fn;
    dc.r.dev.endPixel = &GFX_noOpOf<decltype(dc.r.dev.endPixel)>::fn;
    // x2 is exclusive and the row is read from its start, not from x1. At 32 bits, y = 2 and x1 =
    // 10 give byte offset 2 * 2560 + 40 = 5160. The lambda captures nothing so that it converts to
    // a function pointer, hence the pixel size is worked out again from the DC.
    dc.r.dev.putScanLine = [](GFX_DC* d, int y, int x1, int x2, const void* row, int, int) {
      const int bytes = int(d->bitsPerPixel) / 8;
      std::memcpy(d->surface + y * d->bytesPerLine + x1 * bytes, row, size_t(x2 - x1) * bytes);
    };
  }
  uint32_t palette[256];
};

GFX_pixelFormat Argb() {
  // A scratch DC serves only to carry the channel layout in and the computed format out, so the
  // sizes must be stored before the call.
  GFX_DC d{};
  const uint32_t sizes[8] = {8, 16, 8, 8, 8, 0, 8, 24};
  std::memcpy(d.channelSizes, sizes, sizeof sizes);
  GFX_computePixelFormat(&d);
  return d.pixelFormat;
}

void BM_Translate8To32(benchmark::State& state) {
  GFX_pixelFormat argb = Argb();
  Target target(32, &argb);
  std::vector<uint8_t> src(size_t(kWidth) * kHeight);
  // 31 is odd, so the bytes run through all 256 palette indices before repeating.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 31);
  // The baseline copies the output size, 4 bytes a pixel or 1,228,800 bytes, although the source
  // has only one byte a pixel.
  const double baseline = MemcpyNs(size_t(kWidth) * kHeight * 4);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_translateImage(&target.dc, 0, 0, kWidth, kHeight, 0, 0, 0, src.data(), kWidth, 8, GFX_defaultPalette8, nullptr);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  timer.Report(state, "memcpy", baseline);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Translate8To32);

void BM_Translate32To8Dithered(benchmark::State& state) {
  GFX_pixelFormat argb = Argb();
  Target target(8, nullptr);
  std::vector<uint32_t> src(size_t(kWidth) * kHeight);
  // The odd multiplier makes the low 32 bits differ for every pixel, so the dithering gets varied
  // colours instead of long equal runs.
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint32_t(i * 2654435761u);
  // Here the output is one byte a pixel, so the baseline copies 307,200 bytes, a quarter of the
  // source.
  const double baseline = MemcpyNs(size_t(kWidth) * kHeight);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_translateImage(&target.dc, 0, 0, kWidth, kHeight, 0, 0, 0, src.data(), kWidth * 4, 32, nullptr, &argb);
    benchmark::DoNotOptimize(target.pixels.data());
  }
  timer.Report(state, "memcpy", baseline);
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_Translate32To8Dithered);

}  // namespace
