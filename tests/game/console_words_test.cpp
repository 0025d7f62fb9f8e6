/*
 * Feeds typed lines to the console and checks three things: whether the line was taken, what the
 * host was asked to do and which globals changed. A line is offered to the game values and
 * preferences even with the gate closed; with the gate open and a host set, the path editor comes
 * next and the console words last. Most tests use the recording host, while the last one runs the
 * game's own host against the real switches. Host, gate, Prefs and Values are shared by the
 * process, so each test has to put back what it changes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "console_test_host.h"
#include "game/config/game_values.h"
#include "game/console/console.h"
#include "game/console/game_console_host.h"
#include "game/console/module_packages.h"
#include "game/messages/camera_step.h"
#include "game/object/handle_table.h"
#include "game/object/message_dispatch.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "inc/render_globals.h"
#include "inc/startup/game_clock.h"
#include "obj3d/render_settings.h"
#include "test_support.h"

namespace {

using Calls = std::vector<std::string>;

// Gives each test an open gate, loaded preferences and values, and a fresh recording host.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadPreferences(true);
    LoadGameValues(true);
    // Taken after the loading, so TearDown returns to the loaded state and not to what was there
    // before SetUp.
    savedPrefs_ = Prefs;
    savedValues_ = Values;
    SetModuleAvailability(0);
    // The former host is returned and kept for TearDown.
    old_ = SetConsoleHost(&host_);
    ConsoleGateOpen = 1;
    CanopySwitch = TranslucentSwitch = 0;
  }
  void TearDown() override {
    // host_ dies with the fixture, so the console must let go of its address first.
    SetConsoleHost(old_);
    ConsoleGateOpen = 0;
    Prefs = savedPrefs_;
    Values = savedValues_;
    HudBlitMode = 0;
  }

  // Built before SetUp runs, so the configuration file saved by a test lands in this directory.
  testsupport::TempDir dir_{true};
  RecordingConsoleHost host_;
  ConsoleHost* old_ = nullptr;
  Preferences savedPrefs_;
  GameValues savedValues_;
};

TEST_F(ConsoleTest, WordTable) {
  // Taken and calls are checked apart, because neither follows from the other: "rays" acts but is
  // not taken, and "world" in multiplayer is taken but does nothing.
  struct Case {
    const char* line;
    bool multiplayer;
    bool taken;
    Calls calls;
  };
  // The time word turns hours into seconds: 12 * 3600 = 43200. A longer number is held at 596523
  // hours, which gives 2147482800, the largest multiple of 3600 that fits in 32 signed bits.
  const Case cases[] = {
      {"airdrop", false, true, {"airdrop", "show Airdrop performed."}},
      {"AIRDROP", false, true, {"airdrop", "show Airdrop performed."}},  // letter case ignored
      {"a", true, true, {}},  // multiplayer: taken, nothing done
      {"time", false, false, {}},
      {"time 12", false, true, {"time 43200", "show Time of day set."}},
      {"time 12", true, false, {}},  // single-player only: otherwise not taken
      {"time -5", false, true, {"time 0", "show Time of day set."}},  // digits only, else 0
      // Hours past what a day's seconds can hold in 32 bits are held there (they overflowed).
      {"time 99999999999999999999", false, true, {"time 2147482800", "show Time of day set."}},
      {"time 1 2", false, false, {}},
      {"modmenu", false, false, {}},
      {"world", false, true, {"toggle world 0"}},  // drawn at start (set below): now off
      {"world", true, true, {}},
      {"texture", false, true, {"toggle texturing 1"}},
      {"thing", false, true, {"toggle objects 1"}},
      {"wire", false, true, {"toggle wire 1"}},
      {"profile", false, true, {"profile profile.lst", "show Profile report generated."}},
      {"raytrace", false, true, {"toggle raytrace 1"}},
      {"pvs", false, true, {"pvs build"}},
      {"pvs", true, true, {}},
      {"report", false, true, {"show 17 PVS entries complete of 1024."}},
      {"mem", false, true, {}},
      {"aware", false, false, {}},
      {"fcontrol", false, true, {"fire control"}},
      {"mkpath", false, true, {"build ai points"}},
      {"aipoint", false, true, {"load ai points"}},
      {"aipoint", true, true, {}},
      {"connect", false, true, {"make paths"}},
      {"circles", false, true, {"toggle aipoints 1"}},
      {"pfollow", false, false, {}},
      {"rays", false, false, {"toggle pathfollow 1"}},
      {"imotion", false, false, {}},
      {"vworld", false, true, {}},
      {"fog", false, true, {"toggle fog 1"}},
      {"packet", false, true, {"toggle packet 1"}},
      {"inv", false, true, {"write inv"}},
      {"inv", true, true, {}},
      {"bind", false, true, {"toggle grid 1"}},
      {"outpost", false, true, {"create 14 100,-200,300 team 2"}},
      {"freebies", false, true, {"loadouts"}},
      {"testmission", false, false, {}},
      {"reset", false, true, {}},
      {"marker", false, true, {"create 15 100,-200,300 team 2"}},
      {"o", false, false, {"toggle threat 1"}},
      {"destroy", false, true, {"destroy target"}},
      {"jammer", false, true, {"create 197 100,-200,300 team 2"}},
      {"texres", false, true, {"reload textures", "recreate hud"}},
      {"vsync", false, false, {"toggle swap 1"}},
      {"nuke", false, true, {"death sequence"}},
      {"mk1", false, false, {"model 192"}},
      {"mk4", false, false, {"model 195"}},
      {"eject", false, false, {"eject 100,-400,300"}},  // 200 above: y grows downward
      {"dbghud", false, true, {"toggle debugpanel 1"}},
      {"texdump", false, false, {"texture report"}},
      {"pos", false, false, {"show Pos: 100,-200,300\n"}},
      {"slew", false, true, {"toggle slew 1"}},
      {"sound", false, true, {}},
      {"smoke", false, true, {"toggle smoke 1"}},
      {"glowedit", false, false, {"toggle glowedit 1", "show GLOW EDIT MODE: ON", "set slew 1"}},
      {"rain", false, false, {"toggle rain 1"}},
      {"joy_pitchrev", false, false, {}},
      {"notaword", false, false, {}},
      {"12", false, false, {}},
      {"", false, false, {}},
      {"   ", false, false, {}},
      {"# just a comment", false, false, {}},
  };
  for (const Case& c : cases) {
    // A new host for every case, so each switch starts at 0 and no call is left over from the case
    // before.
    RecordingConsoleHost host;
    host.multiplayer = c.multiplayer;
    if (std::strcmp(c.line, "world") == 0) host.switches[ConsoleSwitch::WorldDraw] = 1;  // starts on
    SetConsoleHost(&host);
    EXPECT_EQ(ConsoleCommand(c.line), c.taken) << c.line;
    EXPECT_EQ(host.calls, c.calls) << c.line << (c.multiplayer ? " (multiplayer)" : "");
  }
  // The last host of the loop is gone by now, so its address must not stay set.
  SetConsoleHost(&host_);
}

TEST_F(ConsoleTest, WordsThatNeedTheLocalWalker) {
  host_.hasWalker = false;
  for (const char* line : {"outpost", "marker", "jammer", "inventory"}) {
    EXPECT_FALSE(ConsoleCommand(line)) << line;
  }
  // These two are not taken even with a walker, so for them the empty call list below is the real
  // check.
  EXPECT_FALSE(ConsoleCommand("pos"));
  EXPECT_FALSE(ConsoleCommand("eject"));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ConsoleTest, InventoryAddsFiveOfEachKind) {
  // The short form of "inventory", used again in full below.
  ASSERT_TRUE(ConsoleCommand("i"));
  std::vector<std::string> expected;
  // The order counts, since the whole lists are compared: 16 single kinds, then 37 to 103, 83
  // calls in all. In each text the 2 is the walker's team and the 5 the amount.
  for (int kind : {20, 22, 21, 23, 8, 7, 10, 9, 3, 16, 17, 11, 18, 13, 2, 197})
    expected.push_back("inventory " + std::to_string(kind) + " 2 5");
  for (int kind = 37; kind <= 103; ++kind) expected.push_back("inventory " + std::to_string(kind) + " 2 5");
  EXPECT_EQ(host_.calls, expected);
  host_.calls.clear();
  host_.multiplayer = true;
  // In multiplayer the word is taken, so it goes no further, but nothing is added.
  EXPECT_TRUE(ConsoleCommand("inventory"));
  EXPECT_TRUE(host_.calls.empty());
}

TEST_F(ConsoleTest, PreferenceAndValueWords) {
  // A pointer to member lets one loop set and read a different preference for each word.
  struct Case { const char* line; int Preferences::*field; int before; int after; bool taken; };
  const Case cases[] = {
      {"lighting", &Preferences::DynamicLighting, 1, 0, true},
      {"glow", &Preferences::glow, 0, 1, true},
      {"detailmap", &Preferences::detailmap, 1, 0, true},
      {"texres", &Preferences::HiresTextures, 0, 1, true},
  };
  for (const Case& c : cases) {
    // The start value is set explicitly, so the result does not depend on the loaded preferences.
    Prefs.*c.field = c.before;
    EXPECT_EQ(ConsoleCommand(c.line), c.taken) << c.line;
    EXPECT_EQ(Prefs.*c.field, c.after) << c.line;
  }
  // Not part of Prefs, which is why TearDown resets it separately.
  HudBlitMode = 0;
  EXPECT_TRUE(ConsoleCommand("hudblit"));
  EXPECT_EQ(HudBlitMode, 1);

  // A two-token joymode line is a preference (taken before the console words) ...
  host_.calls.clear();
  EXPECT_TRUE(ConsoleCommand("joymode 3"));
  EXPECT_EQ(Prefs.joymode, 3);
  EXPECT_TRUE(host_.calls.empty());
  // ... a one-token line shows the value and is not taken.
  EXPECT_FALSE(ConsoleCommand("joymode"));
  // Typed in capitals, yet shown under its own lower-case name.
  EXPECT_FALSE(ConsoleCommand("JOY_TURNREV"));
  EXPECT_EQ(host_.calls, (Calls{"show joymode 3", "show joy_turnrev 0"}));

  // modmenu makes every module available again.
  SetModuleAvailability(1);
  // Shows that the module really was unavailable; without this the check after modmenu would prove
  // nothing.
  EXPECT_EQ(ModuleAvailable[M_GAUSS], 0);
  // Does its work although the line is reported as not taken.
  EXPECT_FALSE(ConsoleCommand("modmenu"));
  EXPECT_EQ(ModuleAvailable[M_GAUSS], 1);
}

TEST_F(ConsoleTest, GateAndOrderOfInterpretation) {
  ConsoleGateOpen = 0;
  Values.god = 0;
  EXPECT_FALSE(ConsoleCommand("fog"));  // no command before the gate opens
  EXPECT_TRUE(ConsoleCommand("god 5"));  // a game value is applied
  EXPECT_EQ(Values.god, 5);
  EXPECT_TRUE(ConsoleCommand("Fog 0"));  // so is a preference
  EXPECT_EQ(Prefs.Fog, 0);
  // The path editor would now take any line, so the empty call list shows that a closed gate keeps
  // lines from it as well.
  host_.pathTakes = true;
  EXPECT_FALSE(ConsoleCommand("pathword"));
  EXPECT_TRUE(host_.calls.empty());

  OpenConsoleGate();
  EXPECT_EQ(ConsoleGateOpen, 1);
  EXPECT_TRUE(ConsoleCommand("pathword"));  // the path editor comes before the words
  // "fog" is a console word too, but the path editor takes it first, so no toggle is recorded.
  EXPECT_TRUE(ConsoleCommand("fog"));
  EXPECT_EQ(host_.calls, (Calls{"path pathword", "path fog"}));

  // Without a host only values and preferences are taken.
  SetConsoleHost(nullptr);
  // The gate is open here; the missing host alone keeps the word from being taken.
  EXPECT_FALSE(ConsoleCommand("fog"));
  EXPECT_TRUE(ConsoleCommand("god 1"));
  SetConsoleHost(&host_);
}

TEST_F(ConsoleTest, TypedPhrases) {
  // Shown in any letter case; the line still goes on to the preference store.
  EXPECT_FALSE(CheckTypedPhrase("PLOV"));
  EXPECT_FALSE(CheckTypedPhrase("Lanterns Of Crows"));
  EXPECT_FALSE(CheckTypedPhrase("plov 2"));  // not the whole line
  // Two messages for three lines: "plov 2" showed nothing. Fatal, because the first entry is read
  // next.
  ASSERT_EQ(host_.calls.size(), 2u);
  EXPECT_EQ(host_.calls[0], "show Plov is served.");
  // Taken by the preference store, to which the phrase check passes the line on.
  EXPECT_TRUE(CheckTypedPhrase("glow 0"));
  EXPECT_EQ(Prefs.glow, 0);
  host_.calls.clear();
  // Console lines go through the phrase check as well, and a shown phrase does not make the line
  // count as taken.
  EXPECT_FALSE(ConsoleCommand("wdcut qdwlfvhrnb"));
  EXPECT_EQ(host_.calls, (Calls{"show Nice try."}));
}

TEST_F(ConsoleTest, PasswordGoesToTheScriptAndDumpToEveryObject) {
  // The table has to exist before handles are allocated from it below.
  CreateHandleTable();
  // Static, because the handlers below capture nothing and can reach only such variables. They
  // outlive the test, so they are cleared for a repeated run.
  static std::string password;
  static int dumps = 0;
  password.clear();
  dumps = 0;
  MessageHandler oldScript = nullptr, oldEntity = nullptr;
  RegisterMessageHandler(MSG_SCRIPT, [](void*, const ObjectMessage& m) -> intptr_t {
    // The argument carries the address of the text as a number; it is copied at once, so nothing
    // here depends on the address after the handler returns.
    if (m.code == MSG_PASSWORD) password = reinterpret_cast<const char*>(m.arg(1));
    if (m.code == MSG_TAKEADUMP) ++dumps;
    return 1;
  }, &oldScript);
  RegisterMessageHandler(MSG_ENTITY, [](void*, const ObjectMessage& m) -> intptr_t {
    if (m.code == MSG_TAKEADUMP) ++dumps;
    return 1;
  }, &oldEntity);
  // Only lends its address to the handles. Three handles share it, and each still counts as an
  // object of its own.
  int object = 0;
  host_.script = AllocHandle(MSG_SCRIPT, &object);
  AllocHandle(MSG_ENTITY, &object);
  AllocHandle(MSG_ENTITY, &object);

  // Without a word after it, the password command is not taken.
  EXPECT_FALSE(ConsoleCommand("pwd"));
  EXPECT_TRUE(ConsoleCommand("pwd opensesame"));
  EXPECT_EQ(password, "opensesame");
  EXPECT_TRUE(ConsoleCommand("pdump"));
  // One script and two entities.
  EXPECT_EQ(dumps, 3);

  // The handlers write to variables of this test, so the former ones go back before other tests
  // send messages.
  RegisterMessageHandler(MSG_SCRIPT, oldScript);
  RegisterMessageHandler(MSG_ENTITY, oldEntity);
  FreeHandleTable();
}

TEST_F(ConsoleTest, CanopyAndTranslucentHidePolygonGroups) {
  // Bit 0x001 hides a polygon, 0x200 puts it in the canopy group and 0x004 in the translucent one.
  // The entry 0x010 is in neither and must never change, while 0x204 is in both.
  host_.polygons = {0x200, 0x201, 0x004, 0x005, 0x010, 0x204};
  EXPECT_TRUE(ConsoleCommand("canopy"));  // switch becomes 1: the group is shown
  EXPECT_EQ(CanopySwitch, 1);
  // Showing the group clears the lowest bit: 0x201 becomes 0x200, and 0x005 stays, as it is not
  // canopy.
  EXPECT_EQ(host_.polygons, (std::vector<uint32_t>{0x200, 0x200, 0x004, 0x005, 0x010, 0x204}));
  EXPECT_TRUE(ConsoleCommand("canopy"));  // back to 0: hidden
  EXPECT_EQ(host_.polygons, (std::vector<uint32_t>{0x201, 0x201, 0x004, 0x005, 0x010, 0x205}));
  EXPECT_TRUE(ConsoleCommand("translucent"));
  // The entry in both groups follows the last command: canopy had hidden it as 0x205, translucent
  // shows it again as 0x204.
  EXPECT_EQ(host_.polygons, (std::vector<uint32_t>{0x201, 0x201, 0x004, 0x004, 0x010, 0x204}));
}

TEST_F(ConsoleTest, FeedConfigLines) {
  Values.god = 0;
  // Set to 1 so that the "Fog 0" line makes a visible difference.
  Prefs.Fog = 1;
  // CR LF and LF lines, a blank line, a comment and a last line without a line end.
  testsupport::WriteFile("game.cfg", "god 3\r\n\r\n# fog 0\nFog 0\r\nfog\nplov");
  configtest::LogCurrentDirectory();
  // With the gate closed, values, preferences and phrases still work, but the bare "fog" line does
  // not reach the switch.
  ConsoleGateOpen = 0;
  FeedConfigLines("game.cfg");
  EXPECT_EQ(Values.god, 3);
  EXPECT_EQ(Prefs.Fog, 0);
  EXPECT_EQ(host_.calls, (Calls{"show Plov is served."}));  // the last line arrived, fog did not act
  FeedConfigLines("missing.cfg");  // nothing happens
}

TEST_F(ConsoleTest, ModulePackages) {
  // Slots 2 and 4 to 8 are empty. The artifact in slot 3 is saved like the rest but is passed over
  // when the package is requested.
  int32_t bays[10] = {M_GAUSS, M_REPAIR, 0, M_HYPERSPEED, 0, 0, 0, 0, 0, M_STEALTH};
  std::copy(std::begin(bays), std::end(bays), host_.bays);
  // Packages count from 0 in the code and from 1 in the messages, so 1 is shown as package 2.
  SaveModulePackage(1);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Prefs.bay[1][i], bays[i]);
  EXPECT_EQ(host_.calls, (Calls{"show Module package 2 saved."}));
  std::string saved = testsupport::ReadFile("VK.CFG");
  // The digit in the key is the slot plus one, with 0 for the tenth: slot 0 is written as bay1b
  // and slot 9 as bay0b. The letter b stands for package 1.
  EXPECT_NE(saved.find("bay1b 67"), std::string::npos);
  EXPECT_NE(saved.find("bay0b 41"), std::string::npos);

  // Request: skip what is fitted, artifacts and empty slots; count taken requests only.
  host_.calls.clear();
  int32_t fitted[10] = {M_REPAIR};
  std::copy(std::begin(fitted), std::end(fitted), host_.bays);
  // Stealth is still announced and asked for, but the refusal keeps it out of the total, which
  // leaves 1.
  host_.refusedDeliveries = {M_STEALTH};
  RequestModulePackage(1);
  EXPECT_EQ(host_.calls, (Calls{"show Module Gauss Cannon requested.", "deliver 67",
                                "show Module Stealth requested.", "deliver 41",
                                "show 1 modules requested from package 2."}));

  host_.calls.clear();
  // Repair is still among the fitted modules set above, so there is nothing to ask for.
  Prefs.bay[3][0] = M_REPAIR;
  RequestModulePackage(3);
  EXPECT_EQ(host_.calls, (Calls{"show No modules requested from package 4."}));
  host_.calls.clear();
  RequestModulePackage(4);  // no such package
  SaveModulePackage(-1);
  EXPECT_TRUE(host_.calls.empty());
}

TEST(ConsoleWordNamesTest, SixtySevenWordsInOrder) {
  EXPECT_STREQ(ConsoleWordName(0), "airdrop");
  EXPECT_STREQ(ConsoleWordName(16), "fcontrol");
  EXPECT_STREQ(ConsoleWordName(66), "joy_standaim");
  // Null past the last word, so a caller can walk the list without knowing its length.
  EXPECT_EQ(ConsoleWordName(67), nullptr);
}

}  // namespace

namespace {

// Runs without the fixture, so it sets its own start values and undoes them at the end. Its checks
// do not stop the test on failure, so that the clean-up is reached.
TEST(GameConsoleHostTest, SwitchesReachTheirOwners) {
  ConsoleGateOpen = 1;
  GameConsoleHost host;
  ConsoleHost* old = SetConsoleHost(&host);
  // Known start values, since a toggle can only be judged against them.
  FogOn = 1;
  SlewMode = 0;
  GlowEditMode = 0;
  EXPECT_TRUE(ConsoleCommand("fog"));
  EXPECT_EQ(FogOn, 0);
  // Not taken, although both switches below are changed.
  EXPECT_FALSE(ConsoleCommand("glowedit"));
  EXPECT_EQ(GlowEditMode, 1);
  EXPECT_EQ(SlewMode, 1);  // glow editing moves the walker directly
  EXPECT_TRUE(ConsoleCommand("time 6"));
  EXPECT_EQ(TimeOfDay, 6 * 3600);

  // The frame loop's drawing switch.
  WorldDrawOn = 1;
  EXPECT_TRUE(ConsoleCommand("world"));
  EXPECT_EQ(WorldDrawOn, 0);
  WorldDrawOn = 1;
  // A switch bound to nothing cannot be toggled: the word is not taken.
  host.BindSwitch(ConsoleSwitch::WireFrame, nullptr);
  EXPECT_FALSE(ConsoleCommand("wire"));

  // Without a local walker the words that need one are not taken.
  EXPECT_FALSE(ConsoleCommand("outpost"));
  // The host is a local object and must be unset before it goes out of scope.
  SetConsoleHost(old);
  ConsoleGateOpen = 0;
  // These are globals of the game, and later tests in the same process would see them changed.
  GlowEditMode = SlewMode = 0;
  FogOn = 1;
}

}  // namespace
