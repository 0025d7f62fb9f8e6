// The mission program with a real keyboard: the installed program in a copy of the game
// directory on a real X server, windowed and full screen; the user turns with the arrow keys a
// while, then xdotool types Shift-Q, which ends the mission with its result written. (The view
// of the demo mission moves by itself, so a screenshot cannot tell the arrows' turn apart; the
// input devices' tests hold what the arrows read.)
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "real_display.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

class MissionRealInput : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    const std::string missing = testsupport::RealDisplayMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
    ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir_.path())) << "QUARN_GAME_DIR is not set";
    fs::remove(dir_.path() / "GamesOut.cfg");
    fs::remove(dir_.path() / "VK.CFG");
  }

  testsupport::TempDir dir_;
};

TEST_P(MissionRealInput, ShiftQEndsTheMissionWithItsResultWritten) {
  const bool windowed = GetParam();
  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir_.path().string(), "",
                           std::string("quarn2.fun script default") + (windowed ? " window" : ""));
  const testsupport::WindowPlace first = display.Window("Halvenmarch 2");
  ASSERT_FALSE(first.id.empty()) << "no window came\n" << run.Errors();
  // A person looks at the mission a moment before typing.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  // The window that came first is the mission's: one made anew at the first frame would have
  // lost what was typed into the first.
  EXPECT_EQ(window.id, first.id);
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  display.Hold("Left", 500);
  display.Hold("Right", 500);
  display.Key("shift+q");
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  const std::string result = testsupport::ReadFile(dir_.file("GamesOut.cfg"));
  EXPECT_EQ(result.rfind("PRIMARY_END_GAME=", 0), 0u) << result;
  EXPECT_NE(result.find("END_GAMESOUT.CFG\r\n"), std::string::npos) << result;
}

INSTANTIATE_TEST_SUITE_P(BothModes, MissionRealInput, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Windowed" : "FullScreen");
                         });

}  // namespace
