/*
 * Drives the path editor through its console words and its point functions, and judges it by the
 * last message shown, the path list and the files written. The paths, the current path and the
 * messages are shared by the whole process, so the fixture resets the editor around a test and Run
 * clears the messages before a line. Files go to a temporary folder that is made current. Tests of
 * heights lay a floor and call Install before they ask for the ground.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "game/ai/ground_grid.h"
#include "game/ai/path_editor.h"
#include "game/messages/camera_step.h"
#include "game/messages/game_messages.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/startup/mission_state.h"
#include "installed_ground_test.h"

namespace {

class PathEditorTest : public InstalledGroundTest {
 protected:
  // The tables serve the circle test, which reads sines and cosines. Leftover paths from an
  // earlier test would change the numbers that plist shows.
  void SetUp() override {
    InitSinCosTables();
    PathEditorReset();
    ClearDisplayedMessages();
    dir_ = std::filesystem::temp_directory_path() / ("path_editor_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    PathEditorReset();
    // The old folder is made current before the temporary one is deleted, and the base class
    // clears up last.
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(dir_);
    InstalledGroundTest::TearDown();
  }
  // Runs a console line; the last message it showed ("" when none).
  std::string Run(const char* line) {
    ClearDisplayedMessages();
    EXPECT_TRUE(PathConsoleCommand(line)) << line;
    return DisplayedMessageCount() ? LastDisplayedMessage() : "";
  }
  // Binary mode keeps the "\r\n" line ends visible. A file that cannot be opened reads as "" as
  // well, so an empty result does not prove that it exists.
  std::string Read(const char* name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path dir_, saved_;
};

TEST_F(PathEditorTest, WordsAndTheirMessages) {
  struct Case {
    const char* line;
    const char* message;
  };
  // The lines run in order and build on each other. Names are turned to capitals, so "path A"
  // selects what "path a" made. plist shows one message for each path and Run returns the last,
  // hence PATH2 after the second path. A radius of 1000 is still refused; the circle test uses
  // 1001.
  const Case cases[] = {
      {"path", "Usage: path <pathname>"},
      {"path a b", "Usage: path <pathname>"},
      {"psave", "Usage: psave <pathname>"},
      {"pload", "Usage: pload <pathname>"},
      {"pcircle a", "Usage: pcircle <pathname> <radius>"},
      {"pcircle a 1000", "Invalid radius."},
      {"pcircle a -5", "Invalid radius."},
      {"pload nothing", "Path file NOTHING.PTH not found."},
      {"pdelete gone", "Path GONE not found."},
      {"pdelete", ""},
      {"plist", ""},
      {"padjust", ""},
      {"path a", "New path A created."},
      {"path A", "A selected as current path."},
      {"plist", "PATH1: A"},
      {"path b", "New path B created."},
      {"plist", "PATH2: B"},
      {"pdelete B", "Path B deleted."},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.message) << c.line;
  EXPECT_EQ(EditPathList().size(), 1u);
  EXPECT_EQ(CurrentEditPath(), nullptr) << "the deleted path was current";
  // The whole first word must match: neither "pvs" nor "paths" is taken for "path".
  EXPECT_FALSE(PathConsoleCommand("pvs"));
  EXPECT_FALSE(PathConsoleCommand("paths x"));
  EXPECT_FALSE(PathConsoleCommand(""));
  // The editor stays active with path A in the list, though no path is current.
  EXPECT_TRUE(PathEditActive());
  Run("preset");
  EXPECT_TRUE(EditPathList().empty());
  EXPECT_EQ(CurrentEditPath(), nullptr);
}

TEST_F(PathEditorTest, InMultiplayerTheWordsAreTakenAndDoNothing) {
  // This is a global switch and must go back to 0 below, or later tests would find the words dead.
  Multiplayer = 1;
  for (const char* line : {"path a", "pcircle a 2000", "psave out", "pload out", "plist", "path"}) {
    ClearDisplayedMessages();
    // The line is reported as taken, so it is not passed on, yet it shows nothing, not even the
    // usage text for a bare "path".
    EXPECT_TRUE(PathConsoleCommand(line)) << line;
    EXPECT_EQ(DisplayedMessageCount(), 0) << line;
  }
  EXPECT_FALSE(PathConsoleCommand("report")) << "other words go on to the console";
  Multiplayer = 0;
  EXPECT_TRUE(EditPathList().empty());
  EXPECT_FALSE(PathEditActive());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "OUT.PTH"));
}

TEST_F(PathEditorTest, PointsNeedACurrentPathAndStopAtOneHundred) {
  EXPECT_FALSE(PathEditActive());
  ClearDisplayedMessages();
  PathAddPoint(1, 2, 3);
  EXPECT_STREQ(LastDisplayedMessage(), "no path currently selected.");
  PathRemoveLastPoint();
  EXPECT_STREQ(LastDisplayedMessage(), "no path currently selected.");
  Run("path walk");
  // These calls fill the path to its limit of 100. The next one must leave the count at 100 and
  // the x of 99 in the last entry.
  for (int i = 0; i < 100; ++i) PathAddPoint(i, -i, 2 * i);
  PathAddPoint(7, 7, 7);
  EXPECT_STREQ(LastDisplayedMessage(), "Point: 100 (7,7,7) added to WALK");
  // This reference points into the current path and is not used after "preset" empties the list;
  // from there on CurrentEditPath() is called afresh.
  const EditPath& p = *CurrentEditPath();
  EXPECT_EQ(p.count, 100);
  EXPECT_EQ(p.points[99][0], 99);
  PathRemoveLastPoint();
  EXPECT_STREQ(LastDisplayedMessage(), "Last point removed from WALK");
  EXPECT_EQ(p.count, 99);
  // A path made after a longer one was dropped starts without points.
  Run("preset");
  Run("path other");
  EXPECT_EQ(CurrentEditPath()->count, 0);
  EXPECT_EQ(CurrentEditPath()->points[0][0], 0);
  // Removing from an empty path must not take the count below 0.
  PathRemoveLastPoint();
  EXPECT_EQ(CurrentEditPath()->count, 0);
}

TEST_F(PathEditorTest, ACircleOf1001AroundTheCameraHasTwelvePointsOnTheGround) {
  builder_.Floor(-4000, -4000, 4000, 4000, -700);
  Install();
  // Around wherever an earlier camera step left the camera.
  const int cx = CameraTransform().lastPosition[0], cz = CameraTransform().lastPosition[2];
  // The twelve points are 341 angle units apart, so the last stands at 11 * 341 = 3751. The
  // products are cut to whole numbers the same way as the expected message needs them.
  const int lastX = cx + static_cast<int>(TableSin(3751) * 1001.0f), lastZ = cz + static_cast<int>(TableCos(3751) * 1001.0f);
  EXPECT_EQ(Run("pcircle ring 1001"), "Point: 12 (" + std::to_string(lastX) + "," +
                                           std::to_string(GroundHeightAt(lastX, lastZ)) + "," + std::to_string(lastZ) +
                                           ") added to RING");
  const EditPath& p = *CurrentEditPath();
  ASSERT_EQ(p.count, 12);
  EXPECT_EQ(p.points[0][0], cx);
  // The first point is at angle 0, where the sine is 0 and the cosine 1: straight ahead along z.
  EXPECT_EQ(p.points[0][2], cz + 1001);
  for (int i = 0; i < 12; ++i) {
    // Cutting to whole units can shift x and z by nearly 1 each, which the tolerance of 2 covers.
    EXPECT_NEAR(std::hypot(p.points[i][0] - cx, p.points[i][2] - cz), 1001.0, 2.0) << i;
    EXPECT_EQ(p.points[i][1], GroundHeightAt(p.points[i][0], p.points[i][2])) << i;
  }
}

TEST_F(PathEditorTest, AdjustPutsTheFirstPointOnItsFloor) {
  builder_.Floor(-4000, -4000, 4000, 4000, -700);
  Install();
  Run("path a");
  // The first point lies at -1000 over a floor at -700, so the shift is +300.
  PathAddPoint(0, -1000, 0);
  PathAddPoint(500, -1200, 0);
  Run("path b");
  PathAddPoint(100, -50, 100);
  Run("padjust");
  const EditPath& a = EditPathList().front();
  const EditPath& b = EditPathList().back();
  EXPECT_EQ(a.points[0][1], -700);
  // The second point gets the same shift, not its own floor: -1200 + 300 = -900. The shape of the
  // path is kept.
  EXPECT_EQ(a.points[1][1], -900);
  // Path b moves by the first path's shift too: -50 + 300 = 250. It is not set on the floor by
  // itself, so paths keep their heights relative to each other.
  EXPECT_EQ(b.points[0][1], 250);
  // A first point over no ground moves nothing.
  Run("preset");
  Run("path c");
  // This point is far outside the floor, so there is no height to measure a shift from.
  PathAddPoint(90000, -10, 90000);
  Run("padjust");
  EXPECT_EQ(CurrentEditPath()->points[0][1], -10);
}

TEST_F(PathEditorTest, SavedPathsLoadBackAndACutBlockIsDropped) {
  Run("path first");
  PathAddPoint(1, -2, 3);
  PathAddPoint(-40, 50, 60000);
  Run("path Second");
  PathAddPoint(7, 8, 9);
  EXPECT_EQ(Run("psave Route"), "Path file ROUTE.PTH saved.");
  const std::string text = Read("ROUTE.PTH");
  // A path is written as a point line with its first point, then a path line with the count after
  // "//", then its points. Names are in capitals and lines end in "\r\n".
  EXPECT_EQ(text,
            "point POINT_FIRST = (1,-2,3)\r\npath PATH_FIRST = // 2\r\n    (1,-2,3)\r\n    (-40,50,60000)\r\n"
            "point POINT_SECOND = (7,8,9)\r\npath PATH_SECOND = // 1\r\n    (7,8,9)\r\n");
  // No temporary file may stay behind after a save.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "ROUTE.PTH.tmp"));
  Run("preset");
  EXPECT_EQ(Run("pload route"), "Path file ROUTE.PTH loaded.");
  ASSERT_EQ(EditPathList().size(), 2u);
  // Writing the loaded paths again must give the same text, which compares names, counts and
  // points at once.
  EXPECT_EQ(WritePathText(EditPathList()), text);
  // Loading appends; the first block survives a second one cut inside its points.
  const std::string cut = text.substr(0, text.size() - 5);
  std::ofstream(dir_ / "CUT.PTH", std::ios::binary) << cut;
  Run("pload cut");
  // Two paths were loaded before; the cut file adds FIRST alone and its incomplete second block is
  // left out.
  ASSERT_EQ(EditPathList().size(), 3u);
  EXPECT_EQ(EditPathList().back().name, "FIRST");
  EXPECT_EQ(EditPathList().back().count, 2);
}

TEST_F(PathEditorTest, ReadingKeepsOnlyCompleteBlocks) {
  struct Case {
    const char* what;
    const char* text;
    // The number of paths that must come out; a block that fails in the middle adds none.
    size_t paths;
  };
  const Case cases[] = {
      {"empty", "", 0},
      {"LF line ends", "point POINT_A = (1,2,3)\npath PATH_A = // 1\n    (1,2,3)\n", 1},
      {"no point line", "path PATH_A = // 1\n    (1,2,3)\n", 0},
      {"count larger than the points", "point POINT_A = (1,2,3)\npath PATH_A = // 3\n    (1,2,3)\n", 0},
      {"negative count", "point POINT_A = (1,2,3)\npath PATH_A = // -1\n", 0},
      // The point's values were taken but its ")" did not match: the reader once went on from
      // where the path line had ended, past the end of the text.
      {"blank before a point's closing parenthesis",
       "point POINT_A = (1,2,3)\npath PATH_AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA = // 1\n(1,2,3 )\n", 0},
      {"blank before the point line's closing parenthesis", "point POINT_A = (1,2,3 )\npath PATH_A = // 1\n(1,2,3)\n", 0},
      {"more than 100 points keeps 100", nullptr, 1},
  };
  for (const Case& c : cases) {
    std::string text = c.text ? c.text : "";
    // A null text marks the case built here. It announces 150 points and supplies them, so the
    // points past 100 are dropped while the path itself is kept.
    if (!c.text) {
      text = "point POINT_L = (0,0,0)\npath PATH_L = // 150\n";
      for (int i = 0; i < 150; ++i) text += "(" + std::to_string(i) + ",0,0)\n";
    }
    const auto paths = ReadPathText(text);
    EXPECT_EQ(paths.size(), c.paths) << c.what;
    if (!c.text && !paths.empty()) {
      EXPECT_EQ(paths.front().count, 100);
    }
  }
}

TEST_F(PathEditorTest, SavingNoPathsWritesAnEmptyFile) {
  EXPECT_EQ(Run("psave none"), "Path file NONE.PTH saved.");
  // Existence is checked on its own, since Read gives "" for a missing file too.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "NONE.PTH"));
  EXPECT_EQ(Read("NONE.PTH"), "");
}

TEST_F(PathEditorTest, LongNamesAreCut) {
  const std::string longName(400, 'q');
  // The cut comes before the ending is added, so 200 letters are followed by the full ".PTH".
  EXPECT_EQ(Run(("pload " + longName).c_str()), "Path file " + std::string(200, 'Q') + ".PTH not found.");
  Run(("path " + longName).c_str());
  // Path names have the same limit of 200 as file names.
  EXPECT_EQ(CurrentEditPath()->name.size(), 200u);
}

// Console lines also come from mission scripts and the network: a path file name that leaves
// the game folder is refused and said so, and nothing is written or read there.
TEST_F(PathEditorTest, NamesReachingAnotherFolderAreRefused) {
  // The game folder lies inside the temporary one, so a file written one level up would still be
  // seen by the listing below.
  const std::filesystem::path game = dir_ / "game";
  std::filesystem::create_directories(game);
  std::filesystem::current_path(game);
  // This is a complete path file one level up. If "pload ../out" reached it, the path list would
  // grow to two.
  std::ofstream(dir_ / "OUT.PTH", std::ios::binary) << "point POINT_A = (1,2,3)\r\npath PATH_A = // 1\r\n    (1,2,3)\r\n";
  Run("path a");
  PathAddPoint(1, 2, 3);
  const std::string absolute = (dir_ / "abs").string();
  // The names cover both kinds of slash, a folder below, an absolute path and "..", which is
  // refused even inside a name such as "x..y".
  for (const std::string& name : {std::string("../x"), std::string("..\\x"), std::string("sub/x"), absolute,
                                  std::string(".."), std::string("x..y")}) {
    for (const char* word : {"psave", "pload"}) {
      const std::string line = std::string(word) + " " + name;
      // The message repeats the name as it was typed, not in capitals.
      EXPECT_EQ(Run(line.c_str()), "Path file name " + name + " refused: give a plain file name.") << line;
    }
  }
  EXPECT_EQ(EditPathList().size(), 1u) << "nothing loaded from outside";
  Run("pload ../out");
  EXPECT_EQ(EditPathList().size(), 1u);
  std::vector<std::string> made;
  // The listing goes through subfolders as well, so a stray file in the game folder would also
  // show. It is sorted because directory order is not fixed; capitals come before small letters.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) made.push_back(entry.path().filename().string());
  std::sort(made.begin(), made.end());
  EXPECT_EQ(made, (std::vector<std::string>{"OUT.PTH", "game"}));
  // A plain name is still saved in the game folder.
  EXPECT_EQ(Run("psave x"), "Path file X.PTH saved.");
  EXPECT_TRUE(std::filesystem::exists(game / "X.PTH"));
}

}  // namespace
