/*
 * Drives the game's messages, keys, mouse input and HUD set-up through free functions, and
 * compares the calls that reach a recording HUD, kept as lines of text, with the expected ones.
 * Time is the global GameClock, moved by hand, so deadlines and key repeats come out the same on
 * each run. Because the state is global, the fixture resets it around its tests, and tables of
 * cases clear the recorder or the state again between rows. Texture mode, fog and rain are saved
 * and put back by the tests that change them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/config/game_values.h"
#include "game/hud/command_menu.h"
#include "game/messages/camera_step.h"
#include "game/messages/follow_camera.h"
#include "game/messages/game_messages.h"
#include "game/messages/highlight_list.h"
#include "game/messages/hud_layout.h"
#include "game/messages/key_commands.h"
#include "game/messages/map_extras.h"
#include "game/messages/player_target.h"
#include "game/messages/screen_burst.h"
#include "game/pods/pod_manager.h"
#include "inc/config/preferences.h"
#include "inc/math/angles.h"
#include "inc/render_globals.h"
#include "inc/startup/game_clock.h"
#include "inc/startup/mission_state.h"
#include "obj3d/d3d_backend.h"
#include "obj3d/render_settings.h"
#include "tests/game/recording_hud.h"

namespace {

// The globals the messages and keys change, restored after each test.
class MessagesTest : public ::testing::Test {
 protected:
  // Preferences and values are saved whole because tests overwrite single fields. The other
  // globals get fixed starting values, so a test may count on clock 1000, 4 ticks a step and team
  // 1.
  void SetUp() override {
    savedPrefs_ = Prefs;
    savedValues_ = Values;
    GameClock = 1000;
    GameOverTime = QuitFlag = 0;
    TicksPerStep = 4;
    StatisticsShown = 0;
    WorldStepPaused = WorldStepResume = DebugCounter = 0;
    FollowCameraOn = 0;
    Multiplayer = 0;
    LocalTeamIndex = 1;
    PlayerTargetId = -1;
    TheFollowCamera = FollowCamera();
    TheScreenBurst = ScreenBurst();
    ClearHighlightLists();
  }
  void TearDown() override {
    Prefs = savedPrefs_;
    Values = savedValues_;
    GameClock = GameOverTime = QuitFlag = 0;
    TicksPerStep = 4;
    StatisticsShown = 0;
    WorldStepPaused = WorldStepResume = DebugCounter = 0;
    FollowCameraOn = 0;
    LocalTeamIndex = 0;
  }
  RecordingHud hud;
  Preferences savedPrefs_;
  GameValues savedValues_;
};

}  // namespace

// The six characters are "/pwd " and the first letter of the password; each further letter becomes
// one star. So "secret" shows as s and five stars, and a password of one letter stays as typed.
TEST_F(MessagesTest, TypedPasswordShowsSixCharactersThenStars) {
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {
      {"/pwd secret", "/pwd s*****"},
      {"/pwd ab", "/pwd a*"},
      {"/pwd a", "/pwd a"},
      {"/pwd ", "/pwd "},
      {"/pwdsecret", "/pwdsecret"},  // no blank: not the password command
      {"/pw", "/pw"},
      {"hello there", "hello there"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    hud.calls.clear();
    DisplayTypedLine(c.typed);
    ASSERT_EQ(hud.calls.size(), 1u);
    EXPECT_EQ(hud.calls[0], std::string("typed ") + c.shown);
  }
  hud.calls.clear();
  DisplayTypedLine(nullptr);
  EXPECT_EQ(hud.calls, std::vector<std::string>{"typed (none)"});
  // A line longer than the shown buffer is cut, not overrun.
  const std::string longLine = "/pwd " + std::string(400, 'x');
  // Room for 31 characters and the closing zero: the 6 shown ones and 25 stars.
  char out[32];
  MaskTypedLine(longLine.c_str(), out, sizeof out);
  EXPECT_EQ(std::string(out), "/pwd x" + std::string(25, '*'));
}

TEST_F(MessagesTest, MessagesAreCutAtControlCharacters) {
  // A run of control characters counts as one cut and makes no empty line, neither at the start
  // nor at the end. The literal in the fourth row is in two pieces because \x02b would be read as
  // one escape.
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one line", {"line one line"}},
      {"first\nsecond", {"line first", "line second"}},
      {"ends\r\n", {"line ends"}},
      {"\ta\x01\x02" "b", {"line a", "line b"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    hud.calls.clear();
    DisplayMessage(c.text);
    EXPECT_EQ(hud.calls, c.lines);
  }
  hud.calls.clear();
  StatisticsShown = 1;
  SetPanelDebugLine("dbg", 2);
  StatisticsShown = 0;
  SetPanelDebugLine("dbg", 2);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"set 6 dbg", "set 2 dbg"}));
}

TEST_F(MessagesTest, GameOverNoticesKeepTheFirstDeadline) {
  Multiplayer = 1;  // no result file here: the report is single-player only
  struct Notice {
    int clock, code;
    const char* text;
    int deadline, quit;
    std::vector<std::string> hud;
  };
  // Code 7 sets the deadline 960 ticks ahead (100 to 1060) and code 9 only 120 (300 to 420). A
  // deadline already set stays: the second code 7, at 500, would otherwise give 1460. Code 9
  // raises QuitFlag even then, and a null text gives the default line.
  struct Case {
    const char* name;
    std::vector<Notice> notices;
  } cases[] = {
      {"two game-over notices",
       {{100, 7, "You lose.", 1060, 0, {"line You lose."}}, {500, 7, nullptr, 1060, 0, {"line Game over."}}}},
      {"quit after game over keeps the game-over deadline",
       {{100, 7, nullptr, 1060, 0, {"line Game over."}}, {200, 9, nullptr, 1060, 1, {"line Quitting game."}}}},
      {"quit first", {{300, 9, nullptr, 420, 1, {"line Quitting game."}}, {310, 7, nullptr, 420, 1, {"line Game over."}}}},
      {"maps and notice set no deadline",
       {{100, 0, nullptr, 0, 0, {"redraw maps"}}, {100, 3, "Bay full", 0, 0, {"notice none"}},
        {100, 5, "x", 0, 0, {}}, {100, -1, "x", 0, 0, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero means no deadline yet. Without clearing it, the first notice of the next case could not
    // set its own.
    GameOverTime = QuitFlag = 0;
    for (const Notice& n : c.notices) {
      hud.calls.clear();
      GameClock = n.clock;
      EXPECT_EQ(GameOverMessage(n.code, -1, n.text), 1);
      EXPECT_EQ(GameOverTime, n.deadline);
      EXPECT_EQ(QuitFlag, n.quit);
      EXPECT_EQ(hud.calls, n.hud);
    }
  }
}

TEST_F(MessagesTest, BurstCellsBySize) {
  struct Case {
    int style, size;
    std::vector<int> kinds;
  } cases[] = {{1, 213, {148, 143, 141}}, {0, 426, {141, 142, 144, 145}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    ScreenBurst burst;
    // The delay of 2 counts within the 10 steps: two steps show no cell, the third fills them, six
    // more run, and the tenth returns false.
    ASSERT_TRUE(burst.Start(2, 10, c.style));
    // The refused start names the other style, so the size and kind checks below also show that it
    // left the running burst alone.
    EXPECT_FALSE(burst.Start(0, 5, 1 - c.style));  // one runs already
    EXPECT_TRUE(burst.Step());
    EXPECT_TRUE(burst.Step());  // two steps of delay: no cell yet
    for (const BurstCell& cell : burst.cells) EXPECT_EQ(cell.effectKind, 0);
    EXPECT_TRUE(burst.Step());
    for (int i = 0; i < ScreenBurst::kCells; ++i) {
      const BurstCell& cell = burst.cells[i];
      EXPECT_EQ(cell.size, c.size);
      // The cells go three to a row over a 640 by 480 screen, each placed at its middle: cell 4
      // sits at 319, 240.
      EXPECT_EQ(cell.x, 213 * (i % 3) + 106);
      EXPECT_EQ(cell.y, 160 * (i / 3) + 80);
      EXPECT_NE(std::find(c.kinds.begin(), c.kinds.end(), cell.effectKind), c.kinds.end()) << cell.effectKind;
    }
    EXPECT_TRUE(burst.Step());
    EXPECT_EQ(burst.cells[4].step, 1);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(burst.Step());
    EXPECT_FALSE(burst.Step());  // the tenth step ends it
    EXPECT_FALSE(burst.running);
    EXPECT_FALSE(burst.Step());
    EXPECT_TRUE(burst.Start(0, 1, c.style));  // a new one may start
  }
}

// Polygons are gathered in one list while the other is drawn, and the swap changes the two over.
// The limit of 100 holds for the list being gathered, so it starts afresh after each swap.
TEST_F(MessagesTest, AHundredHighlightedPolygonsAStep) {
  for (uint32_t p = 0; p < 100; ++p) EXPECT_TRUE(HighlightGroundPolygon(1000 + p));
  EXPECT_FALSE(HighlightGroundPolygon(5000));  // the 101st is ignored
  EXPECT_FALSE(HighlightGroundPolygon(1000));  // and so is one already in
  EXPECT_EQ(HighlightedCount(), 0);            // drawn only after the step ends
  SwapHighlightLists();
  EXPECT_EQ(HighlightedCount(), 100);
  EXPECT_EQ(HighlightedPolygon(0), 1000u);
  EXPECT_EQ(HighlightedPolygon(99), 1099u);
  EXPECT_EQ(HighlightedPolygon(100), 0u);
  EXPECT_TRUE(HighlightGroundPolygon(5000));  // a fresh step gathers again
  SwapHighlightLists();
  EXPECT_EQ(HighlightedCount(), 1);
  // The previous swap must also have emptied the list it handed over for gathering, or the first
  // hundred polygons would be back here.
  SwapHighlightLists();
  EXPECT_EQ(HighlightedCount(), 0);
}

TEST_F(MessagesTest, CommandKeysOverARecordingHud) {
  // A taken key returns 0, while one that is no command comes back unchanged. Team 4 is the
  // observer, for whom Return and p give only a refusal.
  struct Case {
    int key;
    int team;
    int returned;  // 0 when the key was taken
    std::vector<std::string> hud;
  } cases[] = {
      {'r', 1, 0, {"radar 1"}},
      {'R', 1, 0, {"radar -1"}},
      {'h', 1, 0, {"icons 1 120"}},
      {'H', 1, 0, {"icons 1 120"}},
      {'q', 1, 0, {"line Press Shift-Q to quit game."}},
      {'Q', 1, 0, {"line Press Shift-Q to quit game."}},  // Caps Lock without Shift
      {'T', 1, 0, {"redraw maps", "line No Target", "marker -1"}},
      {'t', 1, 0, {"redraw maps", "line No Target", "marker -1"}},  // nothing to choose
      {'\r', 4, 0, {"line You are only an observer."}},
      {'p', 4, 0, {"line You can only observe."}},
      {'P', 4, 0, {"line You can only observe."}},
      {'w', 1, 0, {}},
      {'z', 1, 'z', {}},
      {'5' << 8, 1, '5' << 8, {}},  // a key-down code is no command
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    hud.calls.clear();
    LocalTeamIndex = c.team;
    EXPECT_EQ(GameKeyCommand(c.key), c.returned);
    EXPECT_EQ(hud.calls, c.hud);
    EXPECT_EQ(GameOverTime, 0);
  }
}

TEST_F(MessagesTest, ShiftQQuitsIn120TicksOrLogsOutOfANetworkGame) {
  GameClock = 5000;
  // Quitting needs kKeyShiftBit besides the letter, since Caps Lock alone also gives a capital Q.
  EXPECT_EQ(GameKeyCommand('Q' | kKeyShiftBit), 0);
  EXPECT_EQ(GameOverTime, 5120);
  EXPECT_EQ(hud.calls, std::vector<std::string>{"line Quitting game."});
  EXPECT_EQ(QuitFlag, 0);  // the deadline ends the frames

  hud.calls.clear();
  GameOverTime = 0;
  Multiplayer = 1;
  Values.logout_time = 10;
  EXPECT_EQ(GameKeyCommand('Q' | kKeyShiftBit), 0);
  // logout_time counts in units of 120 ticks: 5000 + 1200 + 600 = 6800. Asking again at 6000 would
  // give 7800, but the first deadline holds.
  EXPECT_EQ(GameOverTime, 5000 + 10 * 120 + 600);
  EXPECT_EQ(hud.calls, (std::vector<std::string>{"line Awaiting confirmation.", "line Sent logout request to server."}));
  GameClock = 6000;
  GameKeyCommand('Q' | kKeyShiftBit);
  EXPECT_EQ(GameOverTime, 5000 + 10 * 120 + 600);  // a set deadline stays
}

TEST_F(MessagesTest, DebugKeysOverARecordingHud) {
  // Escape closes the open page, except on the main page, where it only shows the quit hint. The
  // map display key needs god set; the planner keys work without it.
  struct Case {
    const char* name;
    int key;
    int god;
    int page;
    std::vector<std::string> hud;
  } cases[] = {
      {"escape on the main page", 27, 0, kMainCommandPage, {"line Press Shift-Q to quit game."}},
      {"escape elsewhere", 27, 0, 1003, {"close page"}},
      {"map display without god", ',', 0, 0, {}},
      {"map display with god", ',', 1, 0, {"redraw maps"}},
      {"planner out", '[', 0, 0, {"planner -1"}},
      {"planner in", ']', 0, 0, {"planner 1"}},
      {"tab without targets", '\t', 0, 0, {"redraw maps", "line No Target", "marker -1"}},
      {"test marker without a walker", 'g', 0, 0, {}},
      {"no debug key", 'k', 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hud.calls.clear();
    hud.page = c.page;
    Values.god = c.god;
    DebugKeyCommand(c.key);
    EXPECT_EQ(hud.calls, c.hud);
  }
}

TEST_F(MessagesTest, DebugKeysToggleTheirSwitches) {
  // The presses build on each other. The H row starts from the preference as loaded, not from a
  // value the fixture sets, and expects it to be nonzero.
  struct Case {
    int key;
    int* value;
    std::vector<int> after;  // the value after each of three presses
  } cases[] = {
      {'_', &TicksPerStep, {2, 16, 4}},
      {'x', &FollowCameraOn, {1, 0, 1}},
      {'|', &WorldStepPaused, {1, 0, 1}},
      {'H', &Prefs.huddisplay, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (int expected : c.after) {
      DebugKeyCommand(c.key);
      EXPECT_EQ(*c.value, expected);
    }
  }
  DebugKeyCommand('~');
  EXPECT_EQ(StatisticsShown, 1);
  // Three presses of | above left the world step paused, so the 0 here shows that b lifts the
  // pause as it asks for a resume.
  DebugKeyCommand('b');
  EXPECT_EQ(WorldStepPaused, 0);
  EXPECT_EQ(WorldStepResume, 1);

  // The step-size cycle from any value.
  EXPECT_EQ(NextTicksPerStep(4), 2);
  EXPECT_EQ(NextTicksPerStep(2), 16);
  EXPECT_EQ(NextTicksPerStep(16), 4);
  EXPECT_EQ(NextTicksPerStep(3), 4);
  EXPECT_EQ(NextTicksPerStep(0), 4);
}

TEST_F(MessagesTest, GodKeysStepMapDisplayAndCounterWithinLimits) {
  Values.god = 1;
  Prefs.map_display = 1;
  DebugKeyCommand('<');
  EXPECT_EQ(Prefs.map_display, 3);  // wraps below 1
  DebugKeyCommand('.');
  EXPECT_EQ(Prefs.map_display, 1);  // wraps above 3
  DebugKeyCommand('>');
  EXPECT_EQ(Prefs.map_display, 2);
  DebugKeyCommand('{');
  EXPECT_EQ(DebugCounter, 0);  // not below 0
  DebugKeyCommand('}');
  DebugKeyCommand('}');
  DebugKeyCommand('{');
  EXPECT_EQ(DebugCounter, 1);
}

TEST_F(MessagesTest, FollowCameraDistanceStaysWithin600And6000) {
  // Each row starts from distance 2000, heading 2048 and height -600. Turning left takes 90 a
  // press, so three give 1778; the mouse orbit adds 10 a pass, 300 in thirty. The mouse rows work
  // with the camera switched off, where the keys do nothing.
  struct Case {
    const char* name;
    PlayerInput input;
    int presses;
    int distance, heading, height, on;
  } cases[] = {
      // Shift with keypad 7 switches the camera on, then each flag moves the orbit.
      {"page up to the near limit", {.cameraFlags = 0x80 | 0x100}, 20, 600, 2048, -600, 1},
      {"page down to the far limit", {.cameraFlags = 0x80 | 0x10000}, 40, 6000, 2048, -600, 1},
      {"turn left", {.cameraFlags = 0x80 | 0x1}, 3, 2000, 2048 - 270, -600, 1},
      {"height keys", {.cameraFlags = 0x80 | 0x4 | 0x40}, 2, 2000, 2048, -600 - 2 * 256, 1},
      {"switched off: keys do nothing", {.cameraFlags = 0x8000 | 0x100}, 5, 2000, 2048, -600, 0},
      {"mouse zoom in", {.mouseY = -400, .shift = true}, 20, 600, 2048, -600, 0},
      {"mouse zoom out and orbit", {.mouseX = 160, .mouseY = 800, .shift = true}, 30, 6000, 2048 + 300, -600, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheFollowCamera = FollowCamera();
    FollowCameraOn = 0;
    // Held keys are remembered between calls. Without this empty input, a row's first press could
    // count as a repeat of the last row's key.
    ApplyPlayerInput(PlayerInput{});  // the keys let go between the cases
    for (int i = 0; i < c.presses; ++i) {
      // A held key repeats once in 4 ticks; with the clock standing still only the first pass
      // would move the camera.
      GameClock += 4;  // a world step a press
      ApplyPlayerInput(c.input);
    }
    EXPECT_EQ(TheFollowCamera.distance, c.distance);
    EXPECT_EQ(TheFollowCamera.heading, c.heading);
    EXPECT_EQ(TheFollowCamera.heightOffset, c.height);
    EXPECT_EQ(FollowCameraOn, c.on);
  }
}

// Held, the camera keys move the orbit at once and then once a world step (4 ticks), however
// many frames (input passes) the steps take.
TEST_F(MessagesTest, HeldCameraKeysMoveTheOrbitOnceAWorldStep) {
  FollowCameraOn = 1;
  const PlayerInput left{.cameraFlags = 0x1};
  GameClock = 1000;
  for (int pass = 0; pass < 100; ++pass) {
    if (pass % 10 == 9) ++GameClock;  // ten frames a tick
    ApplyPlayerInput(left);
  }
  EXPECT_EQ(GameClock, 1010);
  EXPECT_EQ(TheFollowCamera.heading, 2048 - 3 * 90) << "at once, then at ticks 1004 and 1008";
  // The next repeat is due at 1012 and the clock stands at 1010, so only letting go explains the
  // move that follows.
  ApplyPlayerInput(PlayerInput{});  // let go
  ApplyPlayerInput(left);           // pressed again: at once
  EXPECT_EQ(TheFollowCamera.heading, 2048 - 4 * 90);
}

TEST_F(MessagesTest, MiddleClickTogglesTheFollowCameraOnceIn30Ticks) {
  const PlayerInput middle{.mouseButtons = 2, .shift = true};
  GameClock = 10000;
  ApplyPlayerInput(middle);
  EXPECT_EQ(FollowCameraOn, 1);
  GameClock += 30;
  ApplyPlayerInput(middle);
  EXPECT_EQ(FollowCameraOn, 1);  // too soon
  // The refused click at 10030 does not restart the wait: 31 ticks have now passed since the
  // toggle at 10000, and more than 30 are needed.
  GameClock += 1;
  ApplyPlayerInput(middle);
  EXPECT_EQ(FollowCameraOn, 0);
  const PlayerInput first{.mouseButtons = 1, .shift = true};
  // 100 ticks are well past the wait, so only the choice of button keeps the switch unchanged.
  GameClock += 100;
  ApplyPlayerInput(first);
  EXPECT_EQ(FollowCameraOn, 0);  // only the middle click toggles
}

TEST_F(MessagesTest, UnboundFollowCameraDoesNotPlace) {
  FollowCamera camera;
  EXPECT_FALSE(camera.Update(true));
  camera.SetTarget(true, 12345, Vec3i{});  // no such object
  EXPECT_FALSE(camera.Update(true));
  EXPECT_FALSE(camera.Update(false));
}

TEST_F(MessagesTest, HudIsRecreatedWithItsRefreshPeriodsAfterTheFirstCall) {
  ResetHudForScreen(640, 480);  // the call right after start may or may not be the first here
  hud.calls.clear();
  ResetHudForScreen(800, 600);
  // Order matters here. Each panel comes with its refresh period and an index, which is above 0
  // only for the power panels, and the layout follows once all are made.
  const std::vector<std::string> want = {
      "init radar 8 0",   "init status 30 0",  "init modules 0 0", "init reticule 0 0",
      "init planner 0 0", "init message 0 0",  "init target 30 0", "init debug 1 0",
      "init power 60 0",  "init power 60 1",   "init power 60 2",  "init power 60 3",
      "init power 60 4",  "layout 800x600"};
  // More calls may follow the layout, such as the open menu page, so only the first 14 are
  // compared. This check must stop the test on a shorter list, or the copy below would run past
  // its end.
  ASSERT_GE(hud.calls.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(hud.calls.begin(), hud.calls.begin() + long(want.size())), want);
}

// The message panel is made anew with the HUD (after a display-mode switch): the command menu's
// open page is shown on it again, title first, then every line.
TEST_F(MessagesTest, ARecreatedHudShowsTheOpenMenuPageAgain) {
  ResetHudForScreen(640, 480);  // past the call right after start
  TheCommandMenu().BuildCommands();
  hud.calls.clear();
  ResetHudForScreen(1024, 768);
  const auto layout = std::find(hud.calls.begin(), hud.calls.end(), "layout 1024x768");
  ASSERT_NE(layout, hud.calls.end());
  const std::vector<std::string> after(layout + 1, hud.calls.end());
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after.front(), "page Commands");
  const auto lines = std::count_if(after.begin(), after.end(), [](const std::string& c) { return c.rfind("menu ", 0) == 0; });
  EXPECT_EQ(lines, TheCommandMenu().count);
  // Guards against an empty page, for which the equal counts above would prove nothing.
  EXPECT_GT(lines, 5);
}

TEST(PolarOffset, FollowsTheAngleTables) {
  // The tables must be filled before PolarOffset reads them. A full turn is 4096 and angle 0
  // points along z: 300 + 1000 = 1300. A quarter turn, 1024, moves the offset to x, and 5120 wraps
  // to the same place.
  InitSinCosTables();
  struct Case {
    int32_t angle;
    Vec3i want;
  } cases[] = {
      {0, {100, 7, 1300}}, {1024, {1100, 7, 300}}, {2048, {100, 7, -700}}, {3072, {-900, 7, 300}},
      {4096 + 1024, {1100, 7, 300}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    const Vec3i got = PolarOffset(Vec3i{100, 7, 300}, 1000, c.angle);
    EXPECT_EQ(got.x, c.want.x);
    EXPECT_EQ(got.y, c.want.y);
    EXPECT_EQ(got.z, c.want.z);
  }
}

// The environment's fog reaches the Rerado3D back end only in the texture modes with a fog
// table: the alpha modes' fog would take every surface to an unset (black) fog colour.
TEST_F(MessagesTest, EnvironmentFogFollowsTheTextureMode) {
  struct Case {
    int textureMode;
    int fogFlag;
  } cases[] = {{0, 1}, {2, 1}, {3, 0}, {8, 0}, {12, 0}};
  const int savedMode = D3DGetTextureMode(), savedFlag = D3DFogFlag(), savedFog = FogOn;
  const int savedGlide = UseGlide;
  UseGlide = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textureMode);
    D3DSetTextureMode(c.textureMode);
    // Starting from a cleared flag, a 1 afterwards can only come from the calls below.
    D3DEnableFog(0);
    ResetMapExtras();
    SetSkyDrawMode(1);  // fog on
    SetUpEnvironment();
    // The game's own fog switch is on in each of these modes; only the back end's flag depends on
    // the mode.
    EXPECT_EQ(FogOn, 1);
    EXPECT_EQ(D3DFogFlag(), c.fogFlag);
  }
  ResetMapExtras();
  D3DSetTextureMode(savedMode);
  D3DEnableFog(savedFlag);
  FogOn = savedFog;
  UseGlide = savedGlide;
}

TEST_F(MessagesTest, EnvironmentBySkyDrawMode) {
  struct Case {
    int mode;
    int skydomePref, fogPref;
    int skyDome, fog, rain;
  } cases[] = {
      {0, 0, 1, 0, 0, 0},  // the dome by the preference, no fog
      {0, 1, 0, 1, 0, 0},
      {1, 0, 0, 1, 1, 0},  // fog; the dome as it was
      {2, 1, 0, 1, 1, 1},  // fog and rain
      {3, 1, 0, 1, 1, 1},
      {4, 1, 0, 0, 0, 0},  // no dome, fog by the preference
      {4, 1, 1, 0, 1, 0},
  };
  const int savedFog = FogOn, savedRain = RainOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The reset leaves the dome on, which the mode 1 row relies on: its dome stays on though the
    // preference is 0.
    ResetMapExtras();
    // Cleared so that a 1 below comes from this row and not from the one before.
    FogOn = RainOn = 0;
    Prefs.skydome = c.skydomePref;
    Prefs.Fog = c.fogPref;
    SetSkyDrawMode(c.mode);
    SetUpEnvironment();
    EXPECT_EQ(SkyDomeOn(), c.skyDome != 0);
    EXPECT_EQ(FogOn, c.fog);
    EXPECT_EQ(RainOn, c.rain);
  }
  ResetMapExtras();
  FogOn = savedFog;
  RainOn = savedRain;
  // The last row set mode 4, so the 3 shows that the reset puts the default mode back.
  EXPECT_EQ(SkyDrawMode(), 3);
}
