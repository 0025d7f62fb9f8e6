// The mission window's menu as a user reaches it: the installed program on a real X server, in
// a window, and the keys xdotool types. Alt+F1 brings up the About box, which Return closes;
// Alt+Enter makes the window cover the screen and, pressed again, puts it back; in full screen
// Alt+PgDown and Alt+PgUp change the display mode and the mission draws on; Shift-Q ends it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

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

  // The mode steps: the mission goes on drawing in the other modes.
  for (const char* key : {"alt+Next", "alt+Prior"}) {
    SCOPED_TRACE(key);
    display.Key(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const testsupport::WindowPlace now = display.Window("Halvenmarch 2", 10);
    ASSERT_FALSE(now.id.empty()) << "the window went\n" << run.Errors();
    EXPECT_EQ(now.width, 1024) << "the mode step left full screen";
    ASSERT_TRUE(display.Focus(now));
    const fs::path shot = dir.path() / (std::string(key + 4) + ".png");
    EXPECT_TRUE(StillDrawing(display, now, shot)) << "nothing drawn after the step";
  }

  display.Key("alt+Return");
  const testsupport::WindowPlace back = SizedWindow(display, "Halvenmarch 2", 1024, 768, true);
  EXPECT_NE(back.width, 1024) << "the second Alt+Enter did not give the window back";
  ASSERT_TRUE(display.Focus(back));
  display.Key("shift+q");
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  EXPECT_EQ(testsupport::ReadFile(dir.file("GamesOut.cfg")).rfind("PRIMARY_END_GAME=", 0), 0u);
}

}  // namespace window_menu_real_test
