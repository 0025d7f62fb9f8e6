// The mission window's menu as a user reaches it: the installed program on a real X server, in
// a window, and the keys xdotool types. Alt+F1 brings up the About box, which Return closes;
// Alt+Enter makes the window cover the screen and, pressed again, puts it back; in full screen
// Alt+PgDown steps to the next display mode and Alt+PgUp back, and the mission draws on in each;
// Shift-Q ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace window_menu_real_test {

// The window of the title once its size is (or, with `other`, is no longer) the one given.
testsupport::WindowPlace SizedWindow(const testsupport::RealDisplay& display, const std::string& title, int width,
                                     int height, bool other, int seconds = 30) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  testsupport::WindowPlace w;
  do {
    w = display.Window(title, 5);
    const bool same = w.width == width && w.height == height;
    if (!w.id.empty() && same != other) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  } while (std::chrono::steady_clock::now() < end);
  return w;
}

// The id of the shown window whose title is the text, or "". The message box names itself in
// UTF-8 only, which xdotool's search does not read, so the window tree is listed instead.
std::string TitledWindow(const testsupport::RealDisplay& display, const std::string& title) {
  const std::string tree = display.Shell("xwininfo -root -tree 2>/dev/null");
  const size_t at = tree.find("\"" + title + "\"");
  if (at == std::string::npos) return "";
  const size_t start = tree.rfind('\n', at) + 1;
  const size_t id = tree.find("0x", start);
  return id < at ? tree.substr(id, tree.find(' ', id) - id) : "";
}

// Whether the window's picture changes over a second (the frame meter, rain and sway change
// each second in a mission that draws); the later look is left in `look`.
bool StillDrawing(const testsupport::RealDisplay& display, const testsupport::WindowPlace& w,
                  const fs::path& look) {
  const fs::path first = look.string() + ".first.png";
  if (!display.WindowShot(w, first.string())) return false;
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return display.WindowShot(w, look.string()) && display.DifferentPixels(first.string(), look.string()) > 0;
}

// The display mode's size, read from a look at the whole screen in full screen: the radar (the
// bottom left corner's green) is drawn at one size in the mode's pixels, which the screen shows
// scaled; `radarAtOne` is its size in a look at the window, where a pixel is a pixel. 0 x 0 when
// the radar is not found.
struct ScreenSize {
  int width = 0, height = 0;
};
ScreenSize RadarSize(const testsupport::RealDisplay& display, const fs::path& picture) {
  const std::string pgm = display.Shell("convert '" + picture.string() +
                                        "' -gravity SouthWest -crop 25%x35%+0+0 +repage"
                                        " -fx '(g>r+0.15 && g>b+0.15) ? 1 : 0' -colorspace Gray -depth 8 pgm:- 2>/dev/null");
  int w = 0, h = 0, max = 0, header = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &header) != 3 || w <= 0 || h <= 0) return ScreenSize{};
  const size_t start = size_t(header) + 1;
  if (pgm.size() < start + size_t(w) * h) return ScreenSize{};
  // The ring's extent: the columns and rows with a few of its pixels (a stray green pixel of the
  // world has none beside it).
  std::vector<int> columns(size_t(w), 0), rows(size_t(h), 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (uint8_t(pgm[start + size_t(y) * w + x]) > 128) ++columns[size_t(x)], ++rows[size_t(y)];
  auto extent = [](const std::vector<int>& sums) {
    int first = -1, last = -1;
    for (int i = 0; i < int(sums.size()); ++i)
      if (sums[size_t(i)] >= 4) {
        if (first < 0) first = i;
        last = i;
      }
    return first < 0 ? 0 : last - first + 1;
  };
  return ScreenSize{extent(columns), extent(rows)};
}
ScreenSize ModeSize(const ScreenSize& radarAtOne, const ScreenSize& radar, const testsupport::WindowPlace& screen) {
  if (radar.width <= 0 || radar.height <= 0) return ScreenSize{};
  return ScreenSize{screen.width * radarAtOne.width / radar.width, screen.height * radarAtOne.height / radar.height};
}

TEST(WindowMenuRealInput, AltKeysReachTheAboutBoxFullScreenAndTheModeSteps) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir.path())) << "QUARN_GAME_DIR is not set";
  fs::remove(dir.path() / "GamesOut.cfg");
  fs::remove(dir.path() / "VK.CFG");
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script default window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path look = dir.path() / "standing.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, look), 0) << "the mission never stood\n" << run.Errors();

  // About: a box of its own over the mission, closed by Return.
  display.Key("alt+F1");
  testsupport::WindowPlace about;
  for (int i = 0; i < 150 && about.id.empty(); ++i) {
    about.id = TitledWindow(display, "About Halvenmarch 2");
    if (about.id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_FALSE(about.id.empty()) << "no About box came\n" << run.Errors();
  EXPECT_TRUE(display.WindowShot(about, (dir.path() / "about.png").string()));
  ASSERT_TRUE(display.Focus(about));
  display.Key("Return");
  bool closed = false;
  for (int i = 0; i < 50 && !closed; ++i) {
    closed = TitledWindow(display, "About Halvenmarch 2").empty();
    if (!closed) std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(closed) << "Return left the About box open";

  // Full screen and back.
  ASSERT_TRUE(display.Focus(window));
  display.Key("alt+Return");
  const testsupport::WindowPlace full = SizedWindow(display, "Halvenmarch 2", 1024, 768, false);
  ASSERT_EQ(full.width, 1024) << "Alt+Enter did not make the window cover the screen\n" << run.Errors();
  ASSERT_EQ(full.height, 768);
  ASSERT_TRUE(display.Focus(full));
  const fs::path fullShot = dir.path() / "full_screen.png";
  EXPECT_TRUE(StillDrawing(display, full, fullShot)) << "nothing drawn in full screen";

  // The mode steps: Alt+Page Down the next mode, Alt+Page Up back to the one before; the
  // mission goes on drawing in each. The mode's size is read from the screen after each step.
  const ScreenSize radarAtOne = RadarSize(display, look);
  ASSERT_GT(radarAtOne.width, 0) << "no radar in the window";
  const ScreenSize first = ModeSize(radarAtOne, RadarSize(display, fullShot), full);
  EXPECT_NEAR(first.width, window.width, window.width / 50) << "full screen shows the window's mode";
  EXPECT_NEAR(first.height, window.height, window.height / 50);
  ScreenSize sizes[2];
  for (int step = 0; step < 2; ++step) {
    const char* key = step == 0 ? "alt+Next" : "alt+Prior";
    SCOPED_TRACE(key);
    display.Key(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const testsupport::WindowPlace now = display.Window("Halvenmarch 2", 10);
    ASSERT_FALSE(now.id.empty()) << "the window went\n" << run.Errors();
    EXPECT_EQ(now.width, 1024) << "the mode step left full screen";
    ASSERT_TRUE(display.Focus(now));
    const fs::path shot = fs::current_path() / ("window_menu_" + std::string(key + 4) + ".png");
    EXPECT_TRUE(StillDrawing(display, now, shot)) << "nothing drawn after the step";
    sizes[step] = ModeSize(radarAtOne, RadarSize(display, shot), now);
  }
  std::cerr << "Modes read from the screen: " << first.width << "x" << first.height << ", Alt+Page Down "
            << sizes[0].width << "x" << sizes[0].height << ", Alt+Page Up " << sizes[1].width << "x" << sizes[1].height
            << "\n";
  const bool changed = std::abs(sizes[0].width - first.width) > first.width / 50 ||
                       std::abs(sizes[0].height - first.height) > first.height / 50;
  EXPECT_TRUE(changed) << "Alt+Page Down kept the mode " << sizes[0].width << "x" << sizes[0].height;
  EXPECT_NEAR(sizes[1].width, first.width, first.width / 50) << "Alt+Page Up did not step back";
  EXPECT_NEAR(sizes[1].height, first.height, first.height / 50) << "Alt+Page Up did not step back";

  display.Key("alt+Return");
  const testsupport::WindowPlace back = SizedWindow(display, "Halvenmarch 2", 1024, 768, true);
  EXPECT_NE(back.width, 1024) << "the second Alt+Enter did not give the window back";
  ASSERT_TRUE(display.Focus(back));
  display.Key("shift+q");
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  EXPECT_EQ(testsupport::ReadFile(dir.file("GamesOut.cfg")).rfind("PRIMARY_END_GAME=", 0), 0u);
}

}  // namespace window_menu_real_test
