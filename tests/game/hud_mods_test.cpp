// The module list: the key binding strings as tables (read and written back), the defaults, the
// key words with and without a walker (programming a bay, the F-keys, the weapon groups).
#include <gtest/gtest.h>

#include <utility>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/hud/hud_frame.h"
#include "game/hud/hud_interface.h"
#include "game/hud/mods_hud.h"
#include "game/messages/game_messages.h"
#include "gfont/hud_font.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "qpkapilib/qpkapi.h"
#include "tests/game/pods_test_support.h"
#include "tests/gfont/recording_overlay.h"

namespace {

constexpr int kShift = 0x10000, kControl = 0x20000;
int Key(int code, int flags = 0) { return code << 8 | flags; }
int FKey(int n, int flags = 0) { return Key(0x70 + n - 1, flags); }  // F1..F12

std::vector<int> Kinds(const int32_t* k) { return std::vector<int>(k, k + kFKeyCount); }

TEST(ModKeyStrings, ModFKeyTable) {
  const struct {
    const char* text;
    bool read;
    std::vector<int> kinds;
  } cases[] = {
      {"28,3c,zz", true, {M_REPAIR, M_PHAY, 0, 0, 0, 0, 0, 0}},  // a non-number ends the list
      {"", false, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"28,ff,3c", true, {M_REPAIR, 0, M_PHAY, 0, 0, 0, 0, 0}},  // 255 is no module kind
      {"24,25,67,68", true, {0, 37, 103, 0, 0, 0, 0, 0}},        // only 37..103 are taken
      {"0,0,0,0,0,0,0,0", true, {0, 0, 0, 0, 0, 0, 0, 0}},
      {"28,29,2a,2b,2c,2d,2e,2f,30", true, {40, 41, 42, 43, 44, 45, 46, 47}},  // at most 8
      {"-28,3C", true, {0, M_PHAY, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t kinds[kFKeyCount];
    EXPECT_EQ(ParseModFKeys(c.text, kinds), c.read);
    EXPECT_EQ(Kinds(kinds), c.kinds);
  }
  const int32_t bound[kFKeyCount] = {M_REPAIR, M_PHAY, 0, 0, 0, 0, 0, M_TROCKET};
  const std::string text = FormatModFKeys(bound);
  EXPECT_EQ(text, "28,3c,0,0,0,0,0,51");
  int32_t back[kFKeyCount];
  ASSERT_TRUE(ParseModFKeys(text.c_str(), back));
  EXPECT_EQ(Kinds(back), Kinds(bound));
}

TEST(ModKeyStrings, WeaponGroupTable) {
  const struct {
    const char* text;
    std::vector<int> groups[4];
    const char* written;
  } cases[] = {
      {"28,3c:51::2f", {{40, 60}, {81}, {}, {47}}, "28,3c:51::2f"},
      {"", {{}, {}, {}, {}}, ":::"},
      {"28,ff,x:3c", {{40}, {60}, {}, {}}, "28:3c::"},
      {"25:26:27:28:29", {{37}, {38}, {39}, {40}}, "25:26:27:28"},
      {"25,26,27,28,29,2a,2b,2c,2d,2e,2f,30", {{37, 38, 39, 40, 41, 42, 43, 44, 45, 46}, {}, {}, {}},
       "25,26,27,28,29,2a,2b,2c,2d,2e:::"},  // a group holds at most the ten bays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WeaponGroups groups;
    ParseWeaponGroups(c.text, groups);
    for (int g = 0; g < 4; ++g) EXPECT_EQ(std::vector<int>(groups[g].begin(), groups[g].end()), c.groups[g]) << g;
    EXPECT_EQ(FormatWeaponGroups(groups), c.written);
  }
}

class ModsHudTest : public PodTest {
 protected:
  void SetUp() override {
    PodTest::SetUp();
    ClearDisplayedMessages();
    Prefs.modfkey[0] = '\0';
    Prefs.weapfkey[0] = '\0';
  }
  hudtest::RecordingOverlay overlay;
  ModsHud panel;
};

// No archive is logged: the panel makes its own palette.
TEST(ModsHudInit, WithoutPictureOrBindings) {
  const Preferences saved = Prefs;
  QPKAPI::Init(4, 4);
  hudtest::RecordingOverlay overlay;
  ModsHud panel;
  Prefs.modfkey[0] = '\0';
  std::snprintf(Prefs.weapfkey, sizeof Prefs.weapfkey, "28:3c");
  panel.Init(0);
  EXPECT_EQ(panel.image, nullptr);
  ASSERT_TRUE(panel.created);
  EXPECT_EQ(panel.x, 511);
  EXPECT_EQ(panel.y, 0);
  EXPECT_EQ(panel.textureWidth, 128);
  EXPECT_EQ(panel.programRow, -1);
  EXPECT_EQ(panel.bayView, nullptr);
  // The palette made without "modlist.pcx".
  const struct {
    int index, r, g, b;
  } entries[] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 0, 2, 0}, {200, 0, 200, 0}, {250, 255, 255, 0}, {251, 255, 0, 0}};
  for (const auto& e : entries) {
    EXPECT_EQ(panel.palette[e.index * 3], e.r) << e.index;
    EXPECT_EQ(panel.palette[e.index * 3 + 1], e.g) << e.index;
    EXPECT_EQ(panel.palette[e.index * 3 + 2], e.b) << e.index;
  }
  // The default F-keys, written back.
  EXPECT_EQ(Kinds(panel.fkeyKinds),
            (std::vector<int>{M_REPAIR, M_PHAY, M_JUMPJET, M_ROCKETFUEL, M_GRENADES, M_ROCKEYE, M_CLUSTER, M_TROCKET}));
  EXPECT_STREQ(Prefs.modfkey, "28,3c,33,34,2e,2a,2f,51");
  EXPECT_EQ(panel.groups[0], std::vector<int32_t>{M_REPAIR});
  EXPECT_EQ(panel.groups[1], std::vector<int32_t>{M_PHAY});
  // At every screen size the list stands against the right edge, as at 640 x 480 (scaled, it
  // stopped short of the edge at 800 x 600 and 1024 x 768).
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{800, 600}, std::pair{1024, 768}}) {
    panel.Layout(w, h);
    EXPECT_EQ(panel.x + 129, w) << w;
    EXPECT_EQ(panel.y, 0) << w;
  }
  Prefs = saved;
}

TEST_F(ModsHudTest, KeysWithoutAWalker) {
  std::snprintf(Prefs.modfkey, sizeof Prefs.modfkey, "28,3c");
  panel.Init(0);
  // The demo archives hold "modlist.pcx": its palette has the list's text colours.
  ASSERT_NE(panel.image, nullptr);
  EXPECT_EQ(panel.palette[16 * 3 + 1], 240);
  // Ctrl-F3 with no programming row changes nothing (and the key is taken).
  EXPECT_EQ(panel.HandleCommand(FKey(3, kControl)), 0);
  EXPECT_EQ(Kinds(panel.fkeyKinds), (std::vector<int>{M_REPAIR, M_PHAY, 0, 0, 0, 0, 0, 0}));
  EXPECT_STREQ(Prefs.modfkey, "28,3c");
  EXPECT_EQ(DisplayedMessageCount(), 0);
  // Ctrl and a number key choose the row ('0' is bay 9); any F-key forgets it.
  EXPECT_EQ(panel.HandleCommand(Key('3', kControl)), 0);
  EXPECT_EQ(panel.programRow, 2);
  EXPECT_EQ(panel.HandleCommand(Key('0', kControl)), 0);
  EXPECT_EQ(panel.programRow, 9);
  EXPECT_EQ(panel.HandleCommand(FKey(1, kControl)), 0);
  EXPECT_STREQ(LastDisplayedMessage(), "Failed to alter Programming.");
  EXPECT_EQ(panel.programRow, -1);
  EXPECT_EQ(panel.HandleCommand(FKey(2)), 0);
  EXPECT_STREQ(LastDisplayedMessage(), "Module not found in current bay loadout.");
  // Other keys are passed on unchanged.
  for (int word : {Key('A'), Key('A', kShift), Key(0x7C), Key(0x6F, kControl), Key(' ')})
    EXPECT_EQ(panel.HandleCommand(word), word) << std::hex << word;
}

TEST_F(ModsHudTest, ProgrammingAndWeaponGroupsOnTheWalker) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  pod->ClearBays();
  ASSERT_TRUE(pod->AddModule(M_GAUSS, 0, -1, 0));
  ASSERT_TRUE(pod->AddModule(M_PLASMA, 0, -1, 0));
  ASSERT_TRUE(pod->AddModule(M_REPAIR, 0, -1, 0));
  const int gaussBay = pod->FindBayOfKind(M_GAUSS) - 1, plasmaBay = pod->FindBayOfKind(M_PLASMA) - 1;
  const int repairBay = pod->FindBayOfKind(M_REPAIR) - 1;
  ASSERT_GE(gaussBay, 0);
  std::snprintf(Prefs.modfkey, sizeof Prefs.modfkey, "28,3c");
  panel.Init(0);

  // The gauss bay bound to F5; the repair bay to F2, which takes it from F1.
  panel.HandleCommand(Key('1' + gaussBay, kControl));
  EXPECT_EQ(panel.HandleCommand(FKey(5, kControl)), 0);
  panel.HandleCommand(Key('1' + repairBay, kControl));
  EXPECT_EQ(panel.HandleCommand(FKey(2, kControl)), 0);
  EXPECT_EQ(Kinds(panel.fkeyKinds), (std::vector<int>{0, M_REPAIR, 0, 0, M_GAUSS, 0, 0, 0}));
  EXPECT_STREQ(Prefs.modfkey, "0,28,0,0,43,0,0,0");
  EXPECT_EQ(panel.programRow, -1);

  // Group 1 (F10) takes the active bays; plain F10 later makes exactly those active.
  pod->bays[gaussBay].active = 1;
  pod->bays[plasmaBay].active = 0;
  pod->bays[repairBay].active = 0;
  EXPECT_EQ(panel.HandleCommand(FKey(10, kControl)), 0);
  EXPECT_EQ(panel.groups[1], std::vector<int32_t>{M_GAUSS});
  EXPECT_STREQ(Prefs.weapfkey, ":43::");
  pod->bays[gaussBay].active = 0;
  pod->bays[plasmaBay].active = 1;
  EXPECT_EQ(panel.HandleCommand(FKey(10)), 0);
  EXPECT_EQ(pod->bays[gaussBay].active, 1);
  EXPECT_EQ(pod->bays[plasmaBay].active, 0);
  EXPECT_EQ(pod->bays[repairBay].active, 0);

  // Shift and a number key drop that bay's module.
  EXPECT_EQ(panel.HandleCommand(Key('1' + plasmaBay, kShift)), 0);
  EXPECT_EQ(pod->bays[plasmaBay].kind, NULLTYPE);
  EXPECT_EQ(pod->FindBayOfKind(M_GAUSS), gaussBay + 1);
}

// The colours found in a rectangle of the panel's texture.
std::set<int> ColoursIn(const hudtest::Texture& t, int x1, int y1, int x2, int y2) {
  std::set<int> found;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) found.insert(t.memory[size_t(y) * t.pitch + x]);
  return found;
}

TEST_F(ModsHudTest, ListsTheBaysInTheirColours) {
  LoadHudFonts();
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  pod->ClearBays();
  for (int32_t kind : {M_GAUSS, M_PLASMA, M_REPAIR}) ASSERT_TRUE(pod->AddModule(kind, 0, -1, 0));
  ASSERT_EQ(pod->FindBayOfKind(M_REPAIR), 3);
  pod->selectedBay = 0;
  pod->bays[0].active = 1;
  pod->bays[1].active = 1;
  pod->bays[2].active = 0;
  std::snprintf(Prefs.modfkey, sizeof Prefs.modfkey, "28");
  panel.Init(0);
  ASSERT_NE(panel.image, nullptr);

  // Without a walker to show only the picture is copied.
  panel.Update();
  const hudtest::Texture& t = overlay.textures[0];
  EXPECT_EQ(t.locked, 0);
  EXPECT_EQ(ColoursIn(t, 0, 0, 127, 127), (std::set<int>{24, 25, 26}));

  panel.HandleCommand(Key('2', kControl));  // bay 1 chosen for programming
  panel.SetNotice(pod);
  ASSERT_TRUE(panel.NeedsUpdate());
  panel.Update();
  const std::set<int> back = {24};  // inside the frame and below the title band
  auto with = [&](std::initializer_list<int> colours) {
    std::set<int> s = back;
    s.insert(colours);
    return s;
  };
  EXPECT_TRUE(ColoursIn(t, 13, 1, 104, 9).count(8)) << "the title";
  // Names: selected 18, active 16, inactive 17.
  EXPECT_EQ(ColoursIn(t, 1, 10, 104, 21), with({18}));
  EXPECT_EQ(ColoursIn(t, 1, 22, 104, 33), with({16}));
  EXPECT_EQ(ColoursIn(t, 1, 34, 104, 45), with({17}));
  // The key column: nothing on bay 0, the programming marker on bay 1. (Bay 2's F1 symbol,
  // code 129, is not drawn: the demo fonts have no key symbols yet.)
  EXPECT_EQ(ColoursIn(t, 118, 10, 126, 21), back);
  EXPECT_EQ(ColoursIn(t, 118, 22, 126, 33), with({20}));
  // Empty bays stay empty.
  EXPECT_EQ(ColoursIn(t, 1, 46, 126, 126), back);
  EXPECT_EQ(t.locked, 0);

  overlay.calls.clear();
  panel.Draw();
  ASSERT_EQ(overlay.polygon.size(), 4u);
  EXPECT_EQ(overlay.polygon[0].color, 0xFFFFFFFFu);
}

}  // namespace

namespace {

// The game's module list shows the local walker: the walker publishes itself when its load is
// recomputed, and the list finds it again after a display change re-created the panel.
TEST_F(ModsHudTest, TheGamesListFollowsTheLocalWalker) {
  PodObject* pod = MakePlayer();
  ASSERT_NE(pod, nullptr);
  ModsHudInit(0);
  pod->RecomputeLoad();
  EXPECT_EQ(TheModsHud().bayView, pod);
  ModsHudInit(0);  // a display change re-creates every panel
  EXPECT_EQ(TheModsHud().bayView, nullptr);
  LayoutHudPanels(640, 480);
  EXPECT_EQ(TheModsHud().bayView, pod);
  // Another walker's load does not take the list over.
  PodObject* robot = MakeRobot();
  ASSERT_NE(robot, nullptr);
  robot->RecomputeLoad();
  EXPECT_EQ(TheModsHud().bayView, pod);
}

}  // namespace
