// A real X server for the tests that use the programs as a person does: Xvfb on a free display,
// the programs started on it in a copy of the game directory, and xdotool's pointer and key
// events, which reach the programs through the window system like a real mouse and keyboard.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

extern char** environ;

namespace testsupport {

// Why the real-display tests cannot run here, or "" when they can.
inline std::string RealDisplayMissing() {
  for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/import"})
    if (!std::filesystem::exists(tool)) return std::string(tool) + " is not installed (tools/setup.sh installs it)";
  return "";
}

// Copies the built game directory (QUARN_GAME_DIR) into `to`, where a program runs on the real
// display; false when the directory is not named.
inline bool CopyBuiltGameDir(const std::filesystem::path& to) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  if (!gameDir) return false;
  CopyGameFiles(gameDir, to);
  return true;
}

// argv as exec takes it: its strings' characters (argv must outlive the result), then null.
inline std::vector<char*> ExecArguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

// Runs argv with the environment and returns the process id (0 on failure). The process leads
// a new process group, so everything it starts can be ended with it.
inline pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions = nullptr) {
  std::vector<char*> args = ExecArguments(argv);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], actions, &attributes, args.data(), environ) != 0) pid = 0;
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// Waits up to the time for the process; its exit code, 128 + signal when killed, or -1 when it
// was still running (then it and its group are killed).
inline int WaitFor(pid_t pid, double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

// Runs this test program again with only the named case, the variable set in its environment (the
// case skips itself without it), so that the case has a process of its own to its very end.
// Its exit code as WaitFor gives it; -1 when it could not start.
inline int RunCaseAlone(const char* variable, const std::string& testCase, double seconds) {
  setenv(variable, "1", 1);
  const pid_t child = Spawn({"/proc/self/exe", "--gtest_filter=" + testCase});
  unsetenv(variable);
  return child ? WaitFor(child, seconds) : -1;
}

// Where a window is on the X screen.
struct WindowPlace {
  std::string id;
  int x = 0, y = 0, width = 0, height = 0;
};

// Asks the kernel to end this process (the child just forked) when the thread that forked it
// ends, however that ends (a SIGKILL included, where no destructor or handler runs); false when
// that one has already ended. Only calls a forked child may make before exec.
inline bool EndsWithParent(pid_t parent, int signal) {
  if (prctl(PR_SET_PDEATHSIG, signal) != 0) return false;
  return getppid() == parent;  // it ended before the request: no signal would come
}

// Xvfb with one screen, on the display it picks itself; stopped at the end of the scope, or
// by the system when the thread that made it ends without getting there (a test or benchmark
// killed outright must not leave a server behind).
class RealDisplay {
 public:
  explicit RealDisplay(const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    // No reset when the last client leaves: xdotool's short visits would otherwise reset the
    // server now and then just as a program opens its display, which then fails to open.
    const std::vector<std::string> argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                           "-nolisten", "tcp", "-noreset"};
    const std::vector<char*> args = ExecArguments(argv);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      // As Spawn: a process group of its own.
      const int null = open("/dev/null", O_WRONLY);
      if (setpgid(0, 0) != 0 || !EndsWithParent(parent, SIGTERM) || null < 0 || dup2(fds[1], 3) < 0 ||
          dup2(null, 1) < 0 || dup2(null, 2) < 0)
        _exit(127);
      execv(args[0], args.data());
      _exit(127);
    }
    if (pid_ < 0) pid_ = 0;
    close(fds[1]);
    // The server writes its display number when it is ready for clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && poll(&p, 1, 30000) > 0) {
      char c[16];
      const ssize_t n = read(fds[0], c, sizeof c);
      if (n <= 0) break;
      number.append(c, size_t(n));
    }
    close(fds[0]);
    if (!number.empty() && number.back() == '\n') name_ = ":" + number.substr(0, number.size() - 1);
  }
  ~RealDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitFor(pid_, 10);
    }
  }
  RealDisplay(const RealDisplay&) = delete;
  RealDisplay& operator=(const RealDisplay&) = delete;

  bool ok() const { return !name_.empty(); }
  const std::string& name() const { return name_; }
  // The server's process (to end it where no destructor runs, as on a signal).
  pid_t server() const { return pid_; }

  // Runs a shell command on the display; its standard output.
  std::string Shell(const std::string& command) const {
    std::string out;
    FILE* pipe = popen(("DISPLAY=" + name_ + " " + command).c_str(), "r");
    if (!pipe) return out;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
  std::string Tool(const std::string& arguments) const { return Shell("xdotool " + arguments); }
  // Runs a shell command on the display; its exit code (-1 when it could not run).
  int Status(const std::string& command) const {
    const int status = std::system(("DISPLAY=" + name_ + " " + command).c_str());
    return status == -1 || !WIFEXITED(status) ? -1 : WEXITSTATUS(status);
  }

  // The visible window whose title is the text, waited for; empty id when none came in time.
  // Windows may come and go while xdotool looks (a program makes its window anew), so the
  // search is repeated until one answers.
  // A window other than `except` (one a program had before it made its window anew).
  WindowPlace Window(const std::string& title, int seconds = 60, const std::string& except = "") const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
      const std::string found = Tool("search --onlyvisible --name '^" + title + "$' 2>/dev/null");
      for (size_t at = 0; at < found.size();) {
        const size_t line = found.find('\n', at);
        WindowPlace w;
        w.id = found.substr(at, line == std::string::npos ? std::string::npos : line - at);
        at = line == std::string::npos ? found.size() : line + 1;
        const std::string shell = Tool("getwindowgeometry --shell " + w.id + " 2>/dev/null");
        auto value = [&shell](const char* key) {
          const size_t where = shell.find(std::string("\n") + key + "=");
          return where == std::string::npos ? -1 : std::atoi(shell.c_str() + where + std::strlen(key) + 2);
        };
        w.x = value("X");
        w.y = value("Y");
        w.width = value("WIDTH");
        w.height = value("HEIGHT");
        if (!w.id.empty() && w.id != except && w.width > 0 && w.height > 0) return w;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return WindowPlace();
  }

  // The pointer to a point of a picture of the size shown in the window (scaled to the
  // window's size, to the middle of the pixel), in one motion.
  void MoveTo(const WindowPlace& w, int x, int y, int pictureWidth, int pictureHeight) const {
    const int sx = w.x + (2 * x + 1) * w.width / (2 * pictureWidth);
    const int sy = w.y + (2 * y + 1) * w.height / (2 * pictureHeight);
    Tool("mousemove --sync " + std::to_string(sx) + " " + std::to_string(sy));
  }
  // The keyboard's focus to the window, as a window manager gives it to the window clicked or
  // the window that comes up.
  // False when the window was gone (xdotool ends on the server's error).
  bool Focus(const WindowPlace& w) const {
    return !w.id.empty() && Status("timeout 10 xdotool windowfocus --sync " + w.id + " 2>/dev/null") == 0;
  }
  // Keys typed into the visible window of the title, found anew each try: a program makes its
  // window anew between screens, and a window found a moment before may be gone (its keys
  // would be lost). False when no window of the title took the focus in time.
  bool KeyInto(const std::string& title, const std::string& keys, int seconds = 60) const {
    if (!FocusOn(title, seconds)) return false;
    Key(keys);
    return true;
  }
  // The keyboard's focus to the visible window of the title, found anew each try, as a window
  // manager gives it to a program's new window (this server has none: its focus stays wherever
  // the pointer is). False when no window of the title took it in time.
  bool FocusOn(const std::string& title, int seconds = 60) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
      if (Focus(Window(title, 5))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  // Whether the visible window of the title comes to hold the keyboard's focus by itself (no
  // window manager gives it here) within the time.
  bool TakesFocus(const std::string& title, int seconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    do {
      const WindowPlace w = Window(title, 5);
      std::string focused = Tool("getwindowfocus 2>/dev/null");
      while (!focused.empty() && (focused.back() == '\n' || focused.back() == ' ')) focused.pop_back();
      if (!w.id.empty() && focused == w.id) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    } while (std::chrono::steady_clock::now() < end);
    return false;
  }
  // A press and a release of the left button at once, where the pointer is.
  void Click() const { Tool("click 1"); }
  // Keys as xdotool names them ("space", "Escape", "shift+q").
  void Key(const std::string& keys) const { Tool("key " + keys); }
  // A key held for the time.
  void Hold(const std::string& key, int ms) const {
    Tool("keydown " + key);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    Tool("keyup " + key);
  }
  // Pixels of the two pictures that differ by more than a few per cent of their range (-1 when
  // they cannot be compared).
  long DifferentPixels(const std::string& a, const std::string& b) const {
    const std::string out = Shell("compare -metric AE -fuzz 8% '" + a + "' '" + b + "' null: 2>&1");
    char* end = nullptr;
    const double n = std::strtod(out.c_str(), &end);
    return end == out.c_str() ? -1 : long(n);
  }
  // The window's content as a PNG file.
  bool WindowShot(const WindowPlace& w, const std::string& path) const { return Grab(w.id, path); }
  // The whole screen as a PNG file.
  bool Screenshot(const std::string& path) const { return Grab("root", path); }

 private:
  // A grab of a window that goes away under it can leave the grabbing tool waiting for good: each
  // try is given a few seconds, and a second one if the first brought nothing.
  bool Grab(const std::string& window, const std::string& path) const {
    for (int attempt = 0; attempt < 2; ++attempt) {
      Shell("timeout -k 2 15 import -window " + window + " '" + path + "' 2>/dev/null");
      if (std::filesystem::exists(path) && std::filesystem::file_size(path) > 0) return true;
      std::filesystem::remove(path);
    }
    return false;
  }

  pid_t pid_ = 0;
  std::string name_;
};

// Waits until the program behind the window draws: two looks a second apart differ (a mission
// changes its frame meter, rain and sway every second; its picture stays whole while it loads,
// and while its window lacks the focus, which each look gives it). False when it never did
// within the time. `work` names a scratch picture file (and its ".next.png" neighbour).
inline bool WaitUntilDrawing(const RealDisplay& display, const WindowPlace& window, const std::string& work,
                             int seconds = 90) {
  const std::string next = work + ".next.png";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  display.Focus(window);
  if (!display.WindowShot(window, work)) return false;
  do {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    display.Focus(window);
    if (!display.WindowShot(window, next)) return false;
    if (display.DifferentPixels(work, next) > 0) return true;
    std::filesystem::rename(next, work);
  } while (std::chrono::steady_clock::now() < end);
  return false;
}

// A program of a game directory started on the display: "cd dir && env... ./command",
// standard error into dir/stderr.txt. Ended at the end of the scope when still running.
class RealRun {
 public:
  RealRun(const RealDisplay& display, const std::string& dir, const std::string& environment,
          const std::string& command)
      : errors_(dir + "/stderr.txt") {
    // SDL's X11 driver and the X libraries it loads (D-Bus among them) keep buffers to the
    // end: not ours, so the leak checker of the sanitizer build is told to pass over them.
    WriteFile(dir + "/leaks.supp",
              "leak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\nleak:libXi.so\nleak:libXcursor.so\n"
              "leak:libXrandr.so\nleak:libXext.so\nleak:libXss.so\nleak:libSDL2-2.0.so\n");
    const std::string line = "cd '" + dir + "' && exec env DISPLAY=" + display.name() +
                             " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=leaks.supp "
                             "QUARN_DEBUG_OUTPUT=1 " +
                             environment + " ./" + command + " 2>stderr.txt";
    pid_ = Spawn({"/bin/sh", "-c", line});
  }
  ~RealRun() {
    if (pid_ > 0) WaitFor(pid_, 0);
  }
  RealRun(const RealRun&) = delete;
  RealRun& operator=(const RealRun&) = delete;

  // The exit code, or -1 when the program had not ended in time (it is then killed).
  int Wait(double seconds) {
    const int code = pid_ > 0 ? WaitFor(pid_, seconds) : -1;
    pid_ = 0;
    return code;
  }
  // Whether the debug output shows the text (after the offset) within the time.
  bool Shows(const std::string& text, double seconds = 60, size_t from = 0) const {
    return WaitForText(errors_, text, seconds, from);
  }
  std::string Errors() const { return ReadFile(errors_); }

 private:
  pid_t pid_ = 0;
  std::string errors_;
};

}  // namespace testsupport
