// Script machine speed: opcodes per second (items_per_second) on an arithmetic loop and on a script that makes a
// host request every few opcodes. The "vs_plain_loop" counter is the time per opcode relative
// to one step of the same arithmetic written as a plain C++ loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "game/script/script_codes.h"
#include "game/script/vkl_script.h"
#include "tools/vkxasm/vkxasm.h"

namespace {

class NullHostScript : public VKLScript {
 public:
  int32_t CreateObject(int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t) override {
    return 1;
  }
  int32_t DestroyObject(int32_t) override { return 0; }
  int32_t Query(int32_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override {
    return 1;
  }
  void GameOver(const char*, int32_t) override {}
};

constexpr int kIterations = 100000;

// 4 opcodes before the loop, 9 per pass, 1 end.
const std::string kArithmetic = R"(
    .stack 16
    .memory 64
    push i
    push 1
    push )" + std::to_string(kIterations) + R"(
    loopstart
  body:
    push acc
    load
    push 3
    mul
    push 7
    add
    push acc
    store
    loopstep body
    end
  i:   .word 0
  acc: .word 0
)";
constexpr int64_t kArithmeticOps = 4 + 9 * int64_t(kIterations) + 1;

// 4 opcodes before the loop, 12 per pass (four host requests), 1 end.
const std::string kCalls = R"(
    .stack 16
    .memory 64
    push i
    push 1
    push )" + std::to_string(kIterations / 2) + R"(
    loopstart
  body:
    push 5
    push 50
    sethull
    exists
    push 6
    los
    drop
    nop
    push 5
    explode
    nop
    loopstep body
    end
  i: .word 0
)";
constexpr int64_t kCallOps = 4 + 12 * int64_t(kIterations / 2) + 1;

// Nanoseconds of one step of the arithmetic loop in plain C++.
double PlainLoopNanos() {
  static const double nanos = [] {
    volatile int32_t acc = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int rep = 0; rep < 20; ++rep)
      for (int i = 1; i <= kIterations; ++i) acc = int32_t(uint32_t(acc) * 3u + 7u);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / (20.0 * kIterations);
  }();
  return nanos;
}

void RunScript(benchmark::State& state, const std::string& source, int64_t opsPerRun) {
  const vkxasm::Assembly assembly = vkxasm::Assemble(source);
  NullHostScript script;
  if (!assembly.ok || !script.ScriptLoadImage("bench.vkx", assembly.bytes.data(), assembly.bytes.size())) {
    state.SkipWithError("script did not assemble or load");
    return;
  }
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    script.Reset();
    script.ScriptRun(0);
  }
  const double nanos =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  if (script.IsStopped()) {
    state.SkipWithError(script.GetError());
    return;
  }
  state.SetItemsProcessed(state.iterations() * opsPerRun);
  state.counters["vs_plain_loop"] =
      nanos / double(state.iterations() * opsPerRun) / PlainLoopNanos();
}

void BM_ScriptArithmeticLoop(benchmark::State& state) { RunScript(state, kArithmetic, kArithmeticOps); }
BENCHMARK(BM_ScriptArithmeticLoop)->Unit(benchmark::kMillisecond);

void BM_ScriptCallHeavy(benchmark::State& state) { RunScript(state, kCalls, kCallOps); }
BENCHMARK(BM_ScriptCallHeavy)->Unit(benchmark::kMillisecond);

}  // namespace
