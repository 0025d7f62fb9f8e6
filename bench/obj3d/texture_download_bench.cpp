// Texture download of a 256 x 256 picture: the stream record read and decoded, the palette
// rule and the conversion to 5-6-5 texture pixels, in bytes of 8-bit pixels a second, with
// "x_memcpy" the ratio to a memcpy of the same 64 KB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/GFX/bench_ratio.h"
#include "obj3d/image_file.h"
#include "obj3d/palette_converter.h"
#include "obj3d/texture_table.h"
#include "tools/imagegen/image_writers.h"
#include "tools/imagegen/pictures.h"

namespace {

// A side of 256 gives 65536 pixels, which sizes the memcpy baseline, the texture and the byte
// count alike, so a picture given to Download must not have more pixels than that.
constexpr int kSide = 256;

double MemcpyNs() {
  // Both buffers are filled here, before the timing, so first-touch page costs stay out of the
  // baseline.
  std::vector<uint8_t> a(kSide * kSide, 1), b(kSide * kSide);
  return gfxbench::NanosPerCall([&] {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
  });
}

void Download(benchmark::State& state, int kind, const std::string& file) {
  std::FILE* f = std::tmpfile();
  // The record starts with two 32-bit words, kind and byte length, written low byte first whatever
  // the host's order: a length of 300 goes out as 44, 1, 0, 0.
  const uint32_t head[2] = {uint32_t(kind), uint32_t(file.size())};
  for (uint32_t v : head)
    for (int i = 0; i < 4; ++i) std::fputc(int(v >> (8 * i)) & 255, f);
  std::fwrite(file.data(), 1, file.size(), f);
  const double baseline = MemcpyNs();
  std::vector<uint16_t> texture(kSide * kSide);
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    // Each iteration reads the same record again from its header into a fresh ImageFile.
    std::rewind(f);
    ImageFile image;
    image.Read(f);
    if (!image.pixels) {
      state.SkipWithError("the picture did not decode");
      break;
    }
    uint8_t palette[768];
    image.GetPalette(palette);
    // Runs before Build and ConvertRow, so both work on the pixels and palette as this call leaves
    // them.
    RemapTexturePalette(image.pixels.get(), image.width, image.height, palette);
    PaletteConverter converter;
    converter.Build(palette, 1, 1);
    // Rows are packed at image.width in source and texture alike, with no padding between them.
    for (int y = 0; y < image.height; ++y)
      converter.ConvertRow(image.pixels.get() + y * image.width, texture.data() + y * image.width, image.width);
    benchmark::DoNotOptimize(texture.data());
  }
  timer.Report(state, "memcpy", baseline);
  // Counts one byte per source pixel, although each texture pixel written takes two.
  state.SetBytesProcessed(state.iterations() * int64_t(kSide) * kSide);
  std::fclose(f);
}

Picture Fire() {
  Picture p;
  MakePicture("fire", 0, kSide, kSide, &p);
  return p;
}

void BM_DownloadPcx(benchmark::State& state) { Download(state, ImageFile::kPcx, WritePcx(Fire())); }
// Shares the kLbm reader with the chunky case below; just the second WriteIff argument differs.
void BM_DownloadIlbm(benchmark::State& state) { Download(state, ImageFile::kLbm, WriteIff(Fire(), true, true)); }
void BM_DownloadChunkyIff(benchmark::State& state) { Download(state, ImageFile::kLbm, WriteIff(Fire(), false, true)); }
void BM_DownloadGif(benchmark::State& state) { Download(state, ImageFile::kGif, WriteGif(Fire(), false)); }

}  // namespace

BENCHMARK(BM_DownloadPcx);
BENCHMARK(BM_DownloadIlbm);
BENCHMARK(BM_DownloadChunkyIff);
BENCHMARK(BM_DownloadGif);
