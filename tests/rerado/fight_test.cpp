// The player fights with the real keyboard on a real X server. In a small mission the player's
// walker carries a Gauss Cannon (bay 1, no charges) and a mortar (bay 2, three charges); the
// player selects the cannon (key 1), then the mortar (key 2), and holds Space. The mortar's
// last charge clears its bay and the cannon, which has no charges, takes over, fires on and
// stays; after Shift-Q the message panel shows the end text, and the end-game file counts the
// player's shots and lists the modules the walker still carries. In another, an enemy walker
// stands in the street ahead: the player marks it (e), or leaves it unmarked, and holds Space;
// the shots destroy it, the mission is won, the message panel stays with the end text, and the
// kill, the damage and the shots are the player's. In the demo's patrol the player walks up the
// street to the guard, which turns on the walker; the player marks it and fires, the guard falls
// to the player's shots, the squad advances and the mission is won.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "named_mission.h"
#include "real_display.h"
#include "real_mission.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace fight_test {

// A game directory, the mission program started in it in a window on a real X server, and the
// walker standing after its drop.
class PlayerFire : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string missing = testsupport::RealDisplayMissing();
    if (!missing.empty()) GTEST_SKIP() << missing;
  }

  // Starts the command in the game directory and waits until the walker stands (its look in
  // standing_); a fatal failure when something on the way fails.
  void StartAndStand(const std::string& command) {
    fs::remove(dir_.path() / "GamesOut.cfg");
    fs::remove(dir_.path() / "VK.CFG");
    display_.emplace();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
    run_.emplace(*display_, dir_.path().string(), "", command);
    window_ = display_->Window("Halvenmarch 2");
    ASSERT_FALSE(window_.id.empty()) << "no window came\n" << run_->Errors();
    ASSERT_TRUE(display_->Focus(window_)) << run_->Errors();
    ASSERT_GT(testsupport::WaitUntilStanding(*display_, window_, standing_), 0)
        << "the view never came to rest after the drop\n" << run_->Errors();
  }

  // Whether the message panel shows after the end (a look at the window saved as `name`).
  bool PanelShownAtTheEnd(const std::string& name, int looks = 1) {
    return testsupport::PanelShownAtTheEnd(*display_, window_, standing_, dir_.path() / name, dir_.path(), looks);
  }

  void DestroyTheEnemyAhead(bool mark);

  testsupport::TempDir dir_;
  const fs::path standing_ = dir_.path() / "standing.png";
  std::optional<testsupport::RealDisplay> display_;  // outlives the run on it
  std::optional<testsupport::RealRun> run_;
  testsupport::WindowPlace window_;
};

// The player's walker: the cannon in bay 1, the mortar (three charges) in bay 2.
const char* const kStartFile =
    "POD_SLOT_BEGIN\nMUST_HAVE\nPILOT=Tester,100,60,55,0,50,1,10,0\nUNIQUE=0\nMODEL=2\nSET\n"
    "M_GAUSS,0\nM_MORTAR,0\nPOD_SLOT_END\n";

TEST_F(PlayerFire, SpaceFiresTheSelectedWeaponAndOnlyTheChargesAreSpent) {
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir_.path(), "  pushs \"create_quarnpod\"\n  config\n"));
  testsupport::WriteFile(dir_.file("WALK.CFG"), kStartFile);
  StartAndStand("quarn2.fun script walk window");
  if (HasFatalFailure()) return;

  display_->Key("1");
  display_->Key("2");
  // Long enough for the mortar's three rounds and the cannon's shots after them.
  display_->Hold("space", 8000);
  display_->Focus(window_);
  ASSERT_TRUE(display_->WindowShot(window_, standing_.string()));
  display_->Key("shift+q");
  EXPECT_TRUE(PanelShownAtTheEnd("quitting.png")) << "no message panel after Shift-Q";
  EXPECT_EQ(run_->Wait(60), 0) << run_->Errors();

  const std::string text = testsupport::ReadFile(dir_.file("GamesOut.cfg"));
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

// The player selects the cannon and holds Space at the enemy ahead, having marked it (e) first
// or not: the reticule lies on it either way.
void PlayerFire::DestroyTheEnemyAhead(bool mark) {
  ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir_.path(), kTargetMission));
  testsupport::WriteFile(dir_.file("WALK.CFG"), kStartFile);
  StartAndStand("quarn2.fun script walk window");
  if (HasFatalFailure()) return;

  if (mark) display_->Key("e");  // the nearest enemy becomes the target
  display_->Key("1");  // the cannon
  display_->Tool("keydown space");
  // The end-game file is written when the mission is won.
  const std::string result = dir_.file("GamesOut.cfg");
  const bool won = testsupport::WaitForText(result, "END_GAMESOUT.CFG", 60);
  display_->Tool("keyup space");
  ASSERT_TRUE(won) << "the enemy was not destroyed\n" << run_->Errors();
  EXPECT_TRUE(PanelShownAtTheEnd("won.png", 3)) << "no message panel after the victory";
  EXPECT_EQ(run_->Wait(60), 0) << run_->Errors();

  const std::string text = testsupport::ReadFile(result);
  EXPECT_EQ(text.rfind("PRIMARY_END_GAME=1", 0), 0u) << text;
  EXPECT_GT(testsupport::ResultValue(text, "shots_fired_by_player"), 0) << text;
  EXPECT_GT(testsupport::ResultValue(text, "damage_inflicted_by_player"), 0) << text;
  EXPECT_EQ(testsupport::ResultValue(text, "no_destroyed_quarnpods_player"), 1) << text;
}

TEST_F(PlayerFire, ThePlayersShotsDestroyTheMarkedEnemyAndWinTheMission) { DestroyTheEnemyAhead(true); }

// Unmarked, the shots of both barrels still meet the enemy in the middle of the reticule.
TEST_F(PlayerFire, ThePlayersUnmarkedShotsDestroyTheEnemyAheadAndWinTheMission) {
  DestroyTheEnemyAhead(false);
}

// The demo's patrol, played from the drop: the walker looks up the street where the guard
// stands a crossing ahead; the player walks towards it until it turns on the walker, marks it
// (the nearest enemy; pressed again, the key would pass on to the next), selects the cannon and
// holds Space. The guard falls to the player's shots, the squad advances on the west street and
// the mission is won; the message panel stays, and the kill, damage and shots are the player's.
TEST_F(PlayerFire, ThePlayerBeatsThePatrolsGuardAndTheMissionIsWon) {
  // A whole patrol played at a person's pace, run once, in the optimised build: under the
  // sanitizers on two cores the walker covers less street in the same held seconds and the
  // fight is another one; the patrol itself and the player's fire run there in the cases around.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "played in the optimised build";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "played in the optimised build";
#endif
#endif
  ASSERT_TRUE(testsupport::CopyBuiltGameDir(dir_.path()));
  ASSERT_TRUE(fs::exists(dir_.path() / "PATROL.CFG")) << "the patrol's start file is not built";
  StartAndStand("quarn2.fun script patrol window");
  if (HasFatalFailure()) return;

  display_->Hold("Prior", 6000);  // Page Up: up the street, within the guard's reach
  display_->Key("e");
  display_->Key("1");
  display_->Tool("keydown space");
  const std::string result = dir_.file("GamesOut.cfg");
  const bool ended = testsupport::WaitForText(result, "END_GAMESOUT.CFG", 180);
  display_->Tool("keyup space");
  ASSERT_TRUE(ended) << "the mission did not end\n" << run_->Errors();
  EXPECT_TRUE(PanelShownAtTheEnd("won.png", 3)) << "no message panel after the victory";
  EXPECT_EQ(run_->Wait(60), 0) << run_->Errors();

  const std::string text = testsupport::ReadFile(result);
  EXPECT_EQ(text.rfind("PRIMARY_END_GAME=1", 0), 0u) << text;
  EXPECT_GE(testsupport::ResultValue(text, "no_destroyed_quarnpods_player"), 1) << text;
  EXPECT_GT(testsupport::ResultValue(text, "damage_inflicted_by_player"), 0) << text;
  EXPECT_GT(testsupport::ResultValue(text, "shots_fired_by_player"), 0) << text;
}

}  // namespace fight_test
