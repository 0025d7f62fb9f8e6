// The mission program with a real keyboard: the installed program in a copy of the game
// directory on a real X server, windowed and full screen; once the walker stands in the street,
// the user turns it with the Left arrow key (the view changes far more than while standing),
// then xdotool types Shift-Q, which ends the mission with its result written.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "real_display.h"
#include "real_mission.h"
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
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  EXPECT_EQ(window.id, first.id) << "the window was made anew: what was typed into the first was lost";
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path before = dir_.path() / "before.png", after = dir_.path() / "after.png";
  const long area = long(window.width) * window.height;
  const long still = testsupport::WaitUntilStanding(display, window, before);
  ASSERT_GT(still, 0) << "the view never came to rest after the drop\n" << run.Errors();
  display.Hold("Left", 2000);
  ASSERT_TRUE(display.WindowShot(window, after.string()));
  const long turned = display.DifferentPixels(before.string(), after.string());
  // Standing, a second changes a few per cent of the pixels at most (rain, shots far off, the
  // walker's own sway); the turn changes a large part of the view.
  EXPECT_GT(turned, std::max(2 * still, area / 6))
      << "the Left arrow did not turn the view (" << still << " pixels change standing)";
  display.Key("shift+q");
  // The mission ends 120 ticks (a second) later; until then the message panel says so.
  EXPECT_TRUE(testsupport::PanelShownAtTheEnd(display, window, after, dir_.path() / "quitting.png", dir_.path()))
      << "no message panel after Shift-Q";
  EXPECT_EQ(run.Wait(120), 0) << run.Errors();
  const std::string result = testsupport::ReadFile(dir_.file("GamesOut.cfg"));
  EXPECT_EQ(result.rfind("PRIMARY_END_GAME=", 0), 0u) << result;
  EXPECT_NE(result.find("END_GAMESOUT.CFG\r\n"), std::string::npos) << result;
  // Turning is no fire: the Left arrow fired no shot.
  EXPECT_EQ(testsupport::ResultValue(result, "shots_fired_by_player"), 0) << result;
}

INSTANTIATE_TEST_SUITE_P(BothModes, MissionRealInput, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Windowed" : "FullScreen");
                         });

}  // namespace
