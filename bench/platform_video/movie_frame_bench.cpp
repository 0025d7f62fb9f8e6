// A 640 x 480 movie frame decoded and blitted into a 16-bit 800 x 600 screen, as the front end
// shows its intro movies. Reports the time as a ratio to copying the blitted frame's bytes with
// memcpy ("x_memcpy") and as a fraction of the frame interval at 15 frames a second
// ("of_frame_interval"). Two pictures: noise (every frame stored raw) and the intro movie's rings
// (run-length coded).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/video/smack.h"
#include "tools/moviemake/frame_patterns.h"
#include "tools/moviemake/movie_writer.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;
constexpr double kFrameIntervalNs = 1e9 / 15;

double MemcpyNanos(size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  const auto start = std::chrono::steady_clock::now();
  constexpr int kRounds = 200;
  for (int i = 0; i < kRounds; ++i) {
    from[static_cast<size_t>(i) % bytes] = static_cast<char>(i);
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / kRounds;
}

// Two frames that differ everywhere, so each frame is stored whole.
std::vector<moviemake::Image> Frames(bool noise) {
  std::vector<moviemake::Image> frames(2);
  uint32_t seed = 12345;
  for (int f = 0; f < 2; ++f) {
    moviemake::Image& image = frames[size_t(f)];
    image.width = kWidth;
    image.height = kHeight;
    if (noise) {
      image.pixels.resize(size_t(kWidth) * kHeight);
      for (uint32_t& p : image.pixels) {
        seed = seed * 214013u + 2531011u;
        p = (seed >> 16 & 0xFF) * 0x010101u;  // 256 greys
      }
    } else {
      moviemake::DrawFrame("rings", "QUARN", 20 + f, 24, image);
      for (uint32_t& p : image.pixels) p ^= uint32_t(f);  // every pixel changes
    }
  }
  return frames;
}

void BM_DecodeAndBlitFrame(benchmark::State& state) {
  const bool noise = state.range(0) != 0;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!moviemake::EncodeMovie(Frames(noise), {}, bytes, error) ||
      !moviemake::WriteFileAtomic("bench_movie.qmv", bytes, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Smack* movie = SmackOpen("bench_movie.qmv", 0, -1);
  SmackBuf* buffer = movie ? SmackBufferOpen(nullptr, 0, movie->width, movie->height, 0, 0) : nullptr;
  if (!buffer) {
    state.SkipWithError("movie not playable");
    return;
  }
  SmackToBuffer(movie, 0, 0, buffer->pitch, buffer->height, buffer->memory, 0);
  std::vector<uint16_t> screen(800 * 600);
  SmackDC dc{screen.data(), 800, 600, 800 * 2, 16, 0xF800, 0x07E0, 0x001F};
  const double baseline = MemcpyNanos(size_t(kWidth) * kHeight * 2);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (movie->newPalette) {
      SmackBufferNewPalette(buffer, movie->palette, movie->paletteType);
      SmackColorRemapWithTrans(movie, buffer->palette, buffer->paletteColors, buffer->paletteType, 1000);
    }
    SmackDoFrame(movie);
    while (SmackToBufferRect(movie, 0))
      SmackBufferBlit(buffer, &dc, 80, 60, int(movie->lastRectX), int(movie->lastRectY), int(movie->lastRectW),
                      int(movie->lastRectH));
    SmackNextFrame(movie);
    benchmark::DoNotOptimize(screen.data());
    benchmark::ClobberMemory();
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["x_memcpy"] = ns / baseline;
  state.counters["of_frame_interval"] = ns / kFrameIntervalNs;
  SmackBufferClose(buffer);
  SmackClose(movie);
  std::remove("bench_movie.qmv");
}
BENCHMARK(BM_DecodeAndBlitFrame)->ArgName("noise")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
