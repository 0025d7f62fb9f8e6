// The mixer: one second of output at 22050 Hz with 64 voices playing 11025 Hz samples (so each
// is resampled). Reports the time as a fraction of the second it stands for ("of_real_time")
// and as a ratio to copying the same bytes of output with memcpy ("x_memcpy").
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "platform/sound/mixer.h"
#include "platform/sound/wav_reader.h"
#include "tools/wavgen/synth.h"
#include "tools/wavgen/wav_writer.h"

namespace {

constexpr int kOutputRate = 22050;
constexpr int kVoices = 64;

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

void BM_MixOneSecond64Voices(benchmark::State& state) {
  wavgen::Recipe recipe;
  recipe.kind = "noise";
  recipe.ms = 2000;
  recipe.format.rate = 11025;
  const std::string image = wavgen::EncodeWav(recipe.format, wavgen::Synthesize(recipe));
  platform::sound::WavData wav;
  if (!platform::sound::ReadWav(image.data(), image.size(), &wav)) {
    state.SkipWithError("sample not readable");
    return;
  }
  platform::sound::Mixer mixer(kOutputRate);
  for (int i = 0; i < kVoices; ++i) {
    const int32_t h = mixer.Load(wav);
    mixer.SetVolume(h, 20 + i, i * 2);
    mixer.Play(h, 0);
  }
  std::vector<int16_t> out(static_cast<size_t>(kOutputRate) * 2);
  const size_t bytes = out.size() * sizeof(int16_t);
  const double baseline = MemcpyNanos(bytes);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // In device-sized pieces, as the audio thread pulls them.
    for (int done = 0; done < kOutputRate; done += 1024) {
      const int n = std::min(1024, kOutputRate - done);
      mixer.Mix(out.data() + done * 2, n);
    }
    benchmark::DoNotOptimize(out.data());
  }
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["of_real_time"] = ns / 1e9;
  state.counters["x_memcpy"] = ns / baseline;
}
BENCHMARK(BM_MixOneSecond64Voices)->Unit(benchmark::kMillisecond);

}  // namespace
