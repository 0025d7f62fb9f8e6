// A new user's campaign run of the installed front end, headless and in a window, in a copy of
// the game directory with the stand-in mission program: Campaign, Launch Mission 1, and after the
// mission the debriefing's exit, the hub's disk and Save, all by scripted input; then Esc.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// A click: the mouse moved onto the point of the window, then pressed and released there, from
// the time on.
std::string Click(int ms, int x, int y) {
  return std::to_string(ms) + "ms move " + std::to_string(x) + " " + std::to_string(y) + " 0\n" +
         std::to_string(ms + 100) + "ms down " + std::to_string(x) + " " + std::to_string(y) + " 1\n" +
         std::to_string(ms + 200) + "ms up " + std::to_string(x) + " " + std::to_string(y) + " 1\n";
}

// The road's input: both movies skipped, Campaign, Launch Mission 1; after the mission the
// debriefing's exit, the hub's disk, Save; then Esc.
std::string RoadInput() {
  return "800ms key 32\n1600ms key 32\n" + Click(3000, 400, 300) + Click(4500, 440, 90) + Click(9000, 737, 33) +
         Click(11000, 307, 298) + Click(13000, 640, 120) + "15000ms key 27\n";
}

// Runs "pexal.fun /WINDOW" headless in the directory with the extra environment and the road's
// input; it must exit 0. Its debug output (standard error) is returned.
std::string RunFrontEnd(const testsupport::TempDir& dir, const std::string& environment, int seconds) {
  testsupport::WriteFile(dir.file("input.txt"), RoadInput());
  const std::string err = dir.file("stderr.txt");
  const std::string line = "cd '" + dir.path().string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                           "QUARN_DEBUG_OUTPUT=1 " + environment + " QUARN_INPUT='" + dir.file("input.txt") +
                           "' timeout -s KILL " + std::to_string(seconds) + " ./pexal.fun /WINDOW 2>'" + err + "'";
  const int status = std::system(line.c_str());
  const std::string errors = testsupport::ReadFile(err);
  EXPECT_TRUE(WIFEXITED(status)) << errors;
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0) << errors;
  }
  return errors;
}

// The screens in order: main, hub, debriefing, hub, load and save.
void ExpectTheRoadsScreens(const std::string& errors) {
  size_t at = 0;
  for (const char* change : {"GoToScreen 4\n", "GoToScreen 5\n", "GoToScreen 19\n", "GoToScreen 5\n", "GoToScreen 9\n"}) {
    at = errors.find(change, at);
    ASSERT_NE(at, std::string::npos) << change << errors;
    ++at;
  }
}

TEST(CampaignProgramRun, AfterTheMissionTheUserTakesTheSalvageHomeAndSaves) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
  testsupport::TempDir dir;
  testsupport::CopyGameFiles(gameDir, dir.path(), "quarn2.fun");
  fs::copy_file(STANDIN_PATH, dir.path() / "quarn2.fun");
  fs::permissions(dir.path() / "quarn2.fun", fs::perms::owner_all, fs::perm_options::add);
  testsupport::WriteFile(dir.file("game.cfg"), "FULLSCREEN 0\n");
  testsupport::WriteFile(dir.file("game.plan"), "result=result.cfg\n");
  testsupport::WriteFile(dir.file("result.cfg"),
                         "PRIMARY_END_GAME=1\r\nSECONDARY_END_GAME=0\r\nPERF_START\r\nshots_fired_by_player 7\r\n"
                         "PERF_END\r\nADD_PILOT_TO_SALVAGE=Rook Vale,650,40,41,42,43,44,45,0\r\n"
                         "ADD_SALVAGE_BEGIN\r\nM_PULSE,2\r\nADD_SALVAGE_END\r\nEND_GAMESOUT.CFG\r\n");
  const std::string errors = RunFrontEnd(dir, "QUARN_STANDIN_DIR='" + dir.path().string() + "'", 240);
  ExpectTheRoadsScreens(errors);
  // The save holds the storage with the salvage in it.
  ASSERT_TRUE(fs::exists(dir.path() / "save0.sav")) << errors;
  const std::string save = testsupport::ReadFile(dir.file("save0.sav"));
  EXPECT_NE(save.find("SET_STORAGE_BEGIN"), std::string::npos) << save;
  EXPECT_NE(save.find("Rook Vale"), std::string::npos) << save;
}

}  // namespace

namespace {

// The real loop as a user runs it: the front end in a window with the built mission program,
// which the test ends with Shift-Q through QUARN_CHILD_INPUT. Clicks due while the mission runs
// wait for the front end's window and come in order when it is back: the debriefing's exit, the
// hub's disk and Save, then Esc. Both programs end with 0.
TEST(CampaignProgramRun, TheRealLoopEndsWithASave) {
  const char* gameDir = std::getenv("QUARN_GAME_DIR");
  ASSERT_NE(gameDir, nullptr) << "QUARN_GAME_DIR is not set";
  testsupport::TempDir dir;
  testsupport::CopyGameFiles(gameDir, dir.path());
  fs::remove(dir.path() / "GamesOut.cfg");
  testsupport::WriteFile(dir.file("game.cfg"), "FULLSCREEN 0\n");
  testsupport::WriteFile(dir.file("mission.txt"), "100 keydown 0x10\n110 key 0x51\n120 keyup 0x10\n");
  const std::string errors = RunFrontEnd(dir, "QUARN_CHILD_INPUT='" + dir.file("mission.txt") + "'", 400);
  ExpectTheRoadsScreens(errors);
  // The mission program ended normally: it wrote its whole result.
  const std::string result = testsupport::ReadFile(dir.file("GamesOut.cfg"));
  EXPECT_NE(result.find("END_GAMESOUT.CFG\r\n"), std::string::npos) << result;
  EXPECT_TRUE(fs::exists(dir.path() / "save0.sav")) << errors;
}

}  // namespace
