// What a still screen of a program costs, measured as a user's machine sees it: the program runs
// under a real X server (Xvfb, started on a display it picks itself), and its CPU time (user and
// system, all threads, from /proc/<pid>/stat) is divided by the wall time of the measurement.
// Shared by the idle-cost test and its benchmark.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/real_display.h"

namespace idlerun {

// The X server comes from the real-display harness that the input tests use.
using testsupport::RealDisplay;

inline bool XvfbInstalled() { return ::access("/usr/bin/Xvfb", X_OK) == 0; }

// CPU seconds (user and system, all threads) a live process has used; negative when it is gone.
inline double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');  // the command name may hold blanks
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // After the name: state, then fields 4 to 13, then utime (14) and stime (15).
  for (int i = 3; i <= 13 && fields >> field; ++i) {
  }
  if (!(fields >> utime >> stime)) return -1;
  return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

struct Figure {
  double percent = -1;  // CPU time over wall time, in percent of one core; -1 when not measured
  int exitCode = -1;    // how the program ended: 128 + SIGKILL when it ran until it was stopped
  std::string errors;   // what it wrote on stderr
};

// What to run: dir/program with the arguments on the display, with the environment settings
// ("NAME=value") added to (or replacing) this process's. The measurement starts settleMs after
// the program wrote readyText on stderr and lasts measureMs; then the program is killed. A
// program that does not get ready within a minute is not measured.
struct Run {
  std::string dir, program;
  std::vector<std::string> args;
  std::string display;
  std::vector<std::string> settings;
  std::string readyText;
  int settleMs = 1000, measureMs = 5000;
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Figure MeasureIdle(const Run& run) {
  Figure figure;
  auto nameOf = [](const std::string& e) { return e.substr(0, e.find('=')); };
  std::vector<std::string> env{"DISPLAY=" + run.display};
  env.insert(env.end(), run.settings.begin(), run.settings.end());
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const std::string& s : env) replaced = replaced || nameOf(s) == nameOf(*e);
    if (!replaced) env.push_back(*e);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{"./" + run.program};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string errFile = run.dir + "/idle_stderr.txt";
  std::remove(errFile.c_str());

  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || ::dup2(err, 2) < 0 || ::chdir(run.dir.c_str()) != 0) ::_exit(127);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  if (pid < 0) return figure;
  using Clock = std::chrono::steady_clock;
  auto sleepMs = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  int status = 0;
  bool ended = false;
  const Clock::time_point giveUp = Clock::now() + std::chrono::seconds(60);
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && Clock::now() < giveUp &&
         ReadAll(errFile).find(run.readyText) == std::string::npos)
    sleepMs(50);
  if (!ended && ReadAll(errFile).find(run.readyText) != std::string::npos) {
    sleepMs(run.settleMs);
    const double cpu0 = CpuSeconds(pid);
    const Clock::time_point t0 = Clock::now();
    sleepMs(run.measureMs);
    const double cpu1 = CpuSeconds(pid);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    if (cpu0 >= 0 && cpu1 >= 0) figure.percent = 100.0 * (cpu1 - cpu0) / wall;
  }
  // Still running (not ended or crashed during the measurement): stopped at once. SIGTERM would
  // only reach it as a window close, which asks the user.
  if (!ended && ::waitpid(pid, &status, WNOHANG) == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  figure.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  figure.errors = ReadAll(errFile);
  return figure;
}

}  // namespace idlerun
