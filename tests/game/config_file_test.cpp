/*
 * Checks the table-driven key and value reader on a small table, then the preferences and game
 * values built on the same kind of table. A table row ties a key to a variable, so Bind, ParseLine
 * and the loaders write straight into globals, and the tests read those globals back. Values
 * therefore outlive a test, which is why the tests rebind, reload or reset before they compare.
 * LoadPreferences does nothing while a store exists, so FreePreferences has to come before a load
 * that should read the files.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "game/config/game_values.h"
#include "inc/config/config_file.h"
#include "inc/config/preferences.h"
#include "test_support.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// A small table of its own, so the tests do not depend on the program's tables.
struct Small {
  // The starting values differ from the table's defaults (1, 2 and "none"), so a Bind that wrote
  // nothing would show.
  int fog = -7;
  int mode = -7;
  char name[128] = "junk";
};
Small small;
// A row holds the key, an int target, a text target, and the default for each kind. These rows set
// exactly one of the two targets, and that choice decides how a value is parsed. The row with a
// null key ends the table and is not counted.
const ConfigKey kSmallKeys[] = {
    {"Fog", &small.fog, nullptr, 1, nullptr},
    {"mode", &small.mode, nullptr, 2, nullptr},
    {"name", nullptr, small.name, 0, "none"},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

// Splits at line feeds only, so a line from a CR LF file keeps its trailing \r and the expected
// strings must include it. A final line feed adds no empty line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// The values of every preference key as text, in table order.
std::vector<std::string> PreferenceSnapshot() {
  std::vector<std::string> out;
  for (const ConfigKey* k = PreferenceKeys; k->key; ++k)
    out.push_back(std::string(k->key) + "=" + (k->textValue ? k->textValue : std::to_string(*k->intValue)));
  return out;
}

}  // namespace

TEST(ConfigFile, BindWritesDefaultsAndRefusesEmptyTable) {
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Bind("x.cfg", kSmallKeys, true, false));
  EXPECT_EQ(cfg.Count(), 3);
  EXPECT_EQ(small.fog, 1);
  EXPECT_EQ(small.mode, 2);
  EXPECT_STREQ(small.name, "none");

  const ConfigKey empty[] = {{nullptr, nullptr, nullptr, 0, nullptr}};
  ConfigFile none;
  EXPECT_FALSE(none.Bind("x.cfg", empty, true, false));
  // Without a bound name Load fails, whereas a bound name whose file is absent counts as success.
  EXPECT_FALSE(none.Load());  // no file name bound
  EXPECT_FALSE(none.Save());
}

TEST(ConfigFile, ParseLineTable) {
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Bind("x.cfg", kSmallKeys, true, false));
  // The rows run in order on one variable, so a refused line must leave the value of the row
  // before it. A known key with a bad number is still taken and stores 0, which is why 7 is set
  // again between such rows: otherwise a leftover 0 would pass for a fresh one.
  struct Case {
    const char* line;
    bool taken;
    int fog;  // fog afterwards
  } cases[] = {
      {"Fog 0", true, 0},
      {"fog 5", true, 5},            // key in other letter case
      {"Fog 7", true, 7},
      {"FOG -1", true, 0},           // a signed value is no number
      {"Fog 7", true, 7},
      {"Fog 1.5", true, 0},
      {"Fog 3", true, 3},
      {"Fog 1 2", false, 3},         // three tokens: ignored
      {"Fog", false, 3},             // one token
      {"Fogg 1", false, 3},          // unknown key
      {"", false, 3},
      {"# Fog 9", false, 3},
      {"Fog 9 # comment", true, 9},
      {"Fog,4", true, 4},
      {"Fog 99999999999", true, 2147483647},  // saturates instead of wrapping
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cfg.ParseLine(c.line), c.taken) << c.line;
    EXPECT_EQ(small.fog, c.fog) << c.line;
  }
  EXPECT_FALSE(cfg.ParseLine(nullptr));
  EXPECT_TRUE(cfg.ParseLine("name abc"));
  EXPECT_STREQ(small.name, "abc");
  EXPECT_TRUE(cfg.ParseLine("NAME 12"));  // a text key keeps digits as text
  EXPECT_STREQ(small.name, "12");
}

TEST(ConfigFile, MissingFileKeepsValuesAndLoadReportsSuccess) {
  TempDir dir(true);
  configtest::LogCurrentDirectory();
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Bind("absent.cfg", kSmallKeys, true, false));
  // 42 is neither the default nor the starting value, so it survives only if Load writes nothing
  // at all.
  small.fog = 42;
  EXPECT_TRUE(cfg.Load());
  EXPECT_EQ(small.fog, 42);
}

TEST(ConfigFile, SaveFailureLeavesOldFileAlone) {
  TempDir dir(true);
  WriteFile("keep.cfg", "Fog 3\r\n");
  std::filesystem::create_directory("keep.cfg.tmp");  // the temporary file cannot be made
  ConfigFile cfg;
  // Bind sets fog to 1 while the file says 3, so if Save touched the real file before its
  // temporary one was complete, the comparison below would catch it.
  ASSERT_TRUE(cfg.Bind("keep.cfg", kSmallKeys, true, false));
  EXPECT_FALSE(cfg.Save());
  EXPECT_EQ(ReadFile("keep.cfg"), "Fog 3\r\n");
}

TEST(Preferences, SavedFileListsAll67KeysAndReadsBackEqual) {
  TempDir dir(true);
  FreePreferences();
  configtest::LogCurrentDirectory();
  LoadPreferences(true);
  ASSERT_NE(PreferenceStore(), nullptr);

  Prefs.Fog = 0;
  Prefs.mode = 3;
  Prefs.bay[2][9] = 77;  // bay0c
  std::strcpy(Prefs.modfkey, "abc");
  const auto before = PreferenceSnapshot();
  ASSERT_TRUE(SavePreferences());

  const std::string text = ReadFile("VK.CFG");
  const auto lines = Lines(text);
  // One heading line and 67 keys. Because of the heading, the key at table index k stands on line
  // k + 1.
  ASSERT_EQ(lines.size(), 68u);
  EXPECT_EQ(lines[0], "# Configuration file 'VK.CFG'\r");
  EXPECT_EQ(lines[1], "AutoHeadTracking 1\r");
  EXPECT_EQ(lines[4], "8bitTextures 0\r");
  EXPECT_EQ(lines[26], "modfkey abc\r");
  EXPECT_EQ(lines[28], "bay1a 0\r");
  EXPECT_EQ(lines[57], "bay0c 77\r");
  EXPECT_EQ(lines[67], "bay0d 0\r");
  std::set<std::string> keys;
  // The set drops repeats, so 67 entries mean that no key was written twice.
  for (size_t i = 1; i < lines.size(); ++i) keys.insert(lines[i].substr(0, lines[i].find(' ')));
  EXPECT_EQ(keys.size(), 67u);

  // Read it back into fresh defaults: every value equal.
  FreePreferences();
  // Clears the changed values from memory, so that equality below can come only from the file. A
  // GAME.CFG would override VK.CFG, hence its removal before the directory is logged and loaded.
  Prefs = Preferences();
  std::filesystem::remove("GAME.CFG");
  configtest::LogCurrentDirectory();
  LoadPreferences(true);
  EXPECT_EQ(PreferenceSnapshot(), before);
  FreePreferences();
}

TEST(Preferences, GameCfgOverridesVkCfgAndIsSavedIntoVkCfg) {
  TempDir dir(true);
  WriteFile("VK.CFG", "Fog 1\r\nmode 2\r\n");
  WriteFile("game.cfg", "fog 0\nunknown 5\nmode 1 2\n");
  FreePreferences();
  configtest::LogCurrentDirectory();
  LoadPreferences(true);
  EXPECT_EQ(Prefs.Fog, 0);
  EXPECT_EQ(Prefs.mode, 2);  // the three-token line is ignored
  // The store keeps the name of the file read last, yet SavePreferences writes VK.CFG. Saving must
  // not rely on this name.
  EXPECT_EQ(PreferenceStore()->FileName(), std::string("GAME.CFG"));
  LoadPreferences(true);  // second call does nothing
  ASSERT_TRUE(SavePreferences());
  // The line breaks on both sides demand a whole line, and the capital F shows that the key is
  // written as the table spells it, not as game.cfg did.
  EXPECT_NE(ReadFile("VK.CFG").find("\r\nFog 0\r\n"), std::string::npos);
  EXPECT_NE(ReadFile("game.cfg").find("fog 0"), std::string::npos);  // untouched
  FreePreferences();
  EXPECT_FALSE(SavePreferences());
}

TEST(Preferences, FrontEndGameCfgReadsAsPreferences) {
  // game.cfg as the front end's option screen writes it: its own key spelling, a device of -1
  // for "none chosen", and a video card name of several words.
  TempDir dir(true);
  WriteFile("game.cfg",
            "AutoHeadTracking 0\r\nHiresTextures 1\r\nFog 0\r\n8bitTextures 1\r\n"
            "DynamicLighting 0\r\nSkyDome 0\r\nRerado3D 0\r\nFilter 0\r\nGlow 0\r\n"
            "DetailMap 0\r\nFullScreen 1\r\nChipSet 4\r\nDevice -1\r\nMode 3\r\n"
            "JoyMode 2\r\nJoy_ZTwist 1\r\nJoy_TurnRev 2\r\nVideoCard 3Dfx Reference Card\r\n");
  FreePreferences();
  Prefs = Preferences();
  configtest::LogCurrentDirectory();
  LoadPreferences(true);
  struct Case {
    const char* key;
    int value;
  } cases[] = {
      {"AutoHeadTracking", 0}, {"HiresTextures", 1}, {"Fog", 0},        {"8bitTextures", 1},
      {"DynamicLighting", 0},  {"skydome", 0},       {"Rerado3D", 0},   {"filter", 0},
      {"glow", 0},             {"detailmap", 0},     {"FullScreen", 1}, {"chipset", 4},
      {"device", -1},  // a minus sign and digits
      {"mode", 3},             {"joymode", 2},       {"joy_ztwist", 1}, {"joy_turnrev", 2},
      {"huddisplay", 2},  // untouched
  };
  for (const Case& c : cases) {
    // This search is case-sensitive, unlike ParseLine, so the cases use the table's spelling: the
    // file's SkyDome is looked up as skydome. The VideoCard line has more than two tokens and is
    // skipped without spoiling the lines around it.
    const ConfigKey* k = PreferenceKeys;
    while (k->key && std::strcmp(k->key, c.key) != 0) ++k;
    ASSERT_NE(k->key, nullptr) << c.key;
    EXPECT_EQ(*k->intValue, c.value) << c.key;
  }
  EXPECT_STREQ(Prefs.modfkey, "");
  FreePreferences();
}

TEST(Preferences, PreferenceLinesTakeUnsignedDigitsOnlyButDeviceTakesMinusOne) {
  // Lines as the preference store reads them from VK.CFG, GAME.CFG and the console: only
  // device may be negative ("no device chosen"); any other signed value reads as 0.
  TempDir dir(true);
  FreePreferences();
  Prefs = Preferences();
  configtest::LogCurrentDirectory();
  LoadPreferences(true);
  ConfigFile* store = PreferenceStore();
  ASSERT_NE(store, nullptr);
  // As above, Fog returns to 1 between bad values so that each 0 is a new result. For device any
  // run of digits may follow the minus sign, but a bare sign or a trailing letter gives 0. The
  // negative limit is -2147483647, the positive limit with its sign changed, and not the lowest
  // int.
  struct Case {
    const char* line;
    bool taken;
    int* value;
    int expected;
  } cases[] = {
      {"Fog 0", true, &Prefs.Fog, 0},
      {"fog 1", true, &Prefs.Fog, 1},    // other letter case
      {"Fog -1", true, &Prefs.Fog, 0},   // a signed value is no number
      {"Fog 1", true, &Prefs.Fog, 1},
      {"Fog -5", true, &Prefs.Fog, 0},
      {"Fog 1", true, &Prefs.Fog, 1},
      {"Fog 1.5", true, &Prefs.Fog, 0},
      {"Fog 1 0", false, &Prefs.Fog, 0},  // three tokens: ignored
      {"glow -1", true, &Prefs.glow, 0},
      {"mode -3", true, &Prefs.mode, 0},
      {"bay1a -7", true, &Prefs.bay[0][0], 0},
      {"Device -1", true, &Prefs.device, -1},
      {"device 2", true, &Prefs.device, 2},
      {"DEVICE -12", true, &Prefs.device, -12},
      {"device -", true, &Prefs.device, 0},
      {"device -99999999999", true, &Prefs.device, -2147483647},  // saturates
      {"device -1x", true, &Prefs.device, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store->ParseLine(c.line), c.taken) << c.line;
    EXPECT_EQ(*c.value, c.expected) << c.line;
  }
  EXPECT_TRUE(store->ParseLine("modfkey -1"));  // a text key keeps the sign as written
  EXPECT_STREQ(Prefs.modfkey, "-1");
  FreePreferences();
}

TEST(GameValues, TableHas341UniqueKeysWithDefaults) {
  std::set<std::string> names;
  int count = 0;
  for (const ConfigKey* k = GameValueKeys; k->key; ++k, ++count) {
    names.insert(k->key);
    // Game values are all numbers, so a row without an int target would break code that reads
    // through this pointer.
    EXPECT_NE(k->intValue, nullptr) << k->key;
  }
  EXPECT_EQ(count, kGameValueCount);
  EXPECT_EQ(names.size(), static_cast<size_t>(kGameValueCount));
  EXPECT_STREQ(GameValueKeys[0].key, "god");
  EXPECT_STREQ(GameValueKeys[kGameValueCount - 1].key, "W_TMINE");

  GameValues defaults;
  struct Case {
    const char* key;
    int value;
  } cases[] = {
      {"blast_radius", 20000}, {"hand_range", 600},     {"hull_percent_mk3", 100},
      {"bays_mk4", 10},        {"energy_out_mk1", 100}, {"ai_robots", 8},
      {"logout_time", 10},     {"guppy_turn_rate", 90}, {"hitwall_damage", 4000},
      {"explosive_damage", 0}, {"MaxSpeed_HTANK", 0},   {"jump", 240},
      {"stealth_time", 60},    {"pulse_rate", 7},       {"blaster_base", 50},
      {"resonate_mult", 135},  {"bomblet_v", 30},       {"terminal_velocity", 800},
      {"cluster_time", 75},    {"reserve_total", 10000}, {"mine_sweep_radius", 600},
      {"start_credits", 4000}, {"C_INSTANTTOWER", 10},  {"W_DEFAULT", 0},
      {"tower_health", 0},     {"jump_energy", 200},    {"jump_energy_mk2", 100},
  };
  for (const Case& c : cases) {
    const ConfigKey* k = GameValueKeys;
    while (k->key && std::strcmp(k->key, c.key) != 0) ++k;
    ASSERT_NE(k->key, nullptr) << c.key;
    EXPECT_EQ(k->defaultInt, c.value) << c.key;
    // the field's initial value and the table's default agree
    const int offset = static_cast<int>(k->intValue - &Values.god);
    EXPECT_EQ((&defaults.god)[offset], c.value) << c.key;
  }
}

TEST(GameValues, ValuesFileOverridesDefaultsAndMissingFileKeepsThem) {
  TempDir dir(true);
  configtest::LogCurrentDirectory();
  // 1 is not the default, so the 12 below proves that LoadGameValues resets the values even when
  // there is no file. Unlike LoadPreferences, it works again on each call.
  Values.gravity = 1;
  EXPECT_TRUE(LoadGameValues(true));  // no VALUES.CFG: defaults
  EXPECT_EQ(Values.gravity, 12);

  // A bad number gives 0 rather than the default, a line with three tokens leaves the default, and
  // an unknown key is passed over without failing the load.
  WriteFile("VALUES.CFG", "gravity 20\nmax_towers x\nC_BASED 5 6\nnothing 3\nstart_credits 900");
  configtest::LogCurrentDirectory();
  EXPECT_TRUE(LoadGameValues(true));
  EXPECT_EQ(Values.gravity, 20);
  EXPECT_EQ(Values.max_towers, 0);        // bad number
  EXPECT_EQ(Values.C_BASED, 10);          // three tokens: ignored
  EXPECT_EQ(Values.start_credits, 900);   // last line without a line feed
  // A single line goes by the file's rules, letter case included, and changes just its own key.
  EXPECT_TRUE(SetGameValue("GRAVITY 7"));
  EXPECT_EQ(Values.gravity, 7);
  EXPECT_FALSE(SetGameValue("Fog 0"));    // a preference, not a game value
  LoadGameValues(true);                   // leave defaults for other tests
}

// Probes both edges of the range that setting 1 switches off: 37 and 103 are unavailable, their
// neighbours 36 and 104 are not. Setting 0 must turn those flags on again, since the array is
// global and keeps the earlier zeros; it also leaves every kind available to later tests.
TEST(Preferences, ModuleAvailability) {
  SetModuleAvailability(1);
  EXPECT_EQ(ModuleAvailable[36], 1);
  EXPECT_EQ(ModuleAvailable[37], 0);
  EXPECT_EQ(ModuleAvailable[103], 0);
  EXPECT_EQ(ModuleAvailable[104], 1);
  EXPECT_EQ(ModuleAvailable[211], 1);
  SetModuleAvailability(0);
  for (int k = 0; k < kModuleKindCount; ++k) EXPECT_EQ(ModuleAvailable[k], 1) << k;
}
