// Ratio of a benchmark's time per iteration to a baseline measured in the same run.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

namespace gfxbench {

// Nanoseconds per call of f, over enough calls to take a few milliseconds.
template <class F>
double NanosPerCall(F&& f) {
  using Clock = std::chrono::steady_clock;
  int calls = 1;
  for (;;) {
    const auto start = Clock::now();
    for (int i = 0; i < calls; ++i) f();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    if (ns > 5e6 || calls > (1 << 20)) return ns / calls;
    calls *= 4;
  }
}

// Times the benchmark loop itself; Report() stores "x_<name>" = loop time / baseline time.
class LoopTimer {
 public:
  LoopTimer() : start_(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& state, const char* name, double baselineNs) const {
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start_).count();
    if (state.iterations() > 0 && baselineNs > 0)
      state.counters[std::string("x_") + name] = ns / double(state.iterations()) / baselineNs;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

}  // namespace gfxbench
