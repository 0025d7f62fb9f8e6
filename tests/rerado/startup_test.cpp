#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "game/ai/ai_world.h"
#include "game/world/game_ai_world.h"
#include "inc/startup/mission_state.h"
#include "named_mission.h"
#include "platform/win32/message.h"
#include "rerado/d3d_main.h"
#include "rerado/startup.h"
#include "rerado/win_main.h"
#include "test_support.h"

TEST(Startup, MapDisplayNames) {
  struct Case {
    int type;
    const char* name;
  } cases[] = {{1, "Pipetown"},          {7, "Shield Generator"}, {14, "Jungle"},
               {21, "Rarozo Vurada Zaridav"}, {23, "Geslo"},   {0, "CITY0"},
               {24, "CITY24"},           {30, "CITY30"},         {-3, "CITY-3"}};
  for (const Case& c : cases) {
    char buffer[256];
    EXPECT_EQ(std::string(MapDisplayName(c.type, buffer, sizeof buffer)), c.name) << c.type;
  }
}

TEST(Startup, DisplayModeSizes) {
  struct Case {
    int mode, width, height;
  } cases[] = {{0, 512, 384}, {1, 640, 400}, {2, 640, 480}, {3, 800, 600},
               {9, 640, 480}, {-1, 640, 480}, {4, 640, 480}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    ModeSize(c.mode, &w, &h);
    EXPECT_EQ(w, c.width) << c.mode;
    EXPECT_EQ(h, c.height) << c.mode;
  }
}

// The map and the team a mission starts with: the script header's team replaces the command
// line's, its map type only for a named script; a team outside 0..3 or an unknown map type
// keeps the command line's. The load runs in a child process, so its state stays there.
TEST(Startup, MissionMapAndTeamFromTheScriptHeader) {
  struct Case {
    const char* header;  // of the WALK mission
    const char* commandLine;
    const char* loaded;  // the map base name and the player's team
  } cases[] = {
      {".team 3\n.maptype 5", "script WALK city 3 team 2", "CITY5 team 3"},
      {".team 3\n.maptype 5", "script default city 3 team 2", "CITY3 team 0"},
      {".team 3\n.maptype 5", "script default team 1", "CITY7 team 0"},
      {".team 4\n.maptype 24", "script WALK city 3 team 2", "CITY3 team 2"},
      {".team 1\n.maptype 0", "script WALK", "CITY7 team 1"},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    ASSERT_TRUE(testsupport::MakeGameDirWithNamedMission(dir.path(), c.header));
    EXPECT_EXIT(
        {
          if (::chdir(dir.path().c_str()) != 0) std::_Exit(2);
          AppLoad(c.commandLine);
          std::fprintf(stderr, "%s team %d\n", PendingMapName, PlayerTeam);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), std::string("^") + c.loaded + "\n$")
        << c.header << " / " << c.commandLine;
  }
}

TEST(Startup, UnloadTakesTheGamesAiWorldAway) {
  testsupport::TempDir dir(true);  // the unload saves the preferences here
  AiWorld* before = SetAiWorld(nullptr);
  AiWorld& defaultWorld = TheAiWorld();
  InstallGameAiWorld();
  ASSERT_NE(&TheAiWorld(), &defaultWorld);
  UnloadMission();
  EXPECT_EQ(&TheAiWorld(), &defaultWorld);
  SetAiWorld(before);
}

TEST(FatalShutdown, PrintsTheMessageAndExitsWithCodeOne) {
  EXPECT_EXIT(FatalShutdown("Failed to log game.qpk"), ::testing::ExitedWithCode(1),
              "^SHUTDOWN: Failed to log game.qpk\n$");
  EXPECT_EXIT(FatalShutdown("Unable to locate script.\n"), ::testing::ExitedWithCode(1),
              "^SHUTDOWN: Unable to locate script.\n$");
}

TEST(FatalShutdown, RunsOnceOnly) {
  // A fatal stop raised while the first one shuts the program down returns at once.
  EXPECT_EXIT(
      {
        SetFatalShutdownSteps([] {
          const int second = FatalShutdown("second");
          std::fprintf(stderr, "second returned %d\n", second);
        });
        FatalShutdown("first");
      },
      ::testing::ExitedWithCode(1), "^SHUTDOWN: first\nsecond returned 0\n$");
}

TEST(FatalShutdown, OverlongMessageIsCut) {
  const std::string message(5000, 'x');
  EXPECT_EXIT(FatalShutdown(message.c_str()), ::testing::ExitedWithCode(1),
              "^SHUTDOWN: x{2048}\n$");
}

TEST(D3DShutdownAndQuit, SecondCallDoesNothing) {
  platform::ResetMessageQueue();
  D3DQuitRequested = 0;
  D3DShutdownAndQuit();
  D3DShutdownAndQuit();
  MSG m;
  int quits = 0;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
    if (m.message == WM_QUIT) ++quits;
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(D3DQuitRequested, 1);
  D3DQuitRequested = 0;
}

namespace {
bool usableModes[6];
bool Usable(int mode) { return usableModes[mode]; }
}  // namespace

TEST(D3DMenu, DisplayModeStepsWrapToTheNextUsableMode) {
  struct Case {
    const char* usable;  // one character per mode, '1' = usable
    int current;
    bool forward;
    int want;
  } cases[] = {
      {"111111", 2, true, 3},  {"111111", 2, false, 1}, {"110011", 1, true, 4},
      {"110011", 4, false, 1}, {"100001", 5, true, 0},  {"100001", 0, false, 5},
      {"000100", 3, true, 3},  // no other usable mode: stays
      {"000000", 0, true, 0},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) usableModes[i] = c.usable[i] == '1';
    EXPECT_EQ(StepDisplayMode(c.current, 6, c.forward, Usable), c.want) << c.usable << " " << c.current;
  }
  EXPECT_EQ(StepDisplayMode(0, 0, true, Usable), 0);
}
