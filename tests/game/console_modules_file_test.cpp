/*
 * Has the game write modules.dat and checks the result twice: byte by byte for the header, first
 * row and end, and by values after parsing it with the front end's row reader. The expected type
 * letters come from a table and rules kept here, apart from ModuleTypeLetter, so a mistake in one
 * shows up against the other. The fixture sets a few known prices and weights in the global Values
 * before each test and puts the old ones back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/modules_table.h"
#include "game/config/game_values.h"
#include "game/console/modules_file.h"
#include "game/kinds/kind_descriptions.h"
#include "game/kinds/module_info.h"
#include "inc/config/preferences.h"
#include "inc/kinds/kind_names.h"
#include "test_support.h"

namespace {

// The rows as the front end reads them, through the table's own row reader.
std::vector<ModulesRow> ReadRows(const std::string& text) {
  // One row object is refilled by each Next call and copied into the list, so the rows do not
  // depend on it or on the text later.
  std::vector<ModulesRow> rows;
  ModulesTableReader reader(text.data(), text.size());
  ModulesRow row;
  while (reader.Next(&row)) rows.push_back(row);
  return rows;
}

// Needs s to be no longer than width: the difference is unsigned and would wrap to a huge count.
// Pad("10", 10) gives the two digits and eight blanks.
std::string Pad(const std::string& s, size_t width) { return s + std::string(width - s.size(), ' '); }

// The type letters of the listed kinds, written out here by kind name: every module kind
// (38..103) stands in exactly one group, the last group for the kinds with no letter.
struct LetterGroup {
  // 0 marks kinds that get no row in the file.
  char letter;
  std::vector<std::string> names;
};
const LetterGroup kModuleLetters[] = {
    {'P', {"M_RESERVE", "M_TOWERREPAIR", "M_TOWERHARDEN", "M_DESCRAMBLER", "M_INSTANTTOWER"}},
    {'S', {"M_LONGSHOT", "M_JUMPJET", "M_ROCKETFUEL", "M_BLESSING", "M_RETRIBUTION", "M_CRATE", "M_ALLMIGHTY"}},
    {'D', {"M_REPAIR", "M_STEALTH", "M_RECON", "M_MINES", "M_PHAY", "M_MINESWEEP", "M_AUTOREPAIR", "M_ARMOREDHULL",
           "M_MINEMORTAR", "M_CLOAK", "M_HSHIELD"}},
    {'X', {"M_ROCKEYE", "M_MORTAR", "M_GRENADES", "M_CLUSTER", "M_ROLLERS", "M_DETONATOR", "M_BOMB", "M_TROCKET",
           "M_CMORTAR", "M_FLARES"}},
    {'E', {"M_PULSE", "M_TRISHOT", "M_SPREADSHOT", "M_MASSDRIVER", "M_SHIELDP", "M_SDISRUPT", "M_REFLECT",
           "M_EXPLOSIVE", "M_PLASMA", "M_PROTON", "M_GAUSS", "M_HWCAPACITOR", "M_CONTAINER", "M_MEGACELL"}},
    {0, {"M_TSHIELD", "M_POINTDEFENSE", "M_MOTIONSENSOR", "M_DUMBFIRE", "M_LEECH", "M_MEGATOWER", "M_SMARTPHAY",
         "M_RGMISSILE", "M_AUTOTARGET", "M_PHASER", "M_WEAPONRESONATOR", "M_DISPERSER"}},
};

// The letter of a kind by the rules above; -1 for a module kind that no group names.
int ExpectedLetter(int kind) {
  // 'V' covers everything below 20, 24 to 37 and everything above 103. What is left at or below 23
  // on the next line is therefore exactly 20 to 23.
  if (kind < 20 || kind > 103 || (kind >= 24 && kind <= 37)) return 'V';
  if (kind <= 23) return 'P';
  // These kinds are matched as a range of numbers and are not listed in the groups, so the order
  // of the kind numbers matters here.
  if (kind >= NameToKind("M_HYPERSPEED") && kind <= NameToKind("M_COMBODEFENSE")) return 0;
  for (const LetterGroup& g : kModuleLetters)
    for (const std::string& name : g.names)
      if (name == KindToName(kind)) return g.letter;
  return -1;
}

class ModulesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the changes below, since Values is shared by the whole process.
    saved_ = Values;
    SetModuleAvailability(0);
    // Values unlike the 10 and 1 of other rows, so the M_GAUSS row proves that the writer reads
    // the current Values.
    Values.C_GAUSS = 777;
    Values.W_GAUSS = 9;
    Values.W_DEFAULT = 1;
    Values.C_HTANK = 500;
  }
  void TearDown() override { Values = saved_; }
  testsupport::TempDir dir_{true};
  GameValues saved_;
};

TEST_F(ModulesFileTest, GoldenHeadRowAndEnd) {
  ASSERT_TRUE(WriteModulesFile());
  const std::string text = testsupport::ReadFile("modules.dat");
  const std::string head =
      ";Module Information\r\n"
      ";ID      Name                                              ETYPE               Norm.Amt. "
      "Def.Price Type      Alternate Weight    Full Name                                         "
      "Description\r\n";
  // The nine padded columns take 9 + 50 + 20 + 5 * 10 + 50 = 179 characters; the description
  // follows unpadded and ends the line.
  const std::string firstRow = Pad("1", 9) + Pad("Longshot", 50) + Pad("M_LONGSHOT", 20) +
                               Pad("1", 10) + Pad("10", 10) + Pad("S", 10) + Pad("1", 10) +
                               Pad("1", 10) + Pad("Longshot", 50) + "Longshot\r\n";
  // Stops the test on a short file, because substr throws when its start lies past the end.
  ASSERT_GE(text.size(), head.size() + firstRow.size());
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.substr(head.size(), firstRow.size()), firstRow);
  // Seven characters: three stars, then two CR LF pairs, the second being an empty line.
  EXPECT_EQ(text.substr(text.size() - 7), "***\r\n\r\n");
  // Every line ends with CR LF.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << i;
    }
  }
}

TEST_F(ModulesFileTest, ReadBackByTheFrontEndsColumns) {
  ASSERT_TRUE(WriteModulesFile());
  const std::vector<ModulesRow> rows = ReadRows(testsupport::ReadFile("modules.dat"));

  // The kinds in the order of their rows: the lettered modules by rising number, then the fixed
  // list. Row i is later compared with entry i.
  std::vector<int> kinds;
  for (int k = 38; k <= 103; ++k) {
    // A gap must stop the test here, because -1 counts as true below and would add a row that
    // nobody expects.
    ASSERT_NE(ExpectedLetter(k), -1) << KindToName(k) << " is in no letter group";
    if (ExpectedLetter(k)) kinds.push_back(k);
  }
  for (int k : {2, 3, 4, 7, 8, 9, 10, 11, 16, 17, 18, 20, 21, 22, 23, 192, 193, 194, 195, 197})
    kinds.push_back(k);
  // Fatal, as the loop below uses the row index to read kinds.
  ASSERT_EQ(rows.size(), kinds.size());
  // Of the 66 kinds from 38 to 103, 12 are in the group without a letter and 7 in the range by
  // number. That leaves 47, and the fixed list adds 20.
  EXPECT_EQ(rows.size(), 67u);  // 19 module kinds have no letter and get no row
  for (size_t i = 0; i < rows.size(); ++i) {
    const ModulesRow& r = rows[i];
    // Price and weight are expected from the same source of rules as the game's, so this loop
    // checks the way through the file; the fixed numbers in spots check the values themselves.
    ModuleInfo info(kinds[i]);
    EXPECT_EQ(r.id, static_cast<int>(i) + 1);  // numbered without gaps
    EXPECT_EQ(r.etype, KindToName(kinds[i]));
    EXPECT_EQ(r.name, KindName(kinds[i]));
    EXPECT_EQ(r.description, KindName(kinds[i]));
    EXPECT_EQ(r.normalAmount, 1);
    EXPECT_EQ(r.fullName, KindName(kinds[i]));
    EXPECT_EQ(r.alternate, 1);
    EXPECT_EQ(r.price, info.cost);
    EXPECT_EQ(r.weight, info.weight);
    EXPECT_EQ(r.type, ExpectedLetter(kinds[i])) << r.etype;
  }
  struct Spot { const char* etype; char type; int price; int weight; };
  const Spot spots[] = {
      {"M_GAUSS", 'E', 777, 9},       {"M_REPAIR", 'D', 10, 1},     {"M_ROCKEYE", 'X', 10, 30},
      {"M_RESERVE", 'P', 10, 1},      {"M_ALLMIGHTY", 'S', 10, 1},  {"M_CONTAINER", 'E', 10, 1},
      {"E_HTANK", 'V', 500, 1},       {"E_TOWER", 'P', 0, 1},       {"E_POD_MK3", 'V', 500, 1},
      {"E_JAMMER", 'V', 500, 1},      {"M_RETRIBUTION", 'S', 0, 1},
  };
  for (const Spot& s : spots) {
    // Without this flag a kind missing from the file would pass, as no comparison would run for
    // it.
    bool found = false;
    for (const ModulesRow& r : rows) {
      if (r.etype != s.etype) continue;
      found = true;
      EXPECT_EQ(r.type, s.type) << s.etype;
      EXPECT_EQ(r.price, s.price) << s.etype;
      EXPECT_EQ(r.weight, s.weight) << s.etype;
    }
    EXPECT_TRUE(found) << s.etype;
  }
  for (const char* missing : {"M_PHASER", "M_TSHIELD", "M_RAPIDFIRE", "E_QUARNPOD"}) {
    for (const ModulesRow& r : rows) EXPECT_NE(r.etype, missing);
  }
}

TEST_F(ModulesFileTest, TypeLetters) {
  for (int k = 0; k < kKindCount; ++k) {
    // A kind that no group names is left out here; the test of the rows above reports it.
    if (ExpectedLetter(k) != -1) {
      EXPECT_EQ(ModuleTypeLetter(k), ExpectedLetter(k)) << KindToName(k);
    }
  }
  struct Case { int kind; char letter; };
  // The first eight sit at the edges of the number ranges, such as 19 against 20 and 23 against
  // 24.
  const Case cases[] = {{1, 'V'}, {19, 'V'}, {20, 'P'}, {23, 'P'}, {24, 'V'}, {37, 'V'},
                        {104, 'V'}, {212, 'V'}, {M_LONGSHOT, 'S'}, {M_TSHIELD, 0},
                        {M_MEGACELL, 'E'}, {M_INSTANTTOWER, 'P'}, {M_FLARES, 'X'},
                        {M_HYPERSPEED, 0}, {M_COMBODEFENSE, 0}, {M_ALLMIGHTY, 'S'}};
  for (const Case& c : cases) EXPECT_EQ(ModuleTypeLetter(c.kind), c.letter) << c.kind;
}

TEST_F(ModulesFileTest, WriteFailureIsReportedAndLeavesNoTemp) {
  // With a directory of that name in the way the final replacement fails, and the writer then has
  // to remove its temporary file.
  std::filesystem::create_directory("modules.dat");  // cannot be replaced by a file
  EXPECT_FALSE(WriteModulesFile());
  EXPECT_FALSE(std::filesystem::exists("modules.dat.tmp"));
  EXPECT_TRUE(std::filesystem::is_directory("modules.dat"));
}

TEST_F(ModulesFileTest, ReplacesAnExistingFileOfOtherLetterCase) {
  // The new content must be found under the old spelling, and the directory may hold one entry
  // only. On a file system that tells letter case apart, a plain write would leave two.
  testsupport::WriteFile("Modules.dat", "old");
  ASSERT_TRUE(WriteModulesFile());
  EXPECT_NE(testsupport::ReadFile("Modules.dat").find(";Module Information"), std::string::npos);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // the file of the other spelling was replaced, not joined by a second
}

}  // namespace
