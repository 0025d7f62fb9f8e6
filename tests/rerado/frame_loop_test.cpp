#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "demo_archives.h"
#include "game/ai/ai_world.h"
#include "game/ai/pvs_table.h"
#include "game/hud/hud_interface.h"
#include "game/hud/message_hud.h"
#include "game/inventory/inventory.h"
#include "game/messages/game_messages.h"
#include "game/object/handle_table.h"
#include "game/object/id_map.h"
#include "inc/startup/mission_state.h"
#include "platform/timer/mmtimer.h"

#include "game/messages/camera_step.h"
#include "game/world/entity_manager.h"
#include "inc/math/angles.h"
#include "inc/math/transform.h"
#include "inc/math/vec3.h"
#include "obj3d/render_lists.h"
#include "obj3d/render_settings.h"
#include "obj3d/render_view.h"
#include "qpkapilib/qpkapi.h"
#include "rerado/frame_loop.h"
#include "rerado/startup.h"

namespace {

class FrameLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mission load takes handles and ids for the walkers and the inventory.
    CreateHandleTable();
    CreateIdMap();
    ResetFrameLoop();
    MissionLoaded = 1;
    Multiplayer = 0;
    TimerEnabled = 1;
    FrameState = 0;
  }
  void TearDown() override {
    ResetFrameLoop();
    MissionLoaded = 0;
  }
};

}  // namespace

TEST_F(FrameLoopTest, StepsFollowTheRawCounterInFourTickStepsCappedAt32) {
  struct Step {
    int rawAdvance;  // ticks the timer added before the frame
    long steps;      // world steps that frame
    int stepPhase;   // ticks carried to the next step
  };
  struct Case {
    const char* name;
    int ticksPerStep;
    std::vector<Step> frames;
  } cases[] = {
      {"one step per 4 ticks", 4, {{4, 1, 0}, {8, 2, 0}, {0, 0, 0}}},
      {"partial steps carry over", 4, {{3, 0, 3}, {1, 1, 0}, {6, 1, 2}, {2, 1, 0}}},
      {"a 2 s stall runs only 8 steps", 4, {{250, 8, 0}, {4, 1, 0}}},
      {"exactly 32 ticks", 4, {{32, 8, 0}, {33, 8, 0}}},
      {"16 ticks a step", 16, {{32, 2, 0}, {20, 1, 4}}},
      {"2 ticks a step", 2, {{32, 16, 0}, {3, 1, 1}}},
      {"a zero step size runs one step a tick", 0, {{5, 5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetFrameLoop();
    TicksPerStep = c.ticksPerStep;
    for (const Step& s : c.frames) {
      const long before = StepWorldCount;
      RawTickCounter.fetch_add(s.rawAdvance);
      RunTicks();
      EXPECT_EQ(GameClock, RawTickCounter.load());
      EXPECT_EQ(StepWorldCount - before, s.steps);
      EXPECT_EQ(StepPhase, s.stepPhase);
    }
  }
}

TEST_F(FrameLoopTest, CounterGoingBackRunsNoStep) {
  RawTickCounter = 100;
  RunTicks();
  const long before = StepWorldCount;
  RawTickCounter = 40;
  RunTicks();
  EXPECT_EQ(StepWorldCount, before);
  EXPECT_EQ(GameClock, 40);
  RawTickCounter = 44;
  RunTicks();
  EXPECT_EQ(StepWorldCount, before + 1);
}

TEST_F(FrameLoopTest, NoTimerAdvancesEightTicksAndTwoStepsPerFrame) {
  TimerEnabled = 0;
  for (int frame = 1; frame <= 5; ++frame) {
    EXPECT_EQ(RunFrame(), 0);
    EXPECT_EQ(GameClock, 8 * frame);
    EXPECT_EQ(StepWorldCount, 2 * frame);
  }
  EXPECT_EQ(GetGameTime(nullptr), 40);
  int perSecond = 0;
  GetGameTime(&perSecond);
  EXPECT_EQ(perSecond, 120);
}

TEST_F(FrameLoopTest, AnimationPhaseSwingsOverThirtyFrames) {
  TimerEnabled = 0;
  std::vector<int> phases;
  for (int i = 0; i < 32; ++i) {
    RunFrame();
    phases.push_back(AnimationPhase);
  }
  const std::vector<int> want = {1,  2,  3,  4,  5,  6,  7, 8, 9, 10, 11, 12, 13, 14, 15, 14,
                                 13, 12, 11, 10, 9,  8,  7, 6, 5, 4,  3,  2,  1,  0,  1,  2};
  EXPECT_EQ(phases, want);
}

TEST_F(FrameLoopTest, BeforeTheMissionIsLoadedTheClockStands) {
  MissionLoaded = 0;
  RawTickCounter = 64;
  RunTicks();
  EXPECT_EQ(GameClock, 0);
  EXPECT_EQ(StepWorldCount, 0);
}

TEST_F(FrameLoopTest, FrameStateShowsLogoThenFinishesLoadThenRuns) {
  MissionLoaded = 0;
  TimerEnabled = 0;
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
  Appstart("city7");
  EXPECT_EQ(FrameState, 2);
  EXPECT_STREQ(PendingMapName, "city7");

  EXPECT_EQ(RunFrame(), 0);  // the logo only
  EXPECT_EQ(FrameState, 1);
  EXPECT_EQ(MissionLoaded, 0);
  EXPECT_EQ(StepWorldCount, 0);
  EXPECT_EQ(FrameCounter, 0);

  EXPECT_EQ(RunFrame(), 0);  // the load, then a full frame
  EXPECT_EQ(FrameState, 0);
  EXPECT_EQ(MissionLoaded, 1);
  EXPECT_EQ(Multiplayer, 0);  // no player id was assigned
  EXPECT_EQ(FrameCounter, 1);
  EXPECT_EQ(GameClock, 16);  // the logo frame's ticks are taken by the first running frame
  EXPECT_EQ(StepWorldCount, 4);
  EXPECT_EQ(TheAiWorld().GameTick(), 16);  // the load gave the unit AI the game's clock

  EXPECT_EQ(RunFrame(), 0);
  EXPECT_EQ(FrameState, 0);
  EXPECT_EQ(FrameCounter, 2);
  // The mission's walkers and pools go with it (no result file: this mission never ended).
  MissionLoaded = 0;
  UnloadMission();
  QPKAPI::UnlogAllLibs();
}

TEST_F(FrameLoopTest, GameOverDeadlineEndsTheFrames) {
  TimerEnabled = 0;
  GameOverTime = 20;
  int frames = 0;
  while (RunFrame() == 0 && frames < 10) ++frames;
  EXPECT_EQ(QuitFlag, 1);
  EXPECT_EQ(frames, 2);  // clock 8, 16 go on; 24 has passed the deadline
}

TEST(FrameRateMeter, SamplesOncePer120TicksAndAveragesFour) {
  FrameRateMeter meter;
  for (int i = 0; i < 60; ++i) meter.CountFrame();
  EXPECT_EQ(meter.Sample(119), 0);  // too early: the last rate
  EXPECT_EQ(meter.Sample(120), 60);
  EXPECT_EQ(meter.Average(), (60 + 30 + 30 + 30) / 4);
  for (int i = 0; i < 45; ++i) meter.CountFrame();
  EXPECT_EQ(meter.Sample(370), 22);  // 45 frames in 250 ticks, rounded
  for (int k = 0; k < 2; ++k) {
    for (int i = 0; i < 10; ++i) meter.CountFrame();
    meter.Sample(370 + 120 * (k + 1));
  }
  EXPECT_EQ(meter.Average(), (60 + 22 + 10 + 10) / 4);
  for (int i = 0; i < 20; ++i) meter.CountFrame();
  meter.Sample(370 + 360);  // replaces the oldest sample
  EXPECT_EQ(meter.Average(), (20 + 22 + 10 + 10) / 4);
}

namespace {
// A timer clock that never sleeps, so the timer thread ticks as fast as it can.
class NoSleepClock : public platform::timer::TimerClock {
 public:
  int64_t Now() override { return 0; }
  void SleepUntil(int64_t) override {}
};
}  // namespace

TEST_F(FrameLoopTest, TimerThreadFeedsTheClockUntilStopped) {
  NoSleepClock clock;
  platform::timer::SetTimerClock(&clock);
  StartTickTimer();
  StartTickTimer();  // started once only
  while (RawTickCounter.load() < 100) std::this_thread::yield();
  StopTickTimer();
  platform::timer::SetTimerClock(nullptr);
  const int stopped = RawTickCounter.load();
  EXPECT_EQ(RawTickCounter.load(), stopped);  // nothing ticks once stopped
  RunTicks();
  EXPECT_EQ(GameClock, stopped);
  EXPECT_EQ(StepWorldCount, 8);  // a burst is capped at 32 ticks
  StopTickTimer();  // a second stop does nothing
}

TEST_F(FrameLoopTest, TimerTicksAreCountedOnePerCall) {
  for (int i = 0; i < 8; ++i) TimerTick();
  RunTicks();
  EXPECT_EQ(GameClock, 8);
  EXPECT_EQ(StepWorldCount, 2);
}

TEST_F(FrameLoopTest, TestCameraTakesFiveNumbersAndPlacesTheView) {
  InitSinCosTables();
  for (const char* bad : {"", "1,2,3,4", "1,2,3,4,5,6", "1,2,x,4,5", "1,2,3,4,5 "}) {
    EXPECT_FALSE(ReadTestCamera(bad)) << bad;
    EXPECT_EQ(&FrameCamera(), &CameraTransform()) << bad;
  }
  EXPECT_FALSE(ReadTestCamera(nullptr));
  ASSERT_TRUE(ReadTestCamera("1000,-2000,3000,0,0"));
  const Transform& camera = FrameCamera();
  EXPECT_NE(&camera, &CameraTransform());
  EXPECT_EQ(camera.lastPosition[0], 1000);
  EXPECT_EQ(camera.lastPosition[1], -2000);
  SetViewFromCamera(camera);
  // A point 500 ahead of the camera (heading 0 looks along +z) lies 500 ahead in view space.
  Vec3 v;
  v.Transform(Vec3{1000, -2000, 3500}, WorldViewMatrix());
  EXPECT_NEAR(v.x, 0, 1e-3);
  EXPECT_NEAR(v.y, 0, 1e-3);
  EXPECT_NEAR(v.z, 500, 1e-3);
  EXPECT_EQ(View.camera[2], 3000.0f);
  // A quarter turn of heading looks along +x or -x; a negative pitch looks down (+y).
  ASSERT_TRUE(ReadTestCamera("0,0,0,0,-1024"));
  SetViewFromCamera(FrameCamera());
  v.Transform(Vec3{0, 500, 0}, WorldViewMatrix());
  EXPECT_NEAR(v.z, 500, 1e-2);
  FreeSinCosTables();
}

TEST_F(FrameLoopTest, ShiftQInSinglePlayerEndsTheMissionAfter120TicksWithTheResultFile) {
  TimerEnabled = 0;
  std::snprintf(ScriptLibrary, sizeof ScriptLibrary, "%s", "CITY");
  std::remove("GamesOut.cfg");
  CreateInventory();
  ASSERT_EQ(RunFrame(), 0);
  // The key as the frame's key check hands it to the command menu, on the "Commands" page the
  // mission load opens: its Quit line runs the game's quit key and the page stays.
  CommandMenuBuildCommands();
  EXPECT_EQ(CommandMenuHandleKey('Q' | 0x10000), 1);
  const int pressed = GameClock;
  EXPECT_EQ(GameOverTime, pressed + 120);
  EXPECT_STREQ(LastDisplayedMessage(), "Quitting game.");

  std::FILE* file = std::fopen("GamesOut.cfg", "rb");
  ASSERT_NE(file, nullptr) << "no result file written";
  char text[4096] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  EXPECT_NE(std::string(text, n).find("END_GAMESOUT.CFG\r\n"), std::string::npos);

  int frames = 0;
  while (RunFrame() == 0 && frames < 100) ++frames;
  EXPECT_EQ(QuitFlag, 1);
  // 8 ticks a frame: the frame whose clock passes pressed + 120 is the last.
  EXPECT_GT(GameClock, pressed + 120);
  EXPECT_LE(GameClock, pressed + 128);
  FreeInventory();
  std::remove("GamesOut.cfg");
}

// The rain test counts the drops of a world no mission was loaded into before (after a load,
// some die at once): a suite of its own, which runs in a process of its own.
class RainFrameTest : public FrameLoopTest {};

// While it rains, each world step drops twenty new drops ahead of the camera.
TEST_F(RainFrameTest, RainFallsAheadOfTheCameraWhileItIsOn) {
  InitSinCosTables();
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
  CreateEntityPools();
  ASSERT_TRUE(ReadTestCamera("1000,-2000,3000,0,0"));
  const int savedRain = RainOn;
  auto step = [] {
    RawTickCounter.fetch_add(4, std::memory_order_relaxed);
    RunTicks();
  };
  RainOn = 0;
  step();
  EXPECT_EQ(Entities()->rain.count, 0);
  RainOn = 1;
  step();
  ASSERT_EQ(Entities()->rain.count, 20);
  // The drops fall around a point 5000 ahead (heading 0: +z), 10000 above the camera, less
  // the one step they have fallen.
  for (const RainDrop* d = Entities()->rain.head; d; d = d->poolNext) {
    EXPECT_LE(std::abs(d->position.x - 1000), 10000);
    EXPECT_LE(std::abs(d->position.z - 8000), 10000);
    EXPECT_EQ(d->position.y, -12000 + 1000);
  }
  step();
  EXPECT_EQ(Entities()->rain.count, 40);
  RainOn = 0;
  step();
  EXPECT_EQ(Entities()->rain.count, 40) << "no new drops once it stopped";
  RainOn = savedRain;
  ReadTestCamera(nullptr);
  FreeEntityPools();
  QPKAPI::UnlogAllLibs();
  FreeSinCosTables();
}

// The statistics' first line: the frame rate, the camera's visibility choice (its result code)
// and how many world polygons the frame drew, once 120 ticks have passed since the last lines.
TEST_F(FrameLoopTest, StatisticsShowTheVisibilityChoiceAndTheVisibleCount) {
  MissionLoaded = 0;
  TimerEnabled = 0;
  ASSERT_TRUE(testsupport::LogDemoModelArchives()) << "the demo models are not built";
  Appstart("city7");
  ASSERT_EQ(RunFrame(), 0);  // the logo
  ASSERT_EQ(RunFrame(), 0);  // the load
  // The angle tables, the render lists and the screen, as the program's start-up and window
  // path make them.
  InitSinCosTables();
  InitRenderLists();
  SetRenderClipRect(0, 0, 639, 479);
  StatisticsShown = 1;
  // The view comes from the test camera; the visibility choice from the game's camera.
  struct Case {
    const char* name;
    const char* camera;
    bool worldInView;
  } cases[] = {
      {"over a corner of the city, looking across it", "-75000,-50000,-75000,512,-200", true},
      {"far outside the map, looking away", "900000,-2000,900000,512,0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ReadTestCamera(c.camera));
    for (int frame = 0; frame < 16; ++frame) ASSERT_EQ(RunFrame(), 0);  // 128 ticks
    const Transform& camera = CameraTransform();
    int expected = 99;
    PvsAssignVisibility(camera.lastPosition[0], camera.lastPosition[1], camera.lastPosition[2], &expected);
    int rate = 0, result = 0, visible = -1;
    ASSERT_EQ(std::sscanf(TheMessageHud().pageLines[0], "FR:%d VASSIGN:%d YCOUNT: %d", &rate, &result, &visible), 3)
        << TheMessageHud().pageLines[0];
    EXPECT_EQ(result, expected);
    if (c.worldInView)
      EXPECT_GT(visible, 100) << "the city's polygons in view";
    else
      EXPECT_EQ(visible, 0);
  }
  ReadTestCamera(nullptr);
  FreeRenderLists();
  FreeSinCosTables();
  StatisticsShown = 0;
  QPKAPI::UnlogAllLibs();
}
