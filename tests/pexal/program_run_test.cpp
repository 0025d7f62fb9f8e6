// Runs the installed front end the way a user would: headless, in a copy of the game directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/rerado/first_run_options.h"
#include "platform/sdl/sdl_binding.h"

#include "platform/video/smack.h"
#include "platform/win32/present.h"
#include "real_display.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class FrontEndRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* gameDir = std::getenv("QUARN_GAME_DIR");
    ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
    ASSERT_TRUE(fs::exists(fs::path(gameDir) / "pexal.fun")) << "the front end is not built";
    testsupport::CopyGameFiles(gameDir, dir_.path());
  }

  // Runs a program of the game directory with the environment settings; returns its exit
  // code, stderr in errors_. The timeout keeps a program that never ends from hanging the test.
  int Run(const std::string& env, const std::string& command, int seconds = 60) {
    const std::string err = (dir_.path() / "stderr.txt").string();
    const std::string line = "cd '" + dir_.path().string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                             env + " timeout -s KILL " + std::to_string(seconds) + " ./" + command + " 2>'" + err +
                             "'";
    const int status = std::system(line.c_str());
    errors_ = testsupport::ReadFile(err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  }

  std::string Path(const char* name) const { return (dir_.path() / name).string(); }

  testsupport::TempDir dir_;
  std::string errors_;
};

struct Picture {
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; }
};

// Each channel as close as the 16-bit screen keeps it (5, 6 and 5 bits).
bool Near(uint32_t a, uint32_t b) {
  auto d = [](uint32_t x, uint32_t y, int shift) { return std::abs(int(x >> shift & 255) - int(y >> shift & 255)); };
  return d(a, b, 16) <= 8 && d(a, b, 8) <= 4 && d(a, b, 0) <= 8;
}

// Frame 0 of a movie file as 0x00RRGGBB.
Picture MovieFrameZero(const std::string& path) {
  Picture picture;
  Smack* movie = SmackOpen(path.c_str(), 0, -1);
  if (!movie) return picture;
  picture.width = int(movie->width);
  picture.height = int(movie->height);
  SmackBuf* buffer = SmackBufferOpen(nullptr, 0, movie->width, movie->height, 0, 0);
  SmackToBuffer(movie, 0, 0, buffer->pitch, buffer->height, buffer->memory, 0);
  SmackBufferNewPalette(buffer, movie->palette, movie->paletteType);
  SmackDoFrame(movie);
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = buffer->palette + 3 * buffer->memory[size_t(y) * buffer->pitch + size_t(x)];
      picture.pixels.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
    }
  SmackBufferClose(buffer);
  SmackClose(movie);
  return picture;
}

// A point of the 800 x 600 front-end screen on the headless desktop, where the full-screen
// front end shows its mode scaled (scripted input gives desktop coordinates).
struct DesktopPoint {
  int x, y;
};
DesktopPoint OnDesktop(int x, int y) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SDL_DisplayMode desktop{};
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || SDL_GetDesktopDisplayMode(0, &desktop) != 0) return {x, y};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return {x * desktop.w / 800 + desktop.w / 1600, y * desktop.h / 600 + desktop.h / 1200};
}

// Both intro movies skipped with spaces, then a left click at a point of the main screen, timed
// after both movies would have ended even unskipped (a click on a movie would skip it).
std::string SkipMoviesAndClick(int x, int y) {
  const DesktopPoint p = OnDesktop(x, y);
  const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
  return "800ms key 32\n1600ms key 32\n6500ms move " + at + " 0\n6700ms down " + at + " 1\n6800ms up " + at + " 1\n";
}

}  // namespace

TEST_F(FrontEndRun, UnknownOptionEndsAtOnceWithCodeOne) {
  EXPECT_EQ(Run("", "pexal.fun /bogus"), 1);
  EXPECT_NE(errors_.find("/bogus"), std::string::npos) << errors_;
}

// The front end started by launch shows the first intro movie at 800 x 600: its third shown
// frame is the movie's frame 0, centred on black. Both programs end well with the run.
TEST_F(FrontEndRun, LaunchStartsTheFrontEndWhichShowsTheFirstMovieCentred) {
  EXPECT_EQ(Run("QUARN_MAX_FRAMES=30 QUARN_SAVE_FRAME=3:" + Path("f.png"), "launch"), 0) << errors_;
  Picture shown;
  ASSERT_TRUE(platform::ReadPng(Path("f.png"), &shown.pixels, &shown.width, &shown.height));
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  const Picture movie = MovieFrameZero(Path("tolvenco.smk"));
  ASSERT_EQ(movie.width, 640);
  ASSERT_EQ(movie.height, 480);
  int wrong = 0;
  for (int y = 0; y < 600; y += 2)
    for (int x = 0; x < 800; x += 2) {
      const bool inside = x >= 80 && x < 720 && y >= 60 && y < 540;
      const uint32_t want = inside ? movie.At(x - 80, y - 60) : 0;
      wrong += !Near(shown.At(x, y), want);
    }
  EXPECT_EQ(wrong, 0);
}

// A new user's first run: two spaces skip both intro movies, the main screen comes (the screen
// changes are on the debugger output), and Esc ends the program and launch with 0. The keys are
// timed in milliseconds (idle turns run at very different speeds in the movies and on the main
// screen, and slower still under the sanitizers); Esc comes after both movies would have ended.
TEST_F(FrontEndRun, SpacesSkipBothMoviesToTheMainScreenAndEscEnds) {
  // Set up before: no first-run box, whose Escape would only close it.
  testsupport::WriteFile(Path("game.cfg"), "RESOLUTION=800x600\r\n");
  testsupport::WriteFile(Path("input.txt"), "800ms key 32\n1600ms key 32\n6000ms key 27\n");
  EXPECT_EQ(Run("QUARN_DEBUG_OUTPUT=1 QUARN_INPUT=" + Path("input.txt"), "launch", 180), 0) << errors_;
  const size_t first = errors_.find("GoToScreen 1\n"), second = errors_.find("GoToScreen 2\n"),
               after = errors_.find("GoToScreen 3\n"), main = errors_.find("GoToScreen 4\n");
  ASSERT_NE(main, std::string::npos) << errors_;
  EXPECT_LT(first, second);
  EXPECT_LT(second, after);
  EXPECT_LT(after, main);
  EXPECT_EQ(errors_.find("GoToScreen", main + 1), std::string::npos) << "nothing after the main screen";
}

TEST_F(FrontEndRun, EscapeEndsTheFrontEnd) {
  testsupport::WriteFile(Path("esc.txt"), "10 key 27\n");
  EXPECT_EQ(Run("QUARN_INPUT=" + Path("esc.txt"), "pexal.fun"), 0) << errors_;
}

// A new user with the options set up: launch starts the front end, the movies are skipped, the
// main screen comes without the first-run box, and a click on "Exit" ends both with 0.
TEST_F(FrontEndRun, ExitOnTheMainScreenEndsTheFrontEndAndLaunch) {
  testsupport::WriteFile(Path("game.cfg"), "RESOLUTION=800x600\r\n");
  testsupport::WriteFile(Path("input.txt"), SkipMoviesAndClick(120, 470));
  EXPECT_EQ(Run("QUARN_DEBUG_OUTPUT=1 QUARN_INPUT=" + Path("input.txt"), "launch", 180), 0) << errors_;
  const size_t main = errors_.find("GoToScreen 4\n");
  ASSERT_NE(main, std::string::npos) << errors_;
  EXPECT_EQ(errors_.find("GoToScreen", main + 1), std::string::npos) << errors_;
  EXPECT_FALSE(fs::exists(Path("mp.go")));
}

// "Online" leaves the multiplayer marker and quits; launch reads it and goes on to its
// multiplayer step, which stops without a registered hub launcher.
TEST_F(FrontEndRun, OnlineOnTheMainScreenSendsLaunchToItsMultiplayerStep) {
  testsupport::WriteFile(Path("game.cfg"), "RESOLUTION=800x600\r\n");
  testsupport::WriteFile(Path("input.txt"), SkipMoviesAndClick(93, 183));
  const std::string registry = "QUARN_REGISTRY=" + Path("registry.txt");
  EXPECT_EQ(Run(registry + " QUARN_INPUT=" + Path("input.txt"), "launch", 180), 1) << errors_;
  EXPECT_NE(errors_.find("Fatal Error in multi-player module"), std::string::npos) << errors_;
  // The front end alone leaves the marker for launch to find.
  testsupport::WriteFile(Path("input.txt"), SkipMoviesAndClick(93, 183));
  EXPECT_EQ(Run("QUARN_INPUT=" + Path("input.txt"), "pexal.fun", 180), 0) << errors_;
  EXPECT_EQ(testsupport::ReadFile(Path("mp.go")), "yes\r\n");
}

// Without game.cfg the main screen's first-run box comes first; its button leads to the options.
TEST_F(FrontEndRun, WithoutGameCfgTheFirstRunBoxLeadsToTheOptions) {
  const DesktopPoint ok = OnDesktop(35 + 288 + 20, 140 + 203 + 10);
  const std::string at = std::to_string(ok.x) + " " + std::to_string(ok.y);
  testsupport::WriteFile(Path("input.txt"), "800ms key 32\n1600ms key 32\n6500ms move " + at + " 0\n6700ms down " +
                                                at + " 1\n6800ms up " + at + " 1\n8500ms key 27\n");
  EXPECT_EQ(Run("QUARN_DEBUG_OUTPUT=1 QUARN_INPUT=" + Path("input.txt"), "pexal.fun", 180), 0) << errors_;
  const size_t main = errors_.find("GoToScreen 4\n");
  ASSERT_NE(main, std::string::npos) << errors_;
  EXPECT_NE(errors_.find("GoToScreen 17\n", main), std::string::npos) << errors_;
}

namespace {

// A left click at a point of the 800 x 600 screen at ms (and the two events after it), as
// QUARN_INPUT lines; the point is mapped onto the desktop unless the desktop is the screen.
std::string ClickAt(int ms, int x, int y, bool onDesktop = true) {
  const DesktopPoint p = onDesktop ? OnDesktop(x, y) : DesktopPoint{x, y};
  const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
  return std::to_string(ms) + "ms move " + at + " 0\n" + std::to_string(ms + 200) + "ms down " + at + " 1\n" +
         std::to_string(ms + 300) + "ms up " + at + " 1\n";
}

// The new user's road to the briefing of mission 1: both movies skipped, "Campaign" on the
// main screen, "Goto Briefing for Mission 1" on the hub.
std::string ToTheBriefing(bool onDesktop = true) {
  return "800ms key 32\n1600ms key 32\n" + ClickAt(6500, 256 + 161, 172 + 206, onDesktop) +
         ClickAt(8500, 363 + 73, 232 + 28, onDesktop);
}

}  // namespace

// The main road, as a new user with the options set up takes it: launch starts the front end,
// the movies are skipped, Campaign leads to the hub, the hub to the briefing of mission 1, which
// plays by itself; its launch starts the mission program with the mission's script and waits
// for it (the demo mission's raider turns on the idle walker and destroys it, a defeat about half
// a minute in), and the front end comes back at the debriefing, where Esc ends it. A key that
// comes while the mission runs is lost, so Esc is pressed a few times, the first one after the
// mission being the one that counts.
TEST_F(FrontEndRun, ANewUserPlaysTheBriefingAndLaunchesTheMission) {
  testsupport::WriteFile(Path("game.cfg"), "RESOLUTION=800x600\r\n");
  std::string input = ToTheBriefing() + ClickAt(14000, 451 + 153, 496 + 30);
  for (int s : {40, 55, 75, 100, 130, 170}) input += std::to_string(s * 1000) + "ms key 27\n";
  testsupport::WriteFile(Path("input.txt"), input);
  EXPECT_EQ(Run("QUARN_DEBUG_OUTPUT=1 QUARN_INPUT=" + Path("input.txt"), "launch", 220), 0) << errors_;
  size_t at = 0;
  for (const char* step : {"GoToScreen 4\n", "GoToScreen 5\n", "GoToScreen 12\n",
                           "CmdLine : \"quarn2.fun\" script terall50.vkx\n", "GoToScreen 19\n"}) {
    const size_t found = errors_.find(step, at);
    ASSERT_NE(found, std::string::npos) << step << " after " << at << ":\n" << errors_;
    at = found + 1;
  }
  // The mission read its start file and ended by itself, writing its result.
  EXPECT_FALSE(fs::exists(Path("terall50.cfg")));
  EXPECT_NE(testsupport::ReadFile(Path("GamesOut.cfg")).find("PRIMARY_END_GAME"), std::string::npos);
}

// A new user's first run: the first-run box's button leads to the options, whose back writes
// game.cfg, then Esc ends the front end. The file is what the fight benchmarks give the mission
// program as a new player's options (on the Glide entry a first run chooses, at 640 x 480).
TEST_F(FrontEndRun, AFirstRunWritesTheOptionsTheFightBenchmarksUse) {
  const std::string input = "800ms key 32\n1600ms key 32\n" + ClickAt(6500, 35 + 288 + 20, 140 + 203 + 10) +
                            ClickAt(8500, 690 + 10, 544 + 10) + "10500ms key 27\n11500ms key 27\n";
  testsupport::WriteFile(Path("input.txt"), input);
  EXPECT_EQ(Run("QUARN_DEBUG_OUTPUT=1 QUARN_INPUT=" + Path("input.txt"), "pexal.fun", 180), 0) << errors_;
  EXPECT_EQ(testsupport::ReadFile(Path("game.cfg")),
            frame_bench::FirstRunOptions(true, 2, fs::exists(Path("HIRES.QPK"))))
      << errors_;
}

// Under Xvfb (when installed) the same road to the briefing on a real X display: a screenshot
// taken four seconds into the show holds the page text, the map with its symbols and the
// buttons. The screenshot is left as "briefing_xvfb.png" in the test's working directory.
TEST_F(FrontEndRun, UnderXvfbTheBriefingIsOnTheScreen) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::WriteFile(Path("game.cfg"), "RESOLUTION=800x600\r\n");
  testsupport::WriteFile(Path("input.txt"), ToTheBriefing(false) + "16000ms key 27\n");
  testsupport::RealDisplay display("800x600x24");
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir_.path().string(), "QUARN_INPUT=" + Path("input.txt"), "pexal.fun");
  const bool briefing = run.Shows("GoToScreen 12\n", 60);
  std::this_thread::sleep_for(std::chrono::seconds(4));
  const std::string shot = Path("shot.png");
  display.Screenshot(shot);
  EXPECT_EQ(run.Wait(60), 0) << run.Errors();
  errors_ = run.Errors();
  EXPECT_TRUE(briefing) << errors_;
  Picture p;
  ASSERT_TRUE(platform::ReadPng(shot, &p.pixels, &p.width, &p.height)) << "no screenshot";
  ASSERT_EQ(p.width, 800);
  ASSERT_EQ(p.height, 600);
  std::error_code ec;
  fs::copy_file(shot, "briefing_xvfb.png", fs::copy_options::overwrite_existing, ec);
  // The page text: white letters in the text panel.
  int white = 0;
  for (int y = 69; y < 300; ++y)
    for (int x = 31; x < 400; ++x) white += p.At(x, y) == 0xFFFFFF;
  EXPECT_GT(white, 500);
  // The map: the demo map's greens and the river's blue, in many shades.
  std::vector<uint32_t> shades;
  for (int y = 80; y < 360; y += 9)
    for (int x = 440; x < 755; x += 9)
      if (std::find(shades.begin(), shades.end(), p.At(x, y)) == shades.end()) shades.push_back(p.At(x, y));
  EXPECT_GT(shades.size(), 30u);
  // The launch button's green face.
  const uint32_t launch = p.At(460, 540);
  EXPECT_GT(launch >> 8 & 255, launch >> 16 & 255);
}
