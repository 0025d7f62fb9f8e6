// One frame of the demo mission from the fixed camera over the city, in milliseconds and as a share
// of the 33.3 ms that 30 frames a second leave, on every path a player meets: the software
// Rerado3D device and the Glide path's Glide 3 run-time, at 640 x 480 ("mode 2") and 800 x 600
// ("mode 3"), headless (SDL's dummy driver: a 16-bit screen) and on a real X server with a 24-bit
// desktop (Xvfb, started here on a display it picks itself), in a window and full screen; and at
// 1024 x 768 where the program shows it: full screen on Rerado3D, where the player steps there
// from 800 x 600 with Alt+Page Up (the next larger mode of the display's list). The start options
// and the preferences name only the modes up to 800 x 600, the keys typed through QUARN_INPUT
// come as plain keys (not with Alt, as the window's menu keys need), headless no key reaches the
// program, a window draws at its own size (the mode's, larger only when a window manager resizes
// it, and 1024 x 768 with its frame does not fit the 1024 x 768 desktop), and the Glide
// run-time lists no resolution over 800 x 600 (grQueryResolutions): so the runs at 1024 x 768 type the keys
// through the X server (xdotool) into the program's window once it covers the screen and has
// the focus (the X server answering first), the program stopped meanwhile so that they arrive
// before its first frame. Every run's marked frame is checked to be of the path's size. The
// installed program runs without the timer, twice: each saves a frame as a mark, whose time is
// taken when its picture appears, and one ends a few frames after it, the other many; the
// difference of the times from the mark to the end over the difference of the frame counts is the
// time of a frame without the load, the frames before and the shutdown. The figure is the
// program's processor time (its share of one core), the median of the repetitions, with their
// least and mean; the wall time is printed beside it. The X server's own work is not the
// program's and not counted.
//
// Start to first frame: the program started headless and ended after its first frame
// (QUARN_MAX_FRAMES=1), wall and processor time of the whole run, and the wall time to the first
// frame's picture saved (without the shutdown, whose wait for the sound thread to end is most of
// the whole run's wall time), the medians of its runs.
//
// The fight: the heaviest frames a player meets, each a fixed scene (a fixed camera, the frames of
// a fixed stretch of the mission's time, which the program steps by a fixed amount a frame without
// the timer, and its fixed random start) on the same paths: a volley of both sides' shots with
// their glows, fire and hits in the patrol's west street, the walker's death burst of the console
// word `nuke` over a street corner, the patrol's four walkers with their labels from above,
// four walkers with their labels close ahead of the camera, filling the view (a mission of the
// benchmark's own, walkers.vks, which the build packs and the runs put into the game directory),
// and in that street the death flash of an enemy walker killed right ahead of the camera, its
// burning wreck filling most of the view. The fight's runs have the options a new player has:
// game.cfg as the front end's options screen writes it on a first run, with the path's
// renderer and resolution chosen there (high-resolution textures among them; the quiet city
// and the start runs keep to the program's own defaults).
// The time of a frame is taken over the scene's stretch (two runs marked at its start, one ending
// soon after the mark, one at its end); QUARN_BENCH_PICTURES=directory saves a frame near the stretch's end of
// each benchmark there, to look at (a black or empty frame measures nothing).
//
// QUARN_BENCH_GAME_DIR names another game directory to measure (another build, to compare).
//
// The program saves the mode and the window among its preferences, and the missions delete the
// start files they read and write their results: each run starts without the preferences (but
// the fight's options file), with the start files and without new results, and all are put
// back as they were at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <iterator>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include "bench/rerado/first_run_options.h"
#include "tests/real_display.h"

namespace frame_bench {

// The game directory measured: QUARN_BENCH_GAME_DIR, else this build's.
std::string GameDir() {
  const char* other = std::getenv("QUARN_BENCH_GAME_DIR");
  return other && *other ? other : QUARN_GAME_DIR;
}

struct RunTime {
  double wall = -1;  // seconds
  double cpu = -1;   // user and system seconds of the program: its time on one core
  double toMark = -1;     // seconds from the start to the marked frame's picture saved (runs with a mark)
  double cpuAtMark = -1;  // processor seconds when that picture was seen
  int markWidth = 0, markHeight = 0;  // the marked frame's size
};

// Seconds since the epoch, of the real-time clock (which file times follow).
double RealSeconds() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class KeptFiles;

// What a benchmark stopped by a signal (Ctrl+C, a kill) leaves in order: the program it runs, the
// X server it started, the files it keeps and the files it made. Without it the player's options,
// the start files the missions delete and the runs' own files stayed as a run had them.
namespace stopped {
volatile sig_atomic_t program = 0;  // the running program's process, 0 between runs
volatile sig_atomic_t server = 0;   // the real display's X server, 0 before it starts
const KeptFiles* volatile kept = nullptr;
char keys[1024];     // the keys' file of the scene, "" for none
char picture[1024];  // the marked frame's picture
}  // namespace stopped

// Where the program shows its frames.
enum class Screen { kHeadless, kWindow, kFullScreen };

// The X server of the runs on a real display, started on first use and kept for the benchmark;
// taken into use once a client of its own has had its answer (the screen's size), so that the
// first program and the first keys typed do not meet a server still starting (a 1024 x 768
// run that was the first of a benchmark once failed).
const testsupport::RealDisplay* Display() {
  static std::unique_ptr<testsupport::RealDisplay> display;
  static bool answers = false;
  if (!display && testsupport::RealDisplayMissing().empty()) {
    display = std::make_unique<testsupport::RealDisplay>("1024x768x24");
    stopped::server = display->server();
    for (int tries = 0; display->ok() && tries < 100 && !answers; ++tries) {
      answers = display->Tool("getdisplaygeometry 2>/dev/null") == "1024 768\n";
      if (!answers) usleep(100000);
    }
  }
  return display && display->ok() && answers ? display.get() : nullptr;
}

struct Path {
  const char* renderer;  // "" for the software Rerado3D device, "glide" for the Glide path (Glide 3)
  int mode;              // 2: 640 x 480, 3: 800 x 600
  Screen screen;
  // Full screen on Rerado3D: one Alt+Page Up from the mode's 800 x 600 to the next larger mode
  // of the display's list, 1024 x 768, as a player steps there.
  bool larger = false;
};

// The size of the frames the path shows.
int PathWidth(const Path& path) { return path.larger ? 1024 : path.mode == 2 ? 640 : 800; }
int PathHeight(const Path& path) { return path.larger ? 768 : path.mode == 2 ? 480 : 600; }

// What a run draws: a mission from a fixed camera, with keys typed into it.
struct Scene {
  const char* name;
  const char* mission;  // the script: "default" (CITY.CFG) or "patrol" (PATROL.CFG)
  const char* camera;   // QUARN_CAMERA
  const char* keys;     // virtual keys typed from the fifth turn on, one a turn; null for none
  int from, to;         // the frames measured: those after the first `from` up to `to`
  // A mission of the benchmark's own: its script library, put into the game directory for the
  // runs, and the game directory's start file whose pod slots its start file takes.
  const char* library = nullptr;
  const char* startFrom = nullptr;
  // Run with the options a new player has (FirstRunOptions); else with the program's own
  // defaults, as the quiet city always ran (its figures are compared over time).
  bool playerOptions = true;
};

// The quiet city from above.
constexpr Scene kQuietCity = {"quiet city", "default", "-75000,-50000,-75000,512,-200", nullptr, 20, 120,
                              nullptr, nullptr, false};

// A file's whole content; false when it cannot be read.
bool ReadWhole(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  *text = content.str();
  return bool(in);
}

// The options a new player has on the path (see first_run_options.h).
std::string FirstRunOptions(const Path& path) {
  struct stat archive {};
  return FirstRunOptions(*path.renderer != 0, path.mode, stat((GameDir() + "/HIRES.QPK").c_str(), &archive) == 0);
}

// The files a run changes, as they were before the runs: the preferences (VK.CFG, which each
// run starts without and a run in a window saves; game.cfg, the options the front end
// writes, which the fight's runs have as a new player has them and the quiet city's runs
// without), the start files the missions read and delete (CITY.CFG the default mission's,
// PATROL.CFG the patrol's) and the results they write at their end (GamesOut.cfg), put back
// before every run so that each draws the same, and all as they were when the benchmark ends.
// A scene's own mission adds its library and its start file, there for the runs only.
// While the runs may change them, a copy of them as found stays in a folder of the game
// directory (kSafeKeeping): a benchmark killed outright (SIGKILL, where no handler runs) leaves
// it behind, and the next one puts the files back from it before it starts, so that a player's
// options are never lost to a benchmark.
class KeptFiles {
 public:
  static constexpr const char* kSafeKeeping = "frame_bench_kept";

  KeptFiles(const Scene& scene, const Path& path)
      : keeping_(GameDir() + "/" + kSafeKeeping), complete_(keeping_ + "/.complete") {
    if (!PutBackLeftBehind()) {
      problem_ = "the files a killed benchmark changed could not be put back from " + keeping_;
      return;  // nothing is touched, the copy left as it is
    }
    files_.reserve(7);  // Keep's references stay good
    for (const char* name : {"VK.CFG", "CITY.CFG", "PATROL.CFG", "GamesOut.cfg"}) Keep(name);
    File& options = Keep("game.cfg");
    options.preferences = !scene.playerOptions;
    options.forRuns = scene.playerOptions;
    options.runText = FirstRunOptions(path);
    if (scene.library) {
      File& library = Keep(scene.library);
      library.forRuns = ReadWhole(std::string(QUARN_BENCH_MISSIONS_DIR) + "/" + scene.library, &library.runText);
      File& start = Keep(std::string(scene.mission) + ".CFG");
      start.forRuns = ReadWhole(GameDir() + "/" + scene.startFrom, &start.runText);
      if (!library.forRuns || !start.forRuns) problem_ = "the scene's mission library or start file is missing";
    }
    SafeKeep();
    stopped::kept = this;
  }
  ~KeptFiles() {
    PutBack(true);
    stopped::kept = nullptr;
  }
  // Why the runs cannot go on ("" when they can): a file they need is missing, or the files a
  // benchmark killed outright changed could not be put back.
  const std::string& problem() const { return problem_; }
  // The files of the runs, the start files as they were and no preferences; at the end all as
  // they were.
  void PutBack(bool end = false) const {
    if (end) return PutBackAsFound();
    for (const File& f : files_) {
      if (f.forRuns) {
        std::ofstream(f.path, std::ios::binary) << f.runText;
      } else if (!f.existed || f.preferences) {
        std::remove(f.path.c_str());
      } else {
        std::ofstream(f.path, std::ios::binary) << f.text;
      }
    }
  }
  // All as they were, without allocating (the texts are already read): a signal's handler calls
  // it too.
  void PutBackAsFound() const {
    for (const File& f : files_) {
      if (!f.existed) {
        unlink(f.path.c_str());
        continue;
      }
      const int out = open(f.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) continue;
      for (size_t at = 0; at < f.text.size();) {
        const ssize_t n = write(out, f.text.data() + at, f.text.size() - at);
        if (n <= 0) break;
        at += size_t(n);
      }
      close(out);
    }
    // Only once all are back: the copy is no longer needed.
    if (!copied_) return;
    unlink(complete_.c_str());
    for (const File& f : files_) unlink(f.keptPath.c_str());
    rmdir(keeping_.c_str());
  }

 private:
  struct File {
    std::string path, text, runText;
    bool existed = false, preferences = false, forRuns = false;
    std::string keptPath;  // its copy as found: kSafeKeeping/name, or name.absent where it was not there
  };

  // The copy of the files as found, marked complete once every one is written (a copy cut short
  // is no copy: the files were not changed yet).
  void SafeKeep() {
    mkdir(keeping_.c_str(), 0755);
    copied_ = true;  // from here on the copy is this benchmark's to remove
    for (const File& f : files_) {
      std::ofstream out(f.keptPath, std::ios::binary);
      if (f.existed) out << f.text;
      if (!out.flush()) return;  // then no run may count on it: no mark
    }
    std::ofstream(complete_, std::ios::binary) << "";
  }

  // The files as a benchmark killed outright found them, from its complete copy, and the files its
  // runs made (their keys files and marked picture) removed. False, with the copy kept, when a
  // file could not be put back.
  bool PutBackLeftBehind() const {
    namespace fs = std::filesystem;
    std::error_code error;
    const bool complete = fs::exists(complete_, error);
    bool back = true;
    for (const auto& entry : fs::directory_iterator(keeping_, error)) {
      const std::string name = entry.path().filename().string();
      const std::string absent = ".absent";
      if (!complete) break;  // cut short before any file was changed: nothing to put back
      if (name == ".complete") continue;
      if (name.size() > absent.size() && name.compare(name.size() - absent.size(), absent.size(), absent) == 0) {
        std::error_code removing;
        fs::remove(GameDir() + "/" + name.substr(0, name.size() - absent.size()), removing);
        back = back && !removing;
      } else {
        std::string text;
        back = back && ReadWhole(entry.path().string(), &text) &&
               bool(std::ofstream(GameDir() + "/" + name, std::ios::binary) << text);
      }
    }
    if (!back) return false;
    fs::remove_all(keeping_, error);
    for (const auto& entry : fs::directory_iterator(GameDir(), error)) {
      const std::string name = entry.path().filename().string();
      if (name == "mark_frame.png" || name.rfind("frame_bench_keys_", 0) == 0) fs::remove(entry.path(), error);
    }
    return true;
  }

  File& Keep(const std::string& name) {
    File f{GameDir() + "/" + name};
    f.keptPath = keeping_ + "/" + name;
    f.existed = ReadWhole(f.path, &f.text);
    if (!f.existed) f.keptPath += ".absent";
    f.preferences = name == "VK.CFG";
    files_.push_back(f);
    return files_.back();
  }
  std::string keeping_, complete_;
  bool copied_ = false;  // the copy was made by this one
  std::vector<File> files_;
  std::string problem_;
};

// On SIGINT, SIGTERM or SIGHUP: the running program ended, the kept files put back and the
// made ones removed, then the signal's own end.
void PutBackAndStop(int signal) {
  if (const pid_t pid = stopped::program) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (const KeptFiles* kept = stopped::kept) kept->PutBackAsFound();
  if (stopped::keys[0]) unlink(stopped::keys);
  unlink(stopped::picture);
  if (const pid_t server = stopped::server) kill(server, SIGTERM);
  raise(signal);  // the handler was reset on entry: the default action once it returns
}

bool HandleStops() {
  std::snprintf(stopped::picture, sizeof stopped::picture, "%s/mark_frame.png", GameDir().c_str());
  struct sigaction action {};
  action.sa_handler = PutBackAndStop;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
  return true;
}
const bool stopsHandled = HandleStops();

// The file of the keys typed into a run (QUARN_INPUT), made once per scene; empty for none.
std::string InputFile(const Scene& scene) {
  if (!scene.keys) return "";
  const std::string file = GameDir() + "/frame_bench_keys_" + std::to_string(getpid()) + ".txt";
  std::snprintf(stopped::keys, sizeof stopped::keys, "%s", file.c_str());
  std::ofstream out(file);
  std::istringstream keys(scene.keys);
  std::string key;
  for (int turn = 5; keys >> key; ++turn) out << turn << " key " << key << "\n";
  return file;
}

// The processor time (user and system) of the running process `pid` so far, in seconds (in clock
// ticks), -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The fields after the command's name in parentheses: state is the 3rd, utime the 14th.
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  double user = -1, system = -1;
  if (!(fields >> user >> system)) return -1;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

// The width and height of a PNG picture from its header; false when it is none.
bool PictureSize(const std::string& path, int* width, int* height) {
  unsigned char head[24] = {};
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head + 1, "PNG", 3) != 0) return false;
  auto big = [&head](int at) { return int(head[at]) << 24 | int(head[at + 1]) << 16 | int(head[at + 2]) << 8 | int(head[at + 3]); };
  *width = big(16);
  *height = big(20);
  return true;
}

// The keys of the larger mode (Alt+Page Up) typed into the program's full-screen window, the
// program stopped meanwhile: they arrive before it draws further, a player's keys at its start.
// The window first shows at the mode's size and then covers the screen (and may be mapped anew
// on the way, losing a key typed into it, or its focus): the keys wait until it covers the
// screen and has taken the focus, as a player's keys come once the game is there. False when
// the program ended first (then its status and usage are taken).
bool TypeLargerModeKeys(const testsupport::RealDisplay& display, pid_t pid, int* status, rusage* usage) {
  for (;;) {
    const std::string found = display.Tool("search --onlyvisible --name '^Halvenmarch 2$' 2>/dev/null");
    testsupport::WindowPlace place;
    place.id = found.substr(0, found.find('\n'));
    if (!place.id.empty()) {
      const std::string shell = display.Tool("getwindowgeometry --shell " + place.id + " 2>/dev/null");
      const bool coversScreen = shell.find("\nWIDTH=1024\n") != std::string::npos &&
                                shell.find("\nHEIGHT=768\n") != std::string::npos;
      if (coversScreen) {
        kill(pid, SIGSTOP);
        const bool focused = display.Focus(place);
        if (focused) display.Key("alt+Prior");
        kill(pid, SIGCONT);
        if (focused) return true;
      }
    }
    if (wait4(pid, status, WNOHANG, usage) == pid) return false;
  }
}

// mark: the frame saved (QUARN_SAVE_FRAME) as a mark, 0 for none; the time to it is taken from
// the file's time (for the first frame: start to first frame without the program's shutdown), and
// the processor time when the picture appears, so that the time from it to the end leaves out the
// load and the frames before (whose time on a busy machine varies by more than a stretch of frames
// takes). savedFrame: a file the frame savedAt is saved to instead.
RunTime Run(const KeptFiles& kept, int frames, const Path& path, int mark = 0, const Scene& scene = kQuietCity,
            const std::string& input = "", const std::string& savedFrame = "", int savedAt = 0) {
  std::string screen = "SDL_VIDEODRIVER=dummy";
  if (path.screen != Screen::kHeadless) {
    const testsupport::RealDisplay* display = Display();
    if (!display) return {};
    screen = "DISPLAY=" + display->name() + " SDL_VIDEODRIVER=x11";
  }
  if (!savedFrame.empty()) mark = 0;
  // The shell gives its process to the program (exec), whose times are then the child's.
  const std::string command = "cd '" + GameDir() + "' && exec env " + screen +
                              " SDL_AUDIODRIVER=dummy QUARN_MAX_FRAMES=" + std::to_string(frames) +
                              (mark > 0 ? " QUARN_SAVE_FRAME=" + std::to_string(mark) + ":mark_frame.png" : "") +
                              (savedFrame.empty() ? "" : " QUARN_SAVE_FRAME=" + std::to_string(savedAt) + ":'" + savedFrame + "'") +
                              (input.empty() ? "" : " QUARN_INPUT='" + input + "'") + " QUARN_CAMERA=" + scene.camera +
                              " ./quarn2.fun script " + scene.mission + " notimer mode " +
                              std::to_string(path.mode) + " " + path.renderer +
                              (path.screen == Screen::kWindow ? " window" : "") + " >/dev/null 2>&1";
  // Every run from the default preferences (full screen among them) and the start files.
  kept.PutBack();
  const std::string picture = GameDir() + "/mark_frame.png";
  std::remove(picture.c_str());
  const double realStart = RealSeconds();
  const auto start = std::chrono::steady_clock::now();
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) return {};
  if (pid == 0) {
    // A benchmark killed outright (no handler runs) takes its program with it, as PutBackAndStop
    // ends it on the other signals.
    if (!testsupport::EndsWithParent(parent, SIGKILL)) _exit(127);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  stopped::program = pid;
  RunTime t;
  int status = 0;
  rusage usage{};
  auto seconds = [](const timeval& v) { return double(v.tv_sec) + double(v.tv_usec) / 1e6; };
  bool ended = path.larger && !TypeLargerModeKeys(*Display(), pid, &status, &usage);
  // The marked frame's picture, looked for every half millisecond until the program ends.
  for (struct stat saved {}; mark > 0 && !ended;) {
    if (stat(picture.c_str(), &saved) == 0) {
      t.cpuAtMark = ProcessCpuSeconds(pid);
      break;
    }
    ended = wait4(pid, &status, WNOHANG, &usage) == pid;
    if (!ended) usleep(500);
  }
  const bool reaped = ended || wait4(pid, &status, 0, &usage) == pid;
  stopped::program = 0;
  if (!reaped) return {};
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  t.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
  struct stat saved {};
  if (mark > 0 && stat(picture.c_str(), &saved) == 0) {
    t.toMark = double(saved.st_mtim.tv_sec) + double(saved.st_mtim.tv_nsec) / 1e9 - realStart;
    PictureSize(picture, &t.markWidth, &t.markHeight);
    std::remove(picture.c_str());
  }
  return t;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr double kBudgetMs = 1000.0 / 30;

// The frames a run goes on after its mark at least. The turns that take typed keys draw no
// frame: the marked frame comes that many turns later than its number.
constexpr int kAfterMark = 12;

// The time of a frame over the scene's stretch on the path.
// `name` names the saved picture.
void SceneFrame(benchmark::State& state, Path path, const Scene& scene, const std::string& name = "") {
  const KeptFiles kept(scene, path);
  if (!kept.problem().empty()) {
    state.SkipWithError(kept.problem().c_str());
    return;
  }
  const std::string input = InputFile(scene);
  const char* pictures = std::getenv("QUARN_BENCH_PICTURES");
  if (pictures && *pictures && !name.empty())
    Run(kept, scene.to, path, 0, scene, input, std::string(pictures) + "/" + name + ".png", scene.to - kAfterMark);
  std::vector<double> cpu, wall;
  for (auto _ : state) {
    // Both runs from the stretch's first frame on, one ending a few frames later, one at its end:
    // the difference is the stretch without the load, the frames before and the shutdown.
    const RunTime a = Run(kept, scene.from + kAfterMark, path, scene.from, scene, input),
                  b = Run(kept, scene.to, path, scene.from, scene, input);
    if (a.wall < 0 || b.wall < 0 || a.cpuAtMark < 0 || b.cpuAtMark < 0) {
      if (!input.empty()) std::remove(input.c_str());
      state.SkipWithError(path.screen == Screen::kHeadless || Display() ? "quarn2.fun did not run"
                                                                         : "no X server (Xvfb) for the real display");
      return;
    }
    // A frame of another size (a mode step that came late, say) measures another path.
    for (const RunTime* run : {&a, &b})
      if (run->markWidth != PathWidth(path) || run->markHeight != PathHeight(path)) {
        if (!input.empty()) std::remove(input.c_str());
        const std::string size = std::to_string(run->markWidth) + "x" + std::to_string(run->markHeight);
        state.SkipWithError(("the marked frame is " + size + ", not the path's size").c_str());
        return;
      }
    const int frames = scene.to - scene.from - kAfterMark;
    cpu.push_back(((b.cpu - b.cpuAtMark) - (a.cpu - a.cpuAtMark)) / frames);
    wall.push_back(((b.wall - b.toMark) - (a.wall - a.toMark)) / frames);
    state.SetIterationTime(std::max(cpu.back(), 0.0));
  }
  if (!input.empty()) std::remove(input.c_str());
  // The figure is the program's processor time (one core), which other work on a busy machine
  // does not inflate as much as it does the wall time, printed beside it; the least of the
  // repetitions beside the median, as the least disturbed.
  const double perFrameMs = Median(cpu) * 1000;
  state.counters["ms_per_frame"] = perFrameMs;
  state.counters["least_ms_per_frame"] = *std::min_element(cpu.begin(), cpu.end()) * 1000;
  double sum = 0;
  for (const double c : cpu) sum += c;
  state.counters["mean_ms_per_frame"] = sum / double(cpu.size()) * 1000;
  state.counters["wall_ms_per_frame"] = Median(wall) * 1000;
  state.counters["x_budget_30fps"] = perFrameMs / kBudgetMs;  // at most 0.1: within the goal
}

void DemoFrame(benchmark::State& state, Path path) { SceneFrame(state, path, kQuietCity); }

void BM_DemoFrame(benchmark::State& state) { DemoFrame(state, {"", 2, Screen::kHeadless}); }
void BM_DemoFrameGlide3(benchmark::State& state) { DemoFrame(state, {"glide", 2, Screen::kHeadless}); }
void BM_DemoFrame800(benchmark::State& state) { DemoFrame(state, {"", 3, Screen::kHeadless}); }
void BM_DemoFrameGlide3_800(benchmark::State& state) { DemoFrame(state, {"glide", 3, Screen::kHeadless}); }
void BM_DemoFrameXWindow(benchmark::State& state) { DemoFrame(state, {"", 2, Screen::kWindow}); }
void BM_DemoFrameXWindow800(benchmark::State& state) { DemoFrame(state, {"", 3, Screen::kWindow}); }
void BM_DemoFrameXFullScreen(benchmark::State& state) { DemoFrame(state, {"", 2, Screen::kFullScreen}); }
void BM_DemoFrameXFullScreen800(benchmark::State& state) { DemoFrame(state, {"", 3, Screen::kFullScreen}); }
void BM_DemoFrameGlide3XWindow(benchmark::State& state) { DemoFrame(state, {"glide", 2, Screen::kWindow}); }
void BM_DemoFrameGlide3XWindow800(benchmark::State& state) { DemoFrame(state, {"glide", 3, Screen::kWindow}); }
void BM_DemoFrameGlide3XFullScreen(benchmark::State& state) { DemoFrame(state, {"glide", 2, Screen::kFullScreen}); }
void BM_DemoFrameGlide3XFullScreen800(benchmark::State& state) {
  DemoFrame(state, {"glide", 3, Screen::kFullScreen});
}
void BM_DemoFrameXFullScreen1024(benchmark::State& state) { DemoFrame(state, {"", 3, Screen::kFullScreen, true}); }
#define FRAME_BENCHMARK(name) BENCHMARK(name)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)
FRAME_BENCHMARK(BM_DemoFrame);
FRAME_BENCHMARK(BM_DemoFrameGlide3);
FRAME_BENCHMARK(BM_DemoFrame800);
FRAME_BENCHMARK(BM_DemoFrameGlide3_800);
FRAME_BENCHMARK(BM_DemoFrameXWindow);
FRAME_BENCHMARK(BM_DemoFrameXWindow800);
FRAME_BENCHMARK(BM_DemoFrameXFullScreen);
FRAME_BENCHMARK(BM_DemoFrameXFullScreen800);
FRAME_BENCHMARK(BM_DemoFrameGlide3XWindow);
FRAME_BENCHMARK(BM_DemoFrameGlide3XWindow800);
FRAME_BENCHMARK(BM_DemoFrameGlide3XFullScreen);
FRAME_BENCHMARK(BM_DemoFrameGlide3XFullScreen800);
FRAME_BENCHMARK(BM_DemoFrameXFullScreen1024);
#undef FRAME_BENCHMARK

// The fight's scenes (without the timer a frame is 8 ticks: 15 frames a second of the mission).
// The volley: the patrol's west street from behind the wingman, with its label, while both sides'
// walkers and hovertanks fire, their shots, glows, fire and hits between them, from the 22nd to the
// 30th second. The death burst: "'/nuke" and Enter typed into the chat line kill the player's
// walker, whose burst fills every other frame of the stretch (its cells all end in one world step
// and start again in the next, and a frame here takes two steps: a saved picture may fall on a
// frame between and show the street, and in a window the frames fall one turn later than
// headless). The walkers: the patrol's four
// walkers (the player's, the guard, the wingman and the raider) and their labels, from high over
// the city, where they are small and far apart. The close walkers: the benchmark's own mission,
// four walkers standing in a street with their labels, from just behind and above the player's
// walker, after its drop (it lands within the first seven seconds). The death flash: in the
// same street, "e" marks the nearest enemy (the raider, 3000 ahead of the player) and
// "'/destroy" and Enter kill it; from 700 over the street and 700 before it, its burning
// wreck fills most of the view from the 28th frame to about the 55th, the stretch.
constexpr Scene kFightScenes[] = {
    {"Volley", "patrol", "-24000,-1500,-24000,0,-20", nullptr, 330, 450},
    {"DeathBurst", "default", "20000,-3000,-20000,1500,-50", "0xDE 0xBF 0x4E 0x55 0x4B 0x45 0x0D", 20, 70},
    {"FourWalkers", "patrol", "-12000,-55000,-6000,1024,-1024", nullptr, 200, 320},
    {"CloseWalkers", "walkers", "300,-1000,-1500,0,-90", nullptr, 150, 270, "WALKERS.qpk", "PATROL.CFG"},
    {"DeathFlash", "walkers", "900,-700,2300,0,-60", "0x45 0xDE 0xBF 0x44 0x45 0x53 0x54 0x52 0x4F 0x59 0x0D", 28,
     65, "WALKERS.qpk", "PATROL.CFG"},
};

// Every scene on every path and size: BM_Fight<scene>[Glide3][XWindow|XFullScreen]<width>, 1024
// only full screen on Rerado3D (see the top).
bool RegisterFightFrames() {
  struct Renderer {
    const char* name;
    const char* option;
  };
  struct Place {
    const char* name;
    Screen screen;
  };
  for (const Scene& scene : kFightScenes)
    for (const Renderer& r : {Renderer{"", ""}, Renderer{"Glide3", "glide"}})
      for (const Place& place : {Place{"", Screen::kHeadless}, Place{"XWindow", Screen::kWindow},
                                 Place{"XFullScreen", Screen::kFullScreen}})
        for (const int width : {640, 800, 1024}) {
          const bool larger = width == 1024;
          if (larger && (*r.option || place.screen != Screen::kFullScreen)) continue;
          const std::string name = std::string("BM_Fight") + scene.name + r.name + place.name + std::to_string(width);
          const Path path{r.option, width == 640 ? 2 : 3, place.screen, larger};
          benchmark::RegisterBenchmark(name.c_str(),
                                       [path, &scene, name](benchmark::State& state) { SceneFrame(state, path, scene, name); })
              ->UseManualTime()
              ->Iterations(5)
              ->Unit(benchmark::kMillisecond);
        }
  return true;
}
const bool fightFramesRegistered = RegisterFightFrames();

// Start to first frame: the whole run of a program that ends after its first frame.
void StartToFirstFrame(benchmark::State& state, const char* renderer) {
  const Path path{renderer, 2, Screen::kHeadless};
  const KeptFiles kept(kQuietCity, path);
  if (!kept.problem().empty()) {
    state.SkipWithError(kept.problem().c_str());
    return;
  }
  std::vector<double> cpu, wall, toFirst;
  for (auto _ : state) {
    const RunTime t = Run(kept, 1, path, 1);
    if (t.wall < 0) {
      state.SkipWithError("quarn2.fun did not run");
      return;
    }
    cpu.push_back(t.cpu), wall.push_back(t.wall), toFirst.push_back(t.toMark);
    state.SetIterationTime(t.wall);
  }
  state.counters["wall_s"] = Median(wall);
  state.counters["cpu_s"] = Median(cpu);
  // The wall time to the first frame's picture (its saving included), without the shutdown.
  state.counters["wall_to_frame_s"] = Median(toFirst);
  // The goal: the first frame within 0.1 s of the start, in wall time and in processor time (the
  // latter of the whole run, the shutdown included, so it is if anything over-counted).
  state.counters["x_goal_0.1s"] = std::max(Median(toFirst), Median(cpu)) / 0.1;  // at most 1: within the goal
}
void BM_StartToFirstFrame(benchmark::State& state) { StartToFirstFrame(state, ""); }
void BM_StartToFirstFrameGlide3(benchmark::State& state) { StartToFirstFrame(state, "glide"); }
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToFirstFrameGlide3)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace frame_bench
