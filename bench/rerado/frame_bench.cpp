// One frame of the demo mission from the fixed camera over the city at 640 x 480 ("mode 2"), in
// milliseconds and as a share of the 33.3 ms that 30 frames a second leave: the installed
// program runs headless for two frame counts without the timer; the difference of the run times
// over the difference of the counts is the time of a frame without start-up and shutdown.
// The program saves the mode among its preferences; the file is put back as it was.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

double RunSeconds(int frames) {
  const std::string command = std::string("cd '") + QUARN_GAME_DIR +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" +
                              std::to_string(frames) +
                              " QUARN_CAMERA=-75000,-50000,-75000,512,-200 ./quarn2.fun script default notimer mode 2 "
                              ">/dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The preference file as it was before the runs, written back when the benchmark ends.
class KeptPreferences {
 public:
  KeptPreferences() : path_(std::string(QUARN_GAME_DIR) + "/VK.CFG") {
    std::ifstream in(path_, std::ios::binary);
    existed_ = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    text_ = text.str();
  }
  ~KeptPreferences() {
    if (!existed_) {
      std::remove(path_.c_str());
      return;
    }
    std::ofstream(path_, std::ios::binary) << text_;
  }

 private:
  std::string path_, text_;
  bool existed_ = false;
};

void BM_DemoFrame(benchmark::State& state) {
  constexpr int kShort = 20, kLong = 120;
  const KeptPreferences kept;
  double perFrame = 0;
  for (auto _ : state) {
    const double a = RunSeconds(kShort), b = RunSeconds(kLong);
    if (a < 0 || b < 0) {
      state.SkipWithError("quarn2.fun did not run");
      return;
    }
    perFrame = (b - a) / (kLong - kShort);
    state.SetIterationTime(perFrame);
  }
  state.counters["ms_per_frame"] = perFrame * 1000;
  state.counters["x_budget_30fps"] = perFrame * 1000 / (1000.0 / 30);  // below 1: within budget
}
BENCHMARK(BM_DemoFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
