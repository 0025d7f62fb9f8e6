// Loading 640 x 480 images: a BMP as a ratio to fread of the same bytes ("x_fread"), and a
// JPEG as 24 bits and quantised to 256 colours as a ratio to libjpeg's bare decode of the same
// file into a buffer ("x_bare_decode").
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "GFX/bitmap.h"
#include "GFX/jpeg.h"
#include "bench_ratio.h"
#include "tools/bmpmake/bmp_writer.h"

namespace {

// Builds its test images in memory, puts them in temporary files and times the library's loaders
// on those files. A benchmark first measures its baseline on the same bytes, then starts the
// LoopTimer and loads and frees the image once per iteration. The loaders get the open file with
// offset 0 and the byte count, so one file serves the whole run.
constexpr int kWidth = 640, kHeight = 480;

// Packs red, green and blue from the high byte down: x = 300, y = 5 gives 44, 5 and 41, or
// 0x2C0529.
uint32_t Colour(int x, int y) { return uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | uint32_t((x ^ y) & 255); }

// A temporary file holding the bytes.
FILE* TempFile(const std::vector<uint8_t>& bytes) {
  FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // C requires a reposition between writing and reading the same stream; this one also puts the
  // reader at byte 0.
  std::rewind(f);
  return f;
}

std::vector<uint8_t> Bmp(int bits) {
  bmpmake::Image image{kWidth, kHeight, {}};
  // The 8-bit image is made of 40-pixel cells whose values run from 0 to 15 + 11 = 26 in the far
  // corner.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) image.pixels.push_back(bits == 8 ? uint32_t((x / 40 + y / 40) & 255) : Colour(x, y));
  std::vector<uint8_t> out;
  std::string error;
  bmpmake::WriteBmp(image, {bits, 0, false, false}, out, error);
  return out;
}

std::vector<uint8_t> Jpeg() {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // Given a null buffer and size 0, libjpeg allocates the output itself. mem and size are final
  // after jpeg_finish_compress, and freeing mem is left to the caller.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = kWidth;
  c.image_height = kHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults are chosen from in_color_space, so that has to be set first.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(kWidth * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint32_t v = Colour(x, y);
      row[3 * x] = uint8_t(v >> 16), row[3 * x + 1] = uint8_t(v >> 8), row[3 * x + 2] = uint8_t(v);
    }
    JSAMPROW line = row.data();
    jpeg_write_scanlines(&c, &line, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::vector<uint8_t> bytes(mem, mem + size);
  std::free(mem);
  return bytes;
}

void BM_LoadBmp(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Bmp(int(state.range(0)));
  FILE* file = TempFile(bytes);
  std::vector<uint8_t> buffer(bytes.size());
  const double freadNs = gfxbench::NanosPerCall([&] {
    std::fseek(file, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), file));
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_bitmap* bm = GFX_loadBitmapExt(file, 0, long(bytes.size()), 1);
    benchmark::DoNotOptimize(bm);
    GFX_unloadBitmap(bm);
  }
  timer.Report(state, "fread", freadNs);
  std::fclose(file);
}
BENCHMARK(BM_LoadBmp)->Arg(8)->Arg(24)->Unit(benchmark::kMicrosecond);

// libjpeg alone: the file in memory decoded row by row into one buffer.
void BareDecode(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, bytes.data(), bytes.size());
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  while (d.output_scanline < d.output_height) {
    // output_scanline advances as rows are read: row 2 lands at byte 2 * 640 * 3 = 3840. The
    // caller must size out for three bytes per pixel.
    JSAMPROW row = out.data() + size_t(d.output_scanline) * d.output_width * 3;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
}

void BM_LoadJpeg(benchmark::State& state) {
  const std::vector<uint8_t> bytes = Jpeg();
  FILE* file = TempFile(bytes);
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 3);
  const double bareNs = gfxbench::NanosPerCall([&] { BareDecode(bytes, pixels); });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_bitmap* bm = GFX_loadJPEGExt(file, 0, long(bytes.size()), int(state.range(0)));
    benchmark::DoNotOptimize(bm);
    GFX_unloadJPEG(bm);
  }
  timer.Report(state, "bare_decode", bareNs);
  std::fclose(file);
}
// Both arguments are measured against the same full-colour decode, so the ratio for 256 includes
// the cost of quantising.
BENCHMARK(BM_LoadJpeg)->Arg(0)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
