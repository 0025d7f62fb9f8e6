// A still main screen of the installed front end costs almost nothing, in a window and full
// screen, on a real X server: the program sleeps while nothing happens instead of drawing and
// presenting frames nobody needs. The figure is CPU time over wall time across five seconds
// after the screen settled (the benchmark prints it); the bound here leaves room for a busy
// machine, well below the whole core a busy loop takes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "idle_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr double kBoundPercent = 15.0;

// The game directory copied, with the options set up (no first-run box) and input that skips
// both intro movies.
void PrepareGameDir(const fs::path& dir) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
  ASSERT_TRUE(fs::exists(fs::path(gameDir) / "pexal.fun")) << "the front end is not built";
  testsupport::CopyGameFiles(gameDir, dir);
  testsupport::WriteFile((dir / "game.cfg").string(), "RESOLUTION=800x600\r\n");
  testsupport::WriteFile((dir / "input.txt").string(), "800ms key 32\n1600ms key 32\n");
  // SDL's X11 driver loads the system's D-Bus library, which keeps a buffer to the end: not
  // ours, so the sanitizer build's leak checker passes over it.
  testsupport::WriteFile((dir / "leaks.supp").string(), "leak:libdbus-1.so\n");
}

}  // namespace

TEST(IdleCost, AStillMainScreenUsesLittleOfOneCoreInAWindowAndFullScreen) {
  if (!idlerun::XvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed (the README's test command installs it)";
  testsupport::TempDir dir;
  PrepareGameDir(dir.path());
  if (HasFatalFailure()) return;
  struct Mode {
    const char* name;
    std::vector<std::string> args;
  };
  for (const Mode& mode : {Mode{"window", {"/W"}}, Mode{"full screen", {}}}) {
    SCOPED_TRACE(mode.name);
    idlerun::RealDisplay x;
    ASSERT_FALSE(x.name().empty()) << "Xvfb did not start";
    idlerun::Run run;
    run.dir = dir.path().string();
    run.program = "pexal.fun";
    run.args = mode.args;
    run.display = x.name();
    run.settings = {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "QUARN_DEBUG_OUTPUT=1",
                    "QUARN_INPUT=" + dir.file("input.txt"), "LSAN_OPTIONS=suppressions=" + dir.file("leaks.supp")};
    run.readyText = "GoToScreen 4\n";
    run.settleMs = 1500;
    const idlerun::Figure f = idlerun::MeasureIdle(run);
    ASSERT_GE(f.percent, 0.0) << "the main screen never came, or the program ended:\n" << f.errors;
    std::printf("still main screen, %s: %.1f %% of one core\n", mode.name, f.percent);
    EXPECT_LT(f.percent, kBoundPercent);
    // The screen stayed the main screen, and the program was still running when stopped.
    const size_t main = f.errors.find(run.readyText);
    EXPECT_EQ(f.errors.find("GoToScreen", main + 1), std::string::npos) << f.errors;
    EXPECT_EQ(f.exitCode, 128 + SIGKILL) << f.errors;
  }
}
