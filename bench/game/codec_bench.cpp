// Throughput of each codec on 1 MB of text-like and of binary data, beside zlib's
// deflate/inflate on the same data. Counters: vs_zlib = zlib's time / the codec's time
// (above 1: faster than zlib), size = coded size / original size (zlib_size for zlib's).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/game/codec_test_inputs.h"

namespace {

using codectest::Bytes;
using Clock = std::chrono::steady_clock;
constexpr size_t kSize = 1 << 20;

// Each input is built on first use and then shared, so every codec and zlib see identical bytes.
// The binary input is half binary data, a quarter runs and a quarter random bytes; any kind other
// than 0 selects it.
const Bytes& Data(int kind) {
  static const Bytes text = codectest::Text(kSize);
  static const Bytes binary = codectest::Concat({codectest::Binary(kSize / 2), codectest::Runs(kSize / 4),
                                                 codectest::Random(kSize / 4)});
  return kind == 0 ? text : binary;
}

using codectest::Codec;
using codectest::kCodecs;

Bytes ZlibCompress(const Bytes& data) {
  // compressBound gives room for the worst case. size goes in as the capacity and comes back as
  // the coded length, to which the buffer is then cut.
  uLongf size = compressBound(data.size());
  Bytes out(size);
  compress2(out.data(), &size, data.data(), data.size(), Z_DEFAULT_COMPRESSION);
  out.resize(size);
  return out;
}

// One zlib run over the data: deflate it, or inflate packed into out.
void RunZlib(const Bytes& data, bool compress, const Bytes& packed, Bytes& out) {
  if (compress) {
    // The output buffer is allocated within each deflate run and so counts in its time, while
    // inflate reuses the caller's buffer.
    benchmark::DoNotOptimize(ZlibCompress(data));
  } else {
    // uncompress overwrites size with the length it wrote, so it is set to the capacity again on
    // each run. out must already have the original data's size.
    uLongf size = out.size();
    uncompress(out.data(), &size, packed.data(), packed.size());
    benchmark::DoNotOptimize(out.data());
  }
}

// Seconds per run of zlib on the data (best of a few runs), measured once per kind.
double ZlibSeconds(int kind, bool compress) {
  // The key holds the direction as well as the kind, so at most four measurements are made however
  // many codecs ask for them.
  static std::map<std::pair<int, bool>, double> cache;
  auto key = std::make_pair(kind, compress);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  const Bytes& data = Data(kind);
  Bytes packed = ZlibCompress(data);
  Bytes out(data.size());
  double best = 1e9;
  for (int i = 0; i < 5; ++i) {
    auto start = Clock::now();
    RunZlib(data, compress, packed, out);
    // Taking the fastest of five runs keeps a single interruption from inflating the baseline.
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return cache[key] = best;
}

// seconds covers the whole loop and is divided by the iterations here. If zlib takes 20 ms and the
// codec 5 ms a run, vs_zlib is 4. The zlib work done here comes after the caller has read its
// clock, so it doesn't count in the codec's time.
void Report(benchmark::State& state, int kind, bool compress, double seconds, size_t coded) {
  const Bytes& data = Data(kind);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
  double perRun = seconds / static_cast<double>(state.iterations());
  state.counters["vs_zlib"] = ZlibSeconds(kind, compress) / perRun;
  state.counters["size"] = static_cast<double>(coded) / static_cast<double>(data.size());
  state.counters["zlib_size"] = static_cast<double>(ZlibCompress(data).size()) / static_cast<double>(data.size());
}

void BM_Compress(benchmark::State& state, const Codec& codec, int kind) {
  const Bytes& data = Data(kind);
  // Coding can enlarge data that doesn't compress, such as the random quarter, so the buffer has
  // twice the input plus 1024 bytes: 2,098,176 for 1 MB.
  Bytes out(data.size() * 2 + 1024);
  int size = 0;
  // The loop is clocked separately because Report needs the elapsed seconds to form the ratio with
  // zlib.
  auto start = Clock::now();
  for (auto _ : state) {
    size = codec.encode(data.data(), out.data(), data.size(), out.size());
    benchmark::DoNotOptimize(size);
  }
  Report(state, kind, true, std::chrono::duration<double>(Clock::now() - start).count(), static_cast<size_t>(size));
}

void BM_Decompress(benchmark::State& state, const Codec& codec, int kind) {
  const Bytes& data = Data(kind);
  Bytes coded(data.size() * 2 + 1024);
  // The input is coded once before the clock starts, so only decoding and the check of its result
  // are timed.
  int size = codec.encode(data.data(), coded.data(), data.size(), coded.size());
  Bytes out(data.size());
  auto start = Clock::now();
  for (auto _ : state) {
    int n = codec.decode(coded.data(), out.data(), static_cast<size_t>(size), out.size());
    // Both the length and the bytes must match the original. The comparison runs in every
    // iteration and is part of the reported time.
    if (n != static_cast<int>(data.size()) || std::memcmp(out.data(), data.data(), data.size()) != 0) {
      state.SkipWithError("round trip failed");
      // SkipWithError only marks the run as failed; the loop has to be left explicitly.
      break;
    }
  }
  Report(state, kind, false, std::chrono::duration<double>(Clock::now() - start).count(), static_cast<size_t>(size));
}

void BM_Zlib(benchmark::State& state, int kind, bool compress) {
  const Bytes& data = Data(kind);
  Bytes packed = ZlibCompress(data);
  Bytes out(data.size());
  auto start = Clock::now();
  // Report sets this loop's average against the best of five runs, so zlib's own vs_zlib comes out
  // near 1 rather than exactly 1.
  for (auto _ : state) RunZlib(data, compress, packed, out);
  Report(state, kind, compress, std::chrono::duration<double>(Clock::now() - start).count(), packed.size());
}

int Register() {
  const char* kinds[] = {"text", "binary"};
  for (int kind = 0; kind < 2; ++kind) {
    for (const Codec& c : kCodecs) {
      // The lambda runs long after this loop has ended: kind is therefore captured by value, while
      // c may be a reference because it names an element of kCodecs itself.
      benchmark::RegisterBenchmark((std::string("codec_compress/") + c.name + "/" + kinds[kind]).c_str(),
                                   [&c, kind](benchmark::State& s) { BM_Compress(s, c, kind); })
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((std::string("codec_decompress/") + c.name + "/" + kinds[kind]).c_str(),
                                   [&c, kind](benchmark::State& s) { BM_Decompress(s, c, kind); })
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark((std::string("codec_compress/zlib/") + kinds[kind]).c_str(),
                                 [kind](benchmark::State& s) { BM_Zlib(s, kind, true); })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("codec_decompress/zlib/") + kinds[kind]).c_str(),
                                 [kind](benchmark::State& s) { BM_Zlib(s, kind, false); })
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}

// Initialising this constant runs Register before main, so the benchmarks are already listed when
// the library starts them. The value 0 has no other use.
const int kRegistered = Register();

}  // namespace
