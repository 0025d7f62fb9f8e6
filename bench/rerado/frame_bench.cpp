// One frame of the demo mission from the fixed camera over the city at 640 x 480 ("mode 2"), on
// the software Rerado3D device and on the Glide path's Glide 3 run-time, in
// milliseconds and as a share of the 33.3 ms that 30 frames a second leave: the installed
// program runs headless for two frame counts without the timer; the difference of the run times
// over the difference of the counts is the time of a frame without start-up and shutdown.
// The time is the program's processor time (its share of one core); the wall time is printed too.
// The program saves the mode among its preferences; the file is put back as it was.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>

namespace {

struct RunTime {
  double wall = -1;  // seconds
  double cpu = -1;   // user and system seconds of the program: its time on one core
};

double ChildCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

RunTime Run(int frames, const char* renderer) {
  const std::string command = std::string("cd '") + QUARN_GAME_DIR +
                              "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" +
                              std::to_string(frames) +
                              " QUARN_CAMERA=-75000,-50000,-75000,512,-200 ./quarn2.fun script default notimer mode 2 " +
                              renderer + " >/dev/null 2>&1";
  const double cpuBefore = ChildCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) return {};
  RunTime t;
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = ChildCpuSeconds() - cpuBefore;
  return t;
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

// renderer: "" for the software Rerado3D device, "glide" for the Glide path (Glide 3).
void DemoFrame(benchmark::State& state, const char* renderer) {
  constexpr int kShort = 20, kLong = 120;
  const KeptPreferences kept;
  double perFrame = 0, wallPerFrame = 0;
  for (auto _ : state) {
    const RunTime a = Run(kShort, renderer), b = Run(kLong, renderer);
    if (a.wall < 0 || b.wall < 0) {
      state.SkipWithError("quarn2.fun did not run");
      return;
    }
    perFrame = (b.cpu - a.cpu) / (kLong - kShort);
    wallPerFrame = (b.wall - a.wall) / (kLong - kShort);
    state.SetIterationTime(perFrame);
  }
  // The figure is the program's processor time (one core), which other work on a busy machine
  // does not inflate as much as it does the wall time, printed beside it.
  state.counters["ms_per_frame"] = perFrame * 1000;
  state.counters["wall_ms_per_frame"] = wallPerFrame * 1000;
  state.counters["x_budget_30fps"] = perFrame * 1000 / (1000.0 / 30);  // below 1: within budget
}
void BM_DemoFrame(benchmark::State& state) { DemoFrame(state, ""); }
void BM_DemoFrameGlide3(benchmark::State& state) { DemoFrame(state, "glide"); }
BENCHMARK(BM_DemoFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DemoFrameGlide3)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
