// The option menu base and the command menu: which line a key picks, what the line does
// (pages shown, game calls, radio orders) and what the message panel is sent, with the game
// and the HUD recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/hud/command_menu.h"
#include "game/kinds/kind_descriptions.h"
#include "game/messages/key_commands.h"
#include "game/object/message_codes.h"
#include "inc/kinds/kind_names.h"
#include "inc/math/vec3i.h"
#include "recording_hud.h"

namespace {

// A null point becomes "-", so the recorded text tells an order sent without a place from one sent
// to 0,0,0.
std::string PointText(const Vec3i* p) {
  return p ? std::to_string(p->x) + "," + std::to_string(p->y) + "," + std::to_string(p->z) : "-";
}

// The game as the menu sees it: state set by the test, every call recorded.
class RecordingMenuGame : public MenuGame {
 public:
  bool multiplayer = false;
  int god = 0;
  int playerId = 7;
  // -1 stands for no target: with it the radio orders stop after "Defend me". Tests that need the
  // target orders set an id such as 30.
  int targetId = -1;
  std::map<int, int> inventory;
  std::vector<RadioRecipient> team;
  // The key is the id a script item names. An id missing here makes LookupTargetInfo fail, which
  // is how a test sets up an object that is gone or unknown.
  std::map<int, RadioRecipient> objects;  // what LookupTargetInfo finds
  bool haveDropPoint = true;
  // The height here is 0 on purpose: it differs from groundHeight, so an expected point of
  // 1000,-350,2000 proves that the height came from the ground and not from the drop point.
  Vec3i dropPoint{1000, 0, 2000};
  int groundHeight = -350;
  bool haveWaypoint = true;
  Vec3i waypoint{-40, 12, 80};
  std::vector<std::string> calls;
  // Kept apart from calls, so that tests can compare calls with an exact list without cursor moves
  // getting into it.
  std::vector<int> highlights;

  bool Multiplayer() override { return multiplayer; }
  int God() override { return god; }
  int PlayerId() override { return playerId; }
  int TargetId() override { return targetId; }
  // The count test comes first because indexing a std::map inserts a missing key; asking about a
  // kind leaves the inventory as the test set it.
  int InventoryCount(int kind) override { return inventory.count(kind) ? inventory[kind] : 0; }
  // The key is recorded just as it arrives, with its case and shift bit. The answer is 0 while the
  // Commands page test expects 1 from the menu, so a menu that merely passed this result on would
  // fail there.
  int GameKeyCommand(int key) override {
    calls.push_back("key " + std::to_string(key));
    return 0;
  }
  void RequestDelivery(int kind, int requester) override {
    calls.push_back("deliver " + std::to_string(kind) + " for " + std::to_string(requester));
  }
  void RequestModulePackage(int player, int n) override {
    calls.push_back("request package " + std::to_string(n) + " for " + std::to_string(player));
  }
  void SaveModulePackage(int player, int n) override {
    calls.push_back("save package " + std::to_string(n) + " for " + std::to_string(player));
  }
  void SendScriptEvent(int code) override { calls.push_back("script " + std::to_string(code)); }
  // Copies at most kMaxRecipients entries, the size of the caller's array, and answers how many
  // were written; further team members are left out.
  int ListTeamPods(RadioRecipient out[kMaxRecipients]) override {
    int n = 0;
    for (const RadioRecipient& r : team)
      if (n < kMaxRecipients) out[n++] = r;
    return n;
  }
  // An unknown id answers false and leaves *out untouched, so a caller must look at the result
  // before using the record.
  bool LookupTargetInfo(int id, RadioRecipient* out) override {
    if (!objects.count(id)) return false;
    *out = objects[id];
    return true;
  }
  // *out is written only when there is a point; on false it keeps whatever the caller had in it.
  bool GetDropPoint(Vec3i* out) override {
    if (haveDropPoint) *out = dropPoint;
    return haveDropPoint;
  }
  bool GetActiveWaypoint(Vec3i* out) override {
    if (haveWaypoint) *out = waypoint;
    return haveWaypoint;
  }
  // The ground is flat: the position asked about is ignored, so any place gets the same height.
  int32_t GroundHeightAt(int32_t, int32_t) override { return groundHeight; }
  // The "handle" and "id" prefixes keep the two ways of sending apart. The order tests expect team
  // members to be reached by handle and the target by id.
  void SendToObject(int handle, int code, int subject, const Vec3i* point) override {
    calls.push_back("handle " + std::to_string(handle) + " code " + std::to_string(code) + " subject " +
                    std::to_string(subject) + " point " + PointText(point));
  }
  void SendToId(int id, int code, int subject, const Vec3i* point) override {
    calls.push_back("id " + std::to_string(id) + " code " + std::to_string(code) + " subject " +
                    std::to_string(subject) + " point " + PointText(point));
  }
  void HighlightMenuRow(int row) override { highlights.push_back(row); }
};

// A menu line as the panel received it.
struct Shown {
  int key;
  std::string text;
  int index;
  int selectable;
  bool operator==(const Shown&) const = default;
};

// The menu takes game by reference, so game must stay declared before it: members are built in
// this order and destroyed in reverse. The menu's output reaches hud.calls without hud being
// passed to it.
class MenuTest : public ::testing::Test {
 protected:
  RecordingHud hud;
  RecordingMenuGame game;
  CommandMenu menu{game};

  // The title of the last page shown and the lines sent to the panel since.
  std::string Title() const {
    // Searches backwards for the newest entry that starts with "page "; rfind with position 0 is a
    // prefix test, and substr(5) drops those five characters. With no page shown yet the title is
    // empty.
    for (auto it = hud.calls.rbegin(); it != hud.calls.rend(); ++it)
      if (it->rfind("page ", 0) == 0) return it->substr(5);
    return "";
  }
  std::vector<std::string> LineTexts() const {
    std::vector<std::string> out;
    for (const MenuLine& l : Lines()) out.push_back(l.line);
    return out;
  }
  // Copies the first count entries, leaving out unused slots. Being a copy, the result stays valid
  // when a later key builds another page over menu.lines.
  std::vector<MenuLine> Lines() const { return {menu.lines, menu.lines + menu.count}; }
  // The lines of the panel's page as sent: "key text index selectable" after the last title.
  std::vector<std::string> PanelLines() const {
    std::vector<std::string> out;
    for (const std::string& c : hud.calls) {
      // Each title discards the lines gathered before it, so what remains belongs to the last
      // page. A line sent again after its title is listed twice, since nothing merges entries with
      // the same index.
      if (c.rfind("page ", 0) == 0) out.clear();
      if (c.rfind("menu ", 0) == 0) out.push_back(c.substr(5));
    }
    return out;
  }
  int Press(int key) {
    // Clearing first means game.calls afterwards holds just what this key caused. hud.calls and
    // game.highlights are not cleared and keep growing over a test.
    game.calls.clear();
    return menu.HandleKey(key);
  }
  // The kind must have a description, because the result of FindKindDescription is used without a
  // null test. For kinds that may lack one, call FindKindDescription directly, as the module page
  // test does.
  static std::string Name(int kind) { return FindKindDescription(kind)->text; }
};

// A menu of value lines whose handler steps the value of the line chosen.
class ValueMenu : public OptionMenu {
 public:
  // Indexed by item id in OnItem, so the ids given to AddItem must lie in 0 to 5.
  int values[6] = {};
  // What OnItem returns next; a test changes it to see how HandleKey treats a changed value, a
  // stay and a close.
  int answer = kMenuValueChanged;
  std::vector<std::string> handled;

 protected:
  int OnItem(int id, int key) override {
    // The key is noted as it was passed to the handler, which shows that upper-casing and dropping
    // the shift bit serve only to find the line.
    handled.push_back(std::to_string(id) + " " + std::to_string(key));
    ++values[id];
    return answer;
  }
};

}  // namespace

TEST(OptionMenuTest, ValueLinesShowTheSuffixOfTheirValue) {
  struct Case {
    int type;
    int value;
    const char* suffix;
  } cases[] = {
      {kMenuOnOff, 0, " : off"},        {kMenuOnOff, 5, " : on"},
      {kMenuLowHigh, 0, " : low"},      {kMenuLowHigh, -1, " : high"},
      {kMenuMapKind, 0, " : powermap"}, {kMenuMapKind, 1, " : players"},
      {kMenuHeadingKind, 0, " : cardinal"}, {kMenuHeadingKind, 1, " : degrees"},
      {kMenuTextureDepth, 0, " : 8 bit paletized"}, {kMenuTextureDepth, 1, " : 16 bit textures"},
      {kMenuDetailLevel, 0, " : off"},  {kMenuDetailLevel, 1, " : low"},
      {kMenuDetailLevel, 2, " : medium"}, {kMenuDetailLevel, 3, " : high"},
      {kMenuDetailLevel, 4, ""},        {kMenuDetailLevel, -1, ""},
      {kMenuPlain, 1, ""},              {kMenuDisabled, 1, ""},
  };
  // The two-word types treat any nonzero value as the second word: 5 gives " : on" and -1 gives "
  // : high". The detail level has words for 0 to 3 and an empty suffix on either side of that
  // range. Plain and disabled lines get none even with a value.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.value));
    EXPECT_STREQ(MenuValueSuffix(c.type, &c.value), c.suffix);
    EXPECT_STREQ(MenuValueSuffix(c.type, nullptr), "");
  }
}

TEST(OptionMenuTest, AChosenValueLineIsRebuiltAndSentAgain) {
  RecordingHud hud;
  ValueMenu menu;
  menu.SetTitle("Options");
  EXPECT_EQ(hud.calls.back(), "page Options");
  // AddItem answers the one-based line number, which leaves 0 free to mean refused. A key of 0
  // asks for the letter of the line's position, while 'S' is kept as given.
  EXPECT_EQ(menu.AddItem('S', "Sound", kMenuOnOff, &menu.values[1], 1), 1);
  EXPECT_EQ(menu.AddItem(0, "Detail", kMenuDetailLevel, &menu.values[2], 2), 2);
  EXPECT_EQ(menu.AddItem(0, "Locked", kMenuDisabled, &menu.values[3], 3), 3);
  EXPECT_EQ(hud.calls.back(), "menu 67 Locked 2 0");  // 'C', shown without suffix, not selectable

  // 'b' picks the line with key 'B' (the second line's, 'A' + 1); its value steps to 1.
  hud.calls.clear();
  EXPECT_EQ(menu.HandleKey('b'), 1);
  // Id 2 comes from AddItem's last argument and 98 is 'b', still in lower case.
  EXPECT_EQ(menu.handled, std::vector<std::string>{"2 98"});
  EXPECT_EQ(menu.lines[1].line, "Detail : low");
  // Just the changed line is sent, at its old index 1, with no new page title; values[2] went from
  // 0 to 1, which reads "low".
  EXPECT_EQ(hud.calls, std::vector<std::string>{"menu 66 Detail : low 1 1"});

  // A handler that stays shows nothing again; one that closes answers 0.
  menu.answer = kMenuStay;
  hud.calls.clear();
  EXPECT_EQ(menu.HandleKey('S'), 1);
  EXPECT_TRUE(hud.calls.empty());
  // The handler did step values[1] to 1, yet the text still says off: a line's text is rebuilt
  // when the handler answers kMenuValueChanged, not whenever the value differs.
  EXPECT_EQ(menu.lines[0].line, "Sound : off");
  menu.answer = kMenuClose;
  // Both the lower case and the shift bit are ignored when looking for the line with key 'S', but
  // the handler still gets the full key.
  EXPECT_EQ(menu.HandleKey('s' | kKeyShiftBit), 0);
  EXPECT_EQ(menu.handled.back(), "1 " + std::to_string('s' | kKeyShiftBit));

  // A key no line has comes back unchanged.
  EXPECT_EQ(menu.HandleKey('z'), 'z');
  EXPECT_EQ(menu.HandleKey(27), 27);
}

TEST(OptionMenuTest, FortyLinesFitTheFortyFirstIsRefusedAndKeysPastZPickNothing) {
  RecordingHud hud;
  ValueMenu menu;
  menu.SetTitle("Long");
  // With key 0 the letters run on from 'A' by position: index 25 gives 'Z' (90), index 26 gives
  // '[' (91) and index 39 gives 'h' (104).
  for (int i = 0; i < kMenuLineCount; ++i) EXPECT_EQ(menu.AddItem(0, "x", kMenuPlain, nullptr, 0), i + 1);
  EXPECT_EQ(menu.AddItem(0, "y", kMenuPlain, nullptr, 0), 0);
  EXPECT_EQ(menu.count, kMenuLineCount);
  EXPECT_EQ(menu.lines[25].key, 'Z');
  EXPECT_EQ(menu.lines[26].key, '[');
  EXPECT_EQ(menu.lines[39].key, 'h');
  // Line 27's '[' and line 40's 'h' cannot be picked: '[' is past 'Z', 'h' becomes 'H'.
  EXPECT_EQ(menu.HandleKey('['), '[');
  // '`' is 96, the key of the line at index 31 (65 + 31). It too lies past 'Z', so it comes back
  // although a line carries it.
  EXPECT_EQ(menu.HandleKey('`'), '`');
  menu.HandleKey('h');
  // 'h' became 'H', which is the line at index 7. The id is 0 because each line here was added
  // with id 0, and 104 is the key as pressed.
  EXPECT_EQ(menu.handled.back(), "0 104");
  // A count of one shows that neither '[' nor '`' reached the handler earlier.
  EXPECT_EQ(menu.values[0], 1);

  // A new title clears every line.
  menu.SetTitle("Short");
  EXPECT_EQ(menu.count, 0);
  // The keys must be cleared along with the count, or a key could still match a line of the page
  // before.
  EXPECT_EQ(menu.lines[39].key, 0);
  EXPECT_EQ(menu.HandleKey('A'), 'A');
}

TEST_F(MenuTest, CommandsPageKeysAndAnswers) {
  menu.BuildCommands();
  EXPECT_EQ(Title(), "Commands");
  EXPECT_EQ(menu.pageId, kCommandsPage);
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"Module Request", "Target", "Target Friendly", "Target Enemy",
                                                    "Comm", "Pickup Module", "Cycle Waypoint", "Quit",
                                                    "Request Tower", "Radar Zoom", "Help System"}));
  struct Case {
    int key;
    int answer;
    std::string call;   // the game call made ("" none)
    std::string title;  // the page shown afterwards
  } cases[] = {
      {'t', 1, "key 116", "Commands"},  // keys are upper-cased to find the line
      {'T' | kKeyShiftBit, 1, "key " + std::to_string('T' | kKeyShiftBit), "Commands"},
      {'f', 1, "key 102", "Commands"},
      {'e', 1, "key 101", "Commands"},
      {'p', 1, "key 112", "Commands"},
      {'w', 1, "key 119", "Commands"},
      {'q', 1, "key 113", "Commands"},
      {'Q' | kKeyShiftBit, 1, "key " + std::to_string('Q' | kKeyShiftBit), "Commands"},
      {'\r', 1, "key 13", "Commands"},
      {'r', 1, "key 114", "Commands"},
      {'h', 1, "key 104", "Commands"},
      {'x', 'x', "", "Commands"},
      {27, 27, "", "Commands"},
      {'m', 1, "", "Main Menu"},
      {'c', 1, "", "Radio Menu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The page is built anew for each case because 'm' and 'c' replace it, and the next key would
    // then be looked up on the wrong page.
    menu.BuildCommands();
    EXPECT_EQ(Press(c.key), c.answer);
    // An empty call means that the game must not be called at all: unknown keys are handed back,
    // and 'm' and 'c' are handled by opening a page.
    EXPECT_EQ(game.calls, c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
    EXPECT_EQ(Title(), c.title);
  }
}

TEST_F(MenuTest, MainMenuOffersTheAdvancedPagesOnlyToAGodInSinglePlayer) {
  const std::vector<std::string> standard = {"Basic Modules", "Energy Weapons", "Defenses", "Explosives",
                                             "Power Management", "Load Packages", "Save Packages"};
  struct Case {
    bool multiplayer;
    // The four pairs cover each mix of the two flags; being a god in multiplayer is not enough for
    // the two extra lines.
    int god;
    bool advanced;
  } cases[] = {{false, 0, false}, {false, 1, true}, {true, 1, false}, {true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.multiplayer) + " " + std::to_string(c.god));
    game.multiplayer = c.multiplayer;
    game.god = c.god;
    menu.BuildCommands();
    ASSERT_EQ(Press('M'), 1);
    std::vector<std::string> expected = standard;
    if (c.advanced) expected.insert(expected.end(), {"Order Advanced Modules", "Test System"});
    EXPECT_EQ(LineTexts(), expected);
  }
  // The keys of the Main Menu lead to the pages.
  game.multiplayer = false;
  // Needed for the last two keys below: without a god in single player the lines for 'a' and 't'
  // would not be there to pick.
  game.god = 1;
  struct Key {
    int key;
    const char* title;
    int page;
  } keys[] = {
      {'b', "Basic Modules", kBasicModulesPage},  {'e', "Energy", kEnergyPage},
      {'d', "Defenses", kDefensesPage},           {'x', "Explosives", kExplosivesPage},
      {'p', "Power Managment", kPowerPage},       {'l', "Load Package Selection", kLoadPackagesPage},
      {'s', "Save Package Selection", kSavePackagesPage}, {'a', "Advanced Modules", kAdvancedModulesPage},
      {'t', "Test Systems", kTestSystemsPage},
  };
  for (const Key& k : keys) {
    SCOPED_TRACE(k.title);
    menu.BuildCommands();
    Press('M');
    EXPECT_EQ(Press(k.key), 1);
    // The title is not the text of the line that led here: "Energy Weapons" opens "Energy", and
    // "Load Packages" opens "Load Package Selection".
    EXPECT_EQ(Title(), k.title);
    EXPECT_EQ(menu.pageId, k.page);
    EXPECT_TRUE(game.calls.empty());
  }
}

TEST_F(MenuTest, ModuleLinesShowTheCountHeldOrAreDisabled) {
  game.inventory[M_JUMPJET] = 3;
  menu.BuildCommands();
  Press('M');
  Press('B');
  // The fields are key code, text, index and selectable. Only the jump jet is held, so it alone
  // has a count and ends in 1; the other two show the bare name and end in 0.
  EXPECT_EQ(PanelLines(), (std::vector<std::string>{
                              std::to_string('H') + " " + Name(M_ROCKETFUEL) + " 0 0",
                              std::to_string('J') + " " + Name(M_JUMPJET) + " : 3 1 1",
                              std::to_string('R') + " " + Name(M_RECON) + " 2 0",
                          }));
  // Choosing the line requests the module for the player and closes the menu.
  EXPECT_EQ(Press('j'), 0);
  EXPECT_EQ(game.calls, std::vector<std::string>{"deliver " + std::to_string(M_JUMPJET) + " for 7"});

  // In multiplayer the name stands alone and every line can be chosen.
  game.multiplayer = true;
  menu.BuildCommands();
  Press('M');
  Press('B');
  // The inventory still holds three, so the missing " : 3" comes from multiplayer and not from an
  // empty count.
  EXPECT_EQ(PanelLines()[1], std::to_string('J') + " " + Name(M_JUMPJET) + " 1 1");
  // Rocket fuel is held zero times, and its line could not be chosen in single player; here the
  // order goes out regardless of the count.
  EXPECT_EQ(Press('h'), 0);
  EXPECT_EQ(game.calls, std::vector<std::string>{"deliver " + std::to_string(M_ROCKETFUEL) + " for 7"});
}

TEST_F(MenuTest, EveryModulePageListsItsKindsInOrderWithLettersFromA) {
  // The pages under 'A' and 'T' are offered to a god only, and multiplayer is false by default.
  game.god = 1;
  struct Case {
    int key;  // on the Main Menu
    std::vector<int> kinds;
  } cases[] = {
      {'E', {M_RAPIDFIRE, M_LONGSHOT, M_PULSE, M_PLASMA, M_MASSDRIVER, M_PROTON, M_GAUSS, M_TRISHOT, M_REFLECT,
             M_SHIELDP, M_SDISRUPT, M_SPREADSHOT, M_EXPLOSIVE, M_HWCAPACITOR, M_MEGACELL}},
      {'D', {M_REPAIR, M_AUTOREPAIR, M_STEALTH, M_PHAY, M_MINES, M_MINESWEEP, M_ARMOREDHULL, M_HSHIELD, E_BASED,
             E_MONOD, E_DUALD, E_AIRD, M_CLOAK}},
      {'X', {M_ROLLERS, M_GRENADES, M_ROCKEYE, M_TROCKET, M_MORTAR, M_MINEMORTAR, M_CLUSTER, M_CMORTAR, M_FLARES}},
      {'A', {M_BLESSING, M_CRATE, M_BOMB, M_CONTAINER, M_DETONATOR, M_RETRIBUTION, M_CLOAK, M_ALLMIGHTY}},
      {'T', {E_HTANK, E_TRANSPORT, E_HFREIGHT, E_AFREIGHT, E_RAVEN, E_DROPSHIP, E_SPACESHIP, E_JAMMER}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(char(c.key));
    // A nonzero count for each kind gives each line the same " : 4" ending. Counts left from
    // earlier cases do no harm, since a page shows its own kinds.
    for (int kind : c.kinds) game.inventory[kind] = 4;
    menu.BuildCommands();
    Press('M');
    EXPECT_EQ(Press(c.key), 1);
    // Kinds without a description get no line; the others keep the table's order.
    std::vector<std::pair<std::string, int>> expected;
    for (int kind : c.kinds)
      if (const KindDescription* d = FindKindDescription(kind)) expected.emplace_back(std::string(d->text) + " : 4", kind);
    const std::vector<MenuLine> lines = Lines();
    // Must stop the test on a mismatch, because the loop below indexes expected by the line
    // number.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].line, expected[i].first);
      // A module line's id is the kind itself, which is what the delivery request is made with.
      EXPECT_EQ(lines[i].id, expected[i].second);
      // Letters follow the line's place on the page and not its place in the table, so a kind that
      // is left out causes no gap.
      EXPECT_EQ(lines[i].key, 'A' + int(i));
    }
  }
}

TEST_F(MenuTest, PowerPageRequestsTowersInSinglePlayerAndOrdersTowerModulesInMultiplayer) {
  const std::vector<int> modules = {M_TOWERREPAIR, M_TOWERHARDEN, M_RESERVE, M_DESCRAMBLER, M_INSTANTTOWER};
  auto build = [&] {
    menu.BuildCommands();
    Press('M');
    Press('P');
  };
  game.inventory[E_TOWER] = 2;
  // Leech and shield towers stay at 0, so their lines must be shown but not selectable. Tower
  // lines differ from module lines in that the count held decides the last field but is not shown
  // in the text.
  game.inventory[E_MEGATOWER] = 1;
  build();
  EXPECT_EQ(Title(), "Power Managment");
  std::vector<std::string> expected = {
      std::to_string('T') + " Request Tower 0 1",       std::to_string('L') + " Request LeechTower 1 0",
      std::to_string('M') + " Request MegaTower 2 1",   std::to_string('S') + " Request ShieldTower 3 0",
  };
  // The module lines follow the four tower lines, so their indexes start at 4 and their letters at
  // 'E' ('A' + 4), up to 'I' at index 8.
  for (size_t i = 0; i < modules.size(); ++i)
    expected.push_back(std::to_string('E' + int(i)) + " " + Name(modules[i]) + " " + std::to_string(4 + i) + " 0");
  EXPECT_EQ(PanelLines(), expected);
  EXPECT_EQ(Press('m'), 0);
  EXPECT_EQ(game.calls, std::vector<std::string>{"deliver " + std::to_string(E_MEGATOWER) + " for 7"});

  game.multiplayer = true;
  build();
  // The first line keeps its text in both modes. The other three change from towers to the modules
  // for them, and all can be chosen although no such module is held.
  expected = {std::to_string('T') + " Request Tower 0 1", std::to_string('L') + " " + Name(M_LEECH) + " 1 1",
              std::to_string('M') + " " + Name(M_MEGATOWER) + " 2 1",
              std::to_string('S') + " " + Name(M_TSHIELD) + " 3 1"};
  for (size_t i = 0; i < modules.size(); ++i)
    expected.push_back(std::to_string('E' + int(i)) + " " + Name(modules[i]) + " " + std::to_string(4 + i) + " 1");
  EXPECT_EQ(PanelLines(), expected);
  EXPECT_EQ(Press('s'), 0);
  // The same key 'S' now delivers M_TSHIELD, a module, where single player would have asked for a
  // tower.
  EXPECT_EQ(game.calls, std::vector<std::string>{"deliver " + std::to_string(M_TSHIELD) + " for 7"});
}

TEST_F(MenuTest, PackagePagesSaveAndRequestPackagesOneToFour) {
  struct Case {
    int pageKey;
    int key;
    std::string line;
    std::string call;
  } cases[] = {
      {'S', 'a', "Save as mod package 1", "save package 0 for 7"},
      {'S', 'D', "Save as mod package 4", "save package 3 for 7"},
      {'L', 'b', "Request mod package 2", "request package 1 for 7"},
      {'L', 'd', "Request mod package 4", "request package 3 for 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    menu.BuildCommands();
    Press('M');
    Press(c.pageKey);
    // Stops here on a wrong count, since the next line indexes the page by the key.
    ASSERT_EQ(menu.count, 4);
    // Setting bit 0x20 makes the letter lower case: 'D' (68) becomes 'd' (100), less 'a' (97)
    // gives index 3. The text counts packages from 1 but the game call counts from 0, so package 4
    // is sent as 3.
    EXPECT_EQ(menu.lines[(c.key | 0x20) - 'a'].line, c.line);
    EXPECT_EQ(Press(c.key), 0);
    EXPECT_EQ(game.calls, std::vector<std::string>{c.call});
    EXPECT_EQ(Press('E'), 'E');  // four lines only
  }
}

TEST_F(MenuTest, RadioPageListsTheChoicesItsRecipientsAllow) {
  struct Case {
    const char* name;
    int mates;
    int target;
    int god;
    std::vector<std::pair<int, int>> scriptItems;  // (value, expected id) added before
    std::vector<std::string> lines;
  } cases[] = {
      {"one mate: no Send to all", 1, -1, 0, {}, {"Mate0"}},
      {"two mates", 2, -1, 0, {}, {"Send to all", "Mate0", "Mate1"}},
      {"a target for a god", 2, 30, 1, {}, {"Send to all", "Send to target.", "Mate0", "Mate1"}},
      {"target 1 is not offered", 1, 1, 1, {}, {"Mate0"}},
      {"no target without god", 1, 30, 0, {}, {"Mate0"}},
      {"open channel", 0, -1, 0, {{-1, 1062}}, {"Send on open channel"}},
      {"a scripted object joins", 1, -1, 0, {{40, 1062}, {40, 1063}, {41, 1064}},
       {"Send to all", "Mate0", "Scripted40"}},
      {"a mate's item adds nobody", 2, -1, 0, {{101, 1062}}, {"Send to all", "Mate0", "Mate1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Script items outlive a page build, so a menu shared between cases would carry old items over
    // and the ids would no longer start at 1062.
    CommandMenu fresh{game};
    game.team.clear();
    for (int i = 0; i < c.mates; ++i) game.team.push_back(RadioRecipient{100 + i, 10 + i, "Mate" + std::to_string(i), 0});
    // Only object 40 can be looked up. Its two items give it a single line, and the item for 41
    // gives none because the lookup fails. With one mate, 40 makes a second recipient, which
    // brings "Send to all" onto the page.
    game.objects = {{40, RadioRecipient{40, 50, "Scripted40", 0}}};
    game.targetId = c.target;
    game.god = c.god;
    for (auto [value, id] : c.scriptItems) EXPECT_EQ(fresh.AddScriptItem("item", value), id);
    fresh.BuildCommands();
    EXPECT_EQ(fresh.HandleKey('C'), 1);
    EXPECT_EQ(Title(), "Radio Menu");
    // Read from fresh directly, because LineTexts looks at the fixture's own menu. Title works for
    // both, since the HUD records either one's output.
    std::vector<std::string> lines;
    for (int i = 0; i < fresh.count; ++i) lines.push_back(fresh.lines[i].line);
    EXPECT_EQ(lines, c.lines);
  }
}

TEST_F(MenuTest, RadioOrdersGoToTheChosenRecipientsWithTheirSubjectAndPoint) {
  // The fields are id, handle, name and a flag that withholds standard orders. "Send to all" skips
  // the flagged mate, hence handles 10 and 12 without 11, but he keeps his line on the Radio Menu,
  // so Mate2 is picked with 'E' and not 'D'.
  game.team = {RadioRecipient{100, 10, "Mate0", 0}, RadioRecipient{101, 11, "Withheld", 1},
               RadioRecipient{102, 12, "Mate2", 0}};
  game.targetId = 30;
  game.god = 1;
  // The drop point's own height of 0 is replaced by the ground height; the waypoint in nav is sent
  // with its own height of 12.
  const std::string drop = "point 1000,-350,2000";  // the drop point at the ground height there
  const std::string nav = "point -40,12,80";
  struct Case {
    int choiceKey;  // on the Radio Menu: A all, B target, C.. the mates
    int orderKey;   // on the Radio Commands page
    // The subject tells orders with the same code apart: 65 with subject 7 is "Follow me" and 65
    // with subject 30 is "Follow target". Both "Go to" orders use 63 and differ in their point;
    // the others send no point.
    std::vector<std::string> sent;
  } cases[] = {
      {'A', 'A', {"handle 10 code 63 subject 7 " + drop, "handle 12 code 63 subject 7 " + drop}},
      {'A', 'C', {"handle 10 code 65 subject 7 point -", "handle 12 code 65 subject 7 point -"}},
      {'B', 'B', {"id 30 code 63 subject 7 " + nav}},
      {'B', 'D', {"id 30 code 66 subject 7 point -"}},
      {'B', 'E', {"id 30 code 67 subject 30 point -"}},
      {'C', 'F', {"handle 10 code 65 subject 30 point -"}},
      {'C', 'G', {"handle 10 code 66 subject 30 point -"}},
      {'E', 'H', {"handle 12 code 68 subject 30 point -"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, char(c.choiceKey)) + " " + char(c.orderKey));
    menu.BuildCommands();
    Press('C');
    EXPECT_EQ(Press(c.choiceKey), 1);
    EXPECT_EQ(Title(), "Radio Commands");
    EXPECT_EQ(LineTexts(), (std::vector<std::string>{"Go to position.", "Go to nav point.", "Follow me", "Defend me",
                                                      "Attack target", "Follow target", "Defend target",
                                                      "Report State"}));
    EXPECT_EQ(Press(c.orderKey), 0);
    EXPECT_EQ(game.calls, c.sent);
  }
  // Ties the names to the numbers written out in the strings above, so a renumbered code is
  // reported here by name.
  EXPECT_EQ(MSG_GOPOSITION, 63);
  EXPECT_EQ(MSG_FOLLOW, 65);
  EXPECT_EQ(MSG_DEFEND, 66);
  EXPECT_EQ(MSG_ATTACK, 67);
  EXPECT_EQ(MSG_REPORT, 68);

  // The withheld mate is offered no standard orders.
  menu.BuildCommands();
  Press('C');
  Press('D');
  EXPECT_EQ(menu.count, 0);
}

TEST_F(MenuTest, RadioOrdersOfferTheTargetOrdersOnlyWithATargetAndSendNothingWithoutAPlace) {
  game.team = {RadioRecipient{100, 10, "Mate0", 0}};
  game.targetId = -1;
  menu.BuildCommands();
  Press('C');
  Press('A');
  // With one mate there is no "Send to all", so the 'A' before this picked Mate0.
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"Go to position.", "Go to nav point.", "Follow me", "Defend me"}));
  // No drop point and no waypoint: there is nowhere to go, so nothing is sent.
  game.haveDropPoint = false;
  game.haveWaypoint = false;
  EXPECT_EQ(Press('A'), 0);
  EXPECT_TRUE(game.calls.empty());
  menu.BuildCommands();
  Press('C');
  Press('A');
  EXPECT_EQ(Press('B'), 0);
  EXPECT_TRUE(game.calls.empty());
}

TEST_F(MenuTest, ScriptItemsTakeEightSlotsAndAppearOnTheirRecipientsPages) {
  game.team = {RadioRecipient{100, 10, "Mate0", 0}, RadioRecipient{101, 11, "Mate1", 1}};
  for (int i = 0; i < kScriptItemCount; ++i) {
    const std::string text = "item" + std::to_string(i);
    // Items 0 and 1 go to the open channel, 2 to 4 to Mate1 and 5 to 7 to id 999, which no lookup
    // finds. The ids run from 1062 to 1069, one for each slot.
    EXPECT_EQ(menu.AddScriptItem(text.c_str(), i < 2 ? -1 : (i < 5 ? 101 : 999)), kFirstScriptItem + i);
  }
  EXPECT_EQ(menu.AddScriptItem("ninth", 100), 0);
  EXPECT_EQ(menu.scriptItemCount, 8);
  // 1061 and 1070 lie just outside the slot ids on either side and must change nothing.
  menu.RemoveScriptItem(1061);
  menu.RemoveScriptItem(1070);
  EXPECT_EQ(menu.scriptItemCount, 8);
  menu.RemoveScriptItem(1063);
  // Removing an empty slot must not lower the count a second time.
  menu.RemoveScriptItem(1063);
  EXPECT_EQ(menu.scriptItemCount, 7);
  // The new item takes the first free slot and with it that slot's id, so an id can come to mean
  // another item once its old one is removed.
  EXPECT_EQ(menu.AddScriptItem("again", 101), 1063);

  // The open channel page lists the items for -1.
  menu.BuildCommands();
  Press('C');
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"Send on open channel", "Send to all", "Mate0", "Mate1"}));
  EXPECT_EQ(Press('A'), 1);
  EXPECT_EQ(Title(), "Send on Open Channel");
  // item1 was the other open channel item, but its slot now holds "again" for Mate1.
  EXPECT_EQ(LineTexts(), std::vector<std::string>{"item0"});
  EXPECT_EQ(menu.pageId, kRadioCommandsPage);
  EXPECT_EQ(Press('A'), 0);
  EXPECT_EQ(game.calls, std::vector<std::string>{"script 1062"});

  // A withheld mate's page has only its script items.
  menu.BuildCommands();
  Press('C');
  EXPECT_EQ(Press('D'), 1);
  // Items are listed in slot order and not in the order they were added: "again" sits in the
  // second slot, ahead of item2.
  EXPECT_EQ(LineTexts(), (std::vector<std::string>{"again", "item2", "item3", "item4"}));
  EXPECT_EQ(Press('C'), 0);
  // The third line is item3, and the code sent is its slot id: 1062 + 3 = 1065.
  EXPECT_EQ(game.calls, std::vector<std::string>{"script 1065"});
}

TEST_F(MenuTest, TheCursorStartsAtTheTopOfModulePagesWrapsAndRequestsWithCurrentCounts) {
  game.inventory[M_JUMPJET] = 2;
  menu.BuildCommands();
  EXPECT_EQ(menu.cursor, -1);
  EXPECT_EQ(game.highlights, std::vector<int>{-1});
  // Counted here to show that opening the Commands page resets the planner once; the rebuild
  // further down must not add another.
  EXPECT_EQ(std::count(hud.calls.begin(), hud.calls.end(), "planner reset"), 1);
  Press('M');
  Press('B');
  // The cursor starts on the first row even though rocket fuel, at zero held, cannot be chosen.
  EXPECT_EQ(menu.cursor, 0);
  EXPECT_TRUE(menu.InModulePage());
  EXPECT_EQ(game.highlights.back(), 0);
  menu.CursorUp();
  // The page has three lines, so going up from row 0 wraps to row 2, and going down from there
  // returns to 0.
  EXPECT_EQ(menu.cursor, 2);
  menu.CursorDown();
  EXPECT_EQ(menu.cursor, 0);
  menu.CursorDown();
  EXPECT_EQ(game.highlights.back(), 1);

  // Activating requests the jump jet; the page is built again (the same page: no planner
  // reset) and the cursor stays on its line.
  game.inventory[M_JUMPJET] = 1;
  hud.calls.clear();
  // ActivateCursor does not go through Press, so the calls have to be cleared by hand.
  game.calls.clear();
  menu.ActivateCursor();
  EXPECT_EQ(game.calls, std::vector<std::string>{"deliver " + std::to_string(M_JUMPJET) + " for 7"});
  EXPECT_EQ(menu.lines[1].line, Name(M_JUMPJET) + " : 1");
  EXPECT_EQ(menu.cursor, 1);
  EXPECT_EQ(game.highlights.back(), 1);
  for (const std::string& c : hud.calls) EXPECT_NE(c, "planner reset");

  // Pages that are not module pages have no cursor; activating does nothing.
  menu.BuildCommands();
  EXPECT_FALSE(menu.InModulePage());
  game.calls.clear();
  menu.ActivateCursor();
  EXPECT_TRUE(game.calls.empty());
  // The radio pages count as module pages.
  Press('C');
  EXPECT_TRUE(menu.InModulePage());
  EXPECT_EQ(menu.cursor, 0);
}

TEST_F(MenuTest, TheGameReachesTheMissionMenuThroughItsCalls) {
  // These functions act on the one menu behind TheCommandMenu, not on the fixture's. Its state
  // lasts beyond this test, so the page is closed and the script item removed again before the
  // end.
  CommandMenuBuildCommands();
  EXPECT_EQ(CommandMenuPage(), kCommandsPage);
  EXPECT_EQ(CommandMenuHandleKey('c'), 1);
  EXPECT_EQ(CommandMenuPage(), kRadioPage);
  EXPECT_TRUE(CommandMenuInModulePage());
  CommandMenuClosePage();
  // Closing a page leads back to the Commands page, so its keys apply again and 'x', which it does
  // not have, is handed back.
  EXPECT_EQ(CommandMenuPage(), kCommandsPage);
  EXPECT_EQ(CommandMenuHandleKey('x'), 'x');
  const int id = CommandMenuAddScriptItem("hello", -1);
  EXPECT_GE(id, kFirstScriptItem);
  CommandMenuRemoveScriptItem(id);
  // Zero is reached only if the shared menu held no script items when the test began, so a test
  // that adds one through these calls must remove it too.
  EXPECT_EQ(TheCommandMenu().scriptItemCount, 0);
}
