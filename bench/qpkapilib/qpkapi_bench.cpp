// Loading members of a 64 MB library with QPKAPI::FLOAD against a plain fread of the same
// bytes from an already open stream. The library is generated in a temporary directory.
//
// Arg 0: the 32 members of 1 MB; arg 1: the 2048 members of 16 KB (32 MB each way).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qpkapilib/qpkapi.h"
#include "tools/qpkpack/qpk_writer.h"

namespace {

// Builds a packed library of pseudo-random files in a temporary directory, then times reading its
// members through QPKAPI::FLOAD and through plain fseek and fread on the same file. The first
// benchmark to run constructs the shared library, before its timed loop starts. Names, offsets and
// sizes come from the logged directory, so both readers walk one member list in the same order.
struct Member {
  std::string name;
  uint32_t offset;
  uint32_t size;
};

// The generated library, logged once for the whole run and removed at exit.
class BenchLibrary {
 public:
  BenchLibrary() {
    std::string templ = (std::filesystem::temp_directory_path() / "qpkbench.XXXXXX").string();
    // mkdtemp fills in the X's in place, so templ holds the real directory name only after this
    // call.
    if (!::mkdtemp(templ.data())) std::abort();
    dir_ = templ;
    std::vector<qpkpack::PackEntry> entries;
    std::vector<char> bytes;
    uint32_t seed = 1;
    auto add = [&](const std::string& name, size_t size) {
      bytes.resize(size);
      // The generator has a fixed seed, so every run packs the same bytes; unsigned wrap-around is
      // intended. From seed 1 the next state is 2745024, whose bits from 16 up give a first byte
      // of 41.
      for (char& b : bytes) b = static_cast<char>((seed = seed * 214013u + 2531011u) >> 16);
      std::string path = (dir_ / name).string();
      std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
      entries.push_back({name, path});
    };
    for (int i = 0; i < 32; ++i) add("large" + std::to_string(i) + ".bin", 1 << 20);
    for (int i = 0; i < 2048; ++i) add("small" + std::to_string(i) + ".bin", 16 << 10);
    path_ = (dir_ / "bench.qpk").string();
    std::string error;
    if (!qpkpack::WriteQpk(path_, entries, &error)) {
      std::fprintf(stderr, "qpkapi_bench: %s\n", error.c_str());
      std::abort();
    }
    // The source files can go only after WriteQpk, which is given their paths; from here on the
    // members are read from the packed file.
    for (const auto& e : entries) std::filesystem::remove(e.path);

    QPKAPI::Init(20, 1);
    if (QPKAPI::LogLib(path_.c_str()) != 0) std::abort();
    const LoggedLib& ll = QPKAPI::m_LoggedLibs[0];
    // The first letter of the name sorts the members: "large0.bin" goes to large_, "small0.bin" to
    // small_.
    for (int i = 0; i < ll.NumEntries; ++i) {
      const LoggedEntry& e = ll.Entries[i];
      (e.FName[0] == 'l' ? large_ : small_).push_back({e.FName, e.Offset, e.Size});
    }
    plain_ = std::fopen(path_.c_str(), "rb");
  }
  ~BenchLibrary() {
    std::fclose(plain_);
    QPKAPI::UnlogAllLibs();
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }

  const std::vector<Member>& Members(int which) const { return which == 0 ? large_ : small_; }
  FILE* Plain() const { return plain_; }

 private:
  std::filesystem::path dir_;
  std::string path_;
  std::vector<Member> large_;
  std::vector<Member> small_;
  FILE* plain_ = nullptr;
};

BenchLibrary& Library() {
  static BenchLibrary library;
  return library;
}

int64_t LoadAll(const std::vector<Member>& members) {
  int64_t bytes = 0;
  for (const Member& m : members) {
    int size = 0;
    // The caller owns the returned buffer and releases it with free, so each load's allocation is
    // part of the measured time.
    void* p = QPKAPI::FLOAD(m.name.c_str(), &size);
    if (!p) std::abort();
    benchmark::DoNotOptimize(p);
    std::free(p);
    bytes += size;
  }
  return bytes;
}

int64_t FreadAll(FILE* f, const std::vector<Member>& members) {
  int64_t bytes = 0;
  for (const Member& m : members) {
    void* p = std::malloc(m.size);
    // Offsets count from the start of the library file, hence SEEK_SET; a short read aborts
    // instead of skewing the figure.
    if (std::fseek(f, static_cast<long>(m.offset), SEEK_SET) != 0 || std::fread(p, 1, m.size, f) != m.size)
      std::abort();
    benchmark::DoNotOptimize(p);
    std::free(p);
    bytes += m.size;
  }
  return bytes;
}

void BM_QpkFload(benchmark::State& state) {
  const auto& members = Library().Members(static_cast<int>(state.range(0)));
  int64_t bytes = 0;
  // Either argument adds 33554432 bytes an iteration: 32 x 1048576 or 2048 x 16384.
  for (auto _ : state) bytes += LoadAll(members);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_QpkFload)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PlainFread(benchmark::State& state) {
  const auto& members = Library().Members(static_cast<int>(state.range(0)));
  int64_t bytes = 0;
  for (auto _ : state) bytes += FreadAll(Library().Plain(), members);
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_PlainFread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both in the same iteration, so the ratio compares like with like.
void BM_FloadOverFread(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto& members = Library().Members(static_cast<int>(state.range(0)));
  Clock::duration fload{};
  Clock::duration plain{};
  for (auto _ : state) {
    auto t0 = Clock::now();
    LoadAll(members);
    auto t1 = Clock::now();
    FreadAll(Library().Plain(), members);
    auto t2 = Clock::now();
    fload += t1 - t0;
    plain += t2 - t1;
  }
  // This divides the summed times, not a mean of per-iteration ratios: 30 ms against 20 ms gives
  // 1.5, and above 1 FLOAD is the slower.
  state.counters["fload_over_fread"] =
      plain.count() > 0 ? static_cast<double>(fload.count()) / static_cast<double>(plain.count()) : 0.0;
}
BENCHMARK(BM_FloadOverFread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
