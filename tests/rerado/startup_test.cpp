#include <gtest/gtest.h>

#include <string>

#include "platform/win32/message.h"
#include "rerado/d3d_main.h"
#include "rerado/startup.h"
#include "rerado/win_main.h"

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

TEST(FatalShutdown, PrintsTheMessageAndExitsWithCodeOne) {
  EXPECT_EXIT(FatalShutdown("Failed to log game.qpk"), ::testing::ExitedWithCode(1),
              "^SHUTDOWN: Failed to log game.qpk\n$");
  EXPECT_EXIT(FatalShutdown("Unable to locate script.\n"), ::testing::ExitedWithCode(1),
              "^SHUTDOWN: Unable to locate script.\n$");
}

TEST(FatalShutdown, RunsOnceOnly) {
  // A fatal stop that happens while the first one shuts down returns at once.
  EXPECT_EXIT(
      {
        FatalStopDone = 1;
        const int second = FatalShutdown("again");
        std::exit(second == 0 ? 7 : 8);
      },
      ::testing::ExitedWithCode(7), "^$");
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
