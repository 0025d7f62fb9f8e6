// The 32- and 24-bit packed paths: clears of 640 x 480 against memset of the same bytes,
// rectangle copies against memcpy, 32-bit lines and transparent sprites against the 8-bit path,
// an 8-to-32-bit translated stretch against memcpy of its output, and bitmap text in glyphs per
// second beside the 8-bit path. Each reports "x_<baseline>", its time over the baseline's.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "GFX/dc.h"
#include "GFX/driver.h"
#include "GFX/drivers/packed/pack_blit.h"
#include "GFX/drivers/packed/pack_driver.h"
#include "GFX/font.h"
#include "GFX/init.h"
#include "GFX/memory.h"
#include "GFX/state.h"
#include "GFX/text.h"
#include "bench_ratio.h"
#include "packed_context.h"
#include "tools/fontmake/font_writer.h"

namespace {

// Measures the deeper pixel formats through whichever context is current: the helpers Lines,
// Sprites and Text draw into GFX_currentDC, so the same helper serves the 8-bit baseline and the
// timed loop. Between the two a benchmark switches context and then sets the colour, and for text
// the font, again. The contexts are shared and keep their pixels from one benchmark to the next,
// while sprites belong to the benchmark that made them.
constexpr int kWidth = 640, kHeight = 480;

// A 640 x 480 context of the depth (8, 24 or 32), made current.
GFX_DC* Context(int bits) { return gfxbench::PackedContext(bits); }

size_t Bytes(const GFX_DC* dc) { return size_t(dc->bytesPerLine) * kHeight; }

void BM_DeepClear(benchmark::State& state) {
  GFX_DC* dc = Context(int(state.range(0)));
  // The three colour bytes differ, so a 24-bit fill has to repeat a three-byte pattern, while
  // memset repeats a single byte.
  GFX_setColor(0x00123456);
  std::vector<uint8_t> plain(Bytes(dc));
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memset(plain.data(), 0x5A, plain.size());
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    // Selecting the context is inside the loop, so its cost counts towards the ratio.
    Context(int(state.range(0)));
    GFX_currentDC.r.active.fillRect(0, 0, kWidth, kHeight);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memset", baseline);
}
BENCHMARK(BM_DeepClear)->Arg(32)->Arg(24);

void BM_DeepRectangleCopy(benchmark::State& state) {
  // The arguments are depth, width and height; b is bytes per pixel, so a 64-pixel row at 24 bits
  // takes 192 bytes.
  const int bits = int(state.range(0)), b = bits / 8, w = int(state.range(1)), h = int(state.range(2));
  GFX_DC* dc = Context(bits);
  std::vector<uint8_t> image(size_t(w) * h * b, 0x33);
  const double baseline = gfxbench::NanosPerCall([&] {
    for (int y = 0; y < h; ++y)
      std::memcpy(dc->surface + y * dc->bytesPerLine, image.data() + size_t(y) * w * b, size_t(w) * b);
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    GFX_currentDC.r.dev.putImage(&GFX_currentDC, 0, 0, w, h, 0, 0, 0, image.data(), w * b);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memcpy", baseline);
}
BENCHMARK(BM_DeepRectangleCopy)->Args({32, 640, 480})->Args({32, 64, 64})->Args({24, 640, 480})->Args({24, 64, 64});

// A fan of 64 lines across the screen.
void Lines() {
  // Coordinates are 16.16 fixed point. Line i runs from (0, 7i) to (639, 479 - 7i): the first
  // joins opposite corners, the last goes from (0, 441) to (639, 38), so they all stay on the
  // screen.
  for (int i = 0; i < 64; ++i)
    GFX_currentDC.r.active.line(0, (i * 7) << 16, (kWidth - 1) << 16, ((kHeight - 1) - i * 7) << 16);
  benchmark::ClobberMemory();
}

void BM_Lines32(benchmark::State& state) {
  Context(8);
  GFX_setColor(3);
  // This must run before Context(32), because Lines draws into the context that is current when it
  // is called.
  const double baseline = gfxbench::NanosPerCall(Lines);
  Context(32);
  GFX_setColor(0x00FF8000);
  gfxbench::LoopTimer timer;
  for (auto _ : state) Lines();
  timer.Report(state, "8bit", baseline);
}
BENCHMARK(BM_Lines32);

// Makes the same disc at either depth, so the 8-bit and 32-bit runs skip and draw the same pixels.
// The caller destroys the returned context.
GFX_DC* Sprite(int bits, int size) {
  const GFX_pixelFormat* format = bits == 32 ? &PACK_pixelFormats[4] : nullptr;
  GFX_DC* sprite = GFX_createMemoryDC(size, size, bits, format);
  const int b = bits / 8;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int dx = 2 * x - size, dy = 2 * y - size;
      const uint32_t v = dx * dx + dy * dy < size * size ? uint32_t(1 + (x ^ y)) : 0;
      // Copies the low b bytes of v on a little-endian machine. The values stay at or below 64 for
      // the sizes used here, so one byte holds them at 8 bits.
      std::memcpy(sprite->surface + y * sprite->bytesPerLine + x * b, &v, size_t(b));
    }
  return sprite;
}

// The sprite's depth should match the current context, which the caller selects beforehand.
void Sprites(GFX_DC* sprite, int size) {
  for (int i = 0; i < 16; ++i)
    GFX_currentDC.r.more.srcTransBlt(&GFX_currentDC, sprite, 0, 0, size, size, (i * 37) % (kWidth - size),
                                     (i * 29) % (kHeight - size), 0, 0);
  benchmark::ClobberMemory();
}

void BM_TransparentSprites32(benchmark::State& state) {
  const int size = int(state.range(0));
  Context(8);
  GFX_DC* small = Sprite(8, size);
  Context(8);
  const double baseline = gfxbench::NanosPerCall([&] { Sprites(small, size); });
  GFX_DC* deep = Sprite(32, size);
  Context(32);
  gfxbench::LoopTimer timer;
  for (auto _ : state) Sprites(deep, size);
  timer.Report(state, "8bit", baseline);
  GFX_destroyDC(small);
  GFX_destroyDC(deep);
}
BENCHMARK(BM_TransparentSprites32)->Arg(16)->Arg(64);

void BM_StretchTranslate8To32(benchmark::State& state) {
  GFX_DC* eight = Context(8);
  // As 13 is odd, any 256 successive bytes take all 256 values, so the translation uses the whole
  // palette; byte 20 holds 260 - 256 = 4.
  for (size_t i = 0; i < Bytes(eight); ++i) eight->surface[i] = uint8_t(i * 13);
  GFX_DC* deep = Context(32);
  std::vector<uint8_t> out(Bytes(deep));
  const double baseline = gfxbench::NanosPerCall([&] {
    std::memcpy(out.data(), deep->surface, out.size());
    benchmark::ClobberMemory();
  });
  gfxbench::LoopTimer timer;
  for (auto _ : state) {
    // 0x10000 is 1.0 in 16.16 fixed point, so the picture keeps its size and the memcpy of a whole
    // 32-bit frame covers the same output.
    PACK_stretchBlt(&GFX_currentDC, eight, 0, 0, kWidth, kHeight, 0, 0, 0x10000, 0x10000, eight->palette, 0);
    benchmark::ClobberMemory();
  }
  timer.Report(state, "memcpy", baseline);
}
BENCHMARK(BM_StretchTranslate8To32);

GFX_font* BenchFont() {
  // Built and loaded once, then shared by the contexts of all depths.
  static GFX_font* font = [] {
    std::string sheet = "name Bench\ntype proportional\nheight 12\nascent 9\nleading 1\n";
    for (char c = 'A'; c <= 'Z'; ++c) {
      sheet += std::string("glyph ") + c + " 8\n";
      // Both row patterns light four of eight pixels, so a glyph has 48 lit pixels whatever its
      // letter. 'A' is 65: row 0 gives 65 % 3 = 2 and the first pattern, row 1 gives 0 and the
      // second.
      for (int r = 0; r < 12; ++r) sheet += (r + c) % 3 ? "#.#..##.\n" : ".##.#..#\n";
    }
    fontmake::Sheet parsed;
    std::string error;
    std::vector<uint8_t> bytes;
    fontmake::ReadSheet(sheet, parsed, error);
    fontmake::WriteLibraryFont(parsed, bytes, error);
    FILE* f = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::rewind(f);
    GFX_font* loaded = GFX_loadFontExt(f, 0, long(bytes.size()));
    std::fclose(f);
    return loaded;
  }();
  return font;
}

// 40 glyphs a string, 10 strings a round, in one direction.
void Text(uint32_t direction) {
  GFX_setTextDirection(direction);
  // The string uses capitals only, as the font has no other glyphs. Forty glyphs of 8 pixels make
  // 320, the distance from x = 320 to either side; the rows run from y = 40 to 400.
  for (int i = 0; i < 10; ++i) GFX_drawStrXY(320, 40 + 40 * i, "THEQUICKBROWNFOXJUMPSOVERTHELAZYDOGABCDE");
  benchmark::ClobberMemory();
}

void BM_BitmapText(benchmark::State& state) {
  const int bits = int(state.range(0));
  const uint32_t direction = uint32_t(state.range(1));
  Context(8);
  GFX_useFont(BenchFont());
  GFX_setColor(5);
  // The baseline uses the same direction as the timed loop, so the ratio reflects depth alone.
  const double baseline = gfxbench::NanosPerCall([&] { Text(direction); });
  Context(bits);
  GFX_useFont(BenchFont());
  GFX_setColor(0x00FFFFFF);
  gfxbench::LoopTimer timer;
  for (auto _ : state) Text(direction);
  timer.Report(state, "8bit", baseline);
  // 10 strings of 40 glyphs make 400 per iteration.
  state.counters["glyphs/s"] = benchmark::Counter(400, benchmark::Counter::kIsIterationInvariantRate);
}
// The {8, 2} case compares the 8-bit path with itself, so its ratio should be close to 1 and shows
// the noise of the measurement.
BENCHMARK(BM_BitmapText)->Args({8, 2})->Args({32, 2})->Args({32, 1})->Args({24, 2});

}  // namespace
