// The player fights with the real keyboard on a real X server. In a small mission the player's
// walker carries a Gauss Cannon (bay 1, no charges) and a mortar (bay 2, three charges); the
// player selects the cannon (key 1), then the mortar (key 2), and holds Space. The mortar's
// last charge clears its bay and the cannon, which has no charges, takes over, fires on and
// stays; after Shift-Q the message panel shows the end text, and the end-game file counts the
// player's shots and lists the modules the walker still carries. In another, an enemy walker
// stands in the street ahead: the player marks it (e) and holds Space; the shots destroy it, the
// mission is won, the message panel stays with the end text, and the kill, the damage and the
// shots are the player's.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "named_mission.h"
#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// The player's walker: the cannon in bay 1, the mortar (three charges) in bay 2.
const char* const kStartFile =
    "POD_SLOT_BEGIN\nMUST_HAVE\nPILOT=Tester,100,60,55,0,50,1,10,0\nUNIQUE=0\nMODEL=2\nSET\n"
    "M_GAUSS,0\nM_MORTAR,0\nPOD_SLOT_END\n";

TEST(PlayerFire, SpaceFiresTheSelectedWeaponAndOnlyTheChargesAreSpent) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir.path(), "  pushs \"create_quarnpod\"\n  config\n"));
  testsupport::WriteFile(dir.file("WALK.CFG"), kStartFile);
  fs::remove(dir.path() / "GamesOut.cfg");
  fs::remove(dir.path() / "VK.CFG");

  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script walk window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path standing = dir.path() / "standing.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, standing), 0)
      << "the view never came to rest after the drop\n" << run.Errors();

  display.Key("1");
  display.Key("2");
  // Long enough for the mortar's three rounds and the cannon's shots after them.
  display.Hold("space", 8000);
  display.Focus(window);
  ASSERT_TRUE(display.WindowShot(window, standing.string()));
  display.Key("shift+q");
  const fs::path quitting = dir.path() / "quitting.png";
  ASSERT_TRUE(display.WindowShot(window, quitting.string()));
  EXPECT_TRUE(testsupport::MessagePanelShown(display, standing, quitting, dir.path()))
      << "no message panel after Shift-Q";
  EXPECT_EQ(run.Wait(60), 0) << run.Errors();

  const std::string text = testsupport::ReadFile(dir.file("GamesOut.cfg"));
  EXPECT_EQ(text.rfind("PRIMARY_END_GAME=", 0), 0u) << text;
  // Three mortar rounds, then the cannon's.
  EXPECT_GE(testsupport::ResultValue(text, "shots_fired_by_player"), 4) << text;
  // The salvage lists what the walker still carries.
  EXPECT_NE(text.find("\nM_GAUSS,"), std::string::npos) << "the cannon was used up\n" << text;
  EXPECT_EQ(text.find("M_MORTAR"), std::string::npos) << "the mortar's bay kept its last charge\n" << text;
}

// An enemy walker of team 1 standing 6000 ahead of the drop point (the player's walker drops
// with heading 0, looking along +z); the mission is won when it is gone.
const char* const kTargetMission = R"(
  pushs "create_quarnpod"
  config
  push 0
  push 0
  push 6000
  push 0
  push 1
  pushs "Target"
  createpod
  push target
  store
  push target
  load
  push 1
  setbehave
  drop
  handler winEnd winAction 2
  push target
  load
  exists
  not
  end
winAction:
  pushs "The target is down."
  text
  showmsg
  victory
  end
winEnd:
  end
target: .word -1
)";

TEST(PlayerFire, ThePlayersShotsDestroyTheMarkedEnemyAndWinTheMission) {
  const std::string missing = testsupport::RealDisplayMissing();
  if (!missing.empty()) GTEST_SKIP() << missing;
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir.path(), kTargetMission));
  testsupport::WriteFile(dir.file("WALK.CFG"), kStartFile);
  fs::remove(dir.path() / "GamesOut.cfg");
  fs::remove(dir.path() / "VK.CFG");

  testsupport::RealDisplay display;
  ASSERT_TRUE(display.ok()) << "Xvfb did not start";
  testsupport::RealRun run(display, dir.path().string(), "", "quarn2.fun script walk window");
  const testsupport::WindowPlace window = display.Window("Halvenmarch 2");
  ASSERT_FALSE(window.id.empty()) << "no window came\n" << run.Errors();
  ASSERT_TRUE(display.Focus(window)) << run.Errors();
  const fs::path standing = dir.path() / "standing.png";
  ASSERT_GT(testsupport::WaitUntilStanding(display, window, standing), 0)
      << "the view never came to rest after the drop\n" << run.Errors();

  display.Key("e");  // the nearest enemy becomes the target
  display.Key("1");  // the cannon
  display.Tool("keydown space");
  // The end-game file is written when the mission is won.
  const std::string result = dir.file("GamesOut.cfg");
  const bool won = testsupport::WaitForText(result, "END_GAMESOUT.CFG", 60);
  display.Tool("keyup space");
  ASSERT_TRUE(won) << "the enemy was not destroyed\n" << run.Errors();
  const fs::path after = dir.path() / "won.png";
  display.Focus(window);
  ASSERT_TRUE(display.WindowShot(window, after.string()));
  EXPECT_TRUE(testsupport::MessagePanelShown(display, standing, after, dir.path()))
      << "no message panel after the victory";
  EXPECT_EQ(run.Wait(60), 0) << run.Errors();

  const std::string text = testsupport::ReadFile(result);
  EXPECT_EQ(text.rfind("PRIMARY_END_GAME=1", 0), 0u) << text;
  EXPECT_GT(testsupport::ResultValue(text, "shots_fired_by_player"), 0) << text;
  EXPECT_GT(testsupport::ResultValue(text, "damage_inflicted_by_player"), 0) << text;
  EXPECT_EQ(testsupport::ResultValue(text, "no_destroyed_quarnpods_player"), 1) << text;
}

}  // namespace
