/*
 * Checks the price list against module tables, both the one in the game directory and small ones
 * made here. Row and Table build a table as text, Parse or Load turns the text into list entries,
 * and the lookups by position, ID and kind string are then compared with the rows that went in.
 * FilterOf states separately which filter each type letter must give, so the expected values do
 * not come from the list under test. The first test needs QUARN_GAME_DIR to be set.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/modules_table.h"
#include "pexal/campaign/module.h"
#include "pexal/campaign/module_price_list.h"
#include "pexal/campaign/pod.h"
#include "test_support.h"

namespace {

// The alternate, weight and description are derived from the ID and name so that a mix-up between
// rows shows: row 2 named Mortar gets alternate 20, weight 3 and the description About Mortar.
ModulesRow Row(int id, const char* name, const char* etype, char type, int amount = 2, int price = 100) {
  ModulesRow r;
  r.id = id;
  r.name = name;
  r.etype = etype;
  r.normalAmount = amount;
  r.price = price;
  r.type = type;
  r.alternate = id * 10;
  r.weight = id + 1;
  r.fullName = name;
  r.description = std::string("About ") + name;
  return r;
}

std::string Table(const std::vector<ModulesRow>& rows) {
  std::string text = FormatModulesHeader();
  for (const ModulesRow& r : rows) text += FormatModulesRow(r);
  return text + FormatModulesEnd() + "\r\n";
}

// The match is on the exact letter, so 'e' is not 'E'. A letter without a filter gives -1.
int FilterOf(char letter) {
  switch (letter) {
    case 'V': return 32;
    case 'D': return 1;
    case 'E': return 2;
    case 'X': return 4;
    case 'P': return 8;
    case 'S': return 16;
    case 'T': return 128;
  }
  return -1;
}

// The built game directory's table, as tools/modtable wrote it, read back field for field.
TEST(ModulePriceList, ReadsTheTableOfTheGameDirectory) {
  const char* dir = std::getenv("QUARN_GAME_DIR");
  // Asserted because the next line builds a std::string from it, which must not be given null.
  ASSERT_NE(dir, nullptr);
  const std::string path = std::string(dir) + "/Modules.dat";
  const std::string text = testsupport::ReadFile(path);
  ASSERT_FALSE(text.empty()) << path;

  ModulePriceList list;
  ASSERT_TRUE(list.Load(path.c_str()));
  ModulesTableReader reader(text.data(), text.size());
  ModulesRow row;
  int n = 0;
  // Reader and list advance together: n is the list position of the row just read and, after the
  // loop, the number of rows.
  for (; reader.Next(&row); ++n) {
    ASSERT_LT(n, list.Count());
    const InventoryItem* item = list.GetAt(n);
    EXPECT_EQ(row.id, n + 1);
    EXPECT_EQ(list.GetById(row.id), item);
    EXPECT_EQ(item->GetId(), row.id);
    EXPECT_EQ(item->GetName(), row.name);
    EXPECT_EQ(item->GetEType(), row.etype);
    EXPECT_EQ(item->GetPrice(), row.price);
    EXPECT_EQ(list.GetPrice(n), row.price);
    EXPECT_EQ(item->GetFilter(), FilterOf(row.type)) << row.etype;
    EXPECT_FALSE(item->IsLocked());
    EXPECT_FALSE(item->IsUnique());
    EXPECT_EQ(list.GetDescription(n), row.description);
    EXPECT_EQ(list.GetAlternate(n), row.alternate);
    if (row.type == 'V') {
      ASSERT_EQ(item->GetType(), InventoryItem::POD) << row.etype;
      EXPECT_EQ(item->GetQuantity(), 1);
    } else {
      ASSERT_EQ(item->GetType(), InventoryItem::MODULE) << row.etype;
      // The cast is valid only because the assertion above has stopped the test for any other
      // type.
      const Module* m = static_cast<const Module*>(item);
      EXPECT_EQ(m->GetQuantity(), row.normalAmount);
      EXPECT_EQ(m->GetNormalAmount(), row.normalAmount);
      EXPECT_EQ(m->GetWeight(), row.weight);
    }
  }
  EXPECT_EQ(n, list.Count());
  EXPECT_EQ(n, 67);
  // The first row: ID 1 at position 0.
  EXPECT_STREQ(list.GetAt(0)->GetEType(), "M_LONGSHOT");
  EXPECT_EQ(list.Find("M_LONGSHOT"), 1);
  EXPECT_EQ(list.GetById(1), list.GetAt(0));
  // Find gives an ID and not a position, so its result goes to GetById and not to GetAt.
  EXPECT_EQ(list.Find("E_HTANK"), list.GetById(list.Find("E_HTANK"))->GetId());
  EXPECT_EQ(list.GetById(list.Find("E_HTANK"))->GetType(), InventoryItem::POD);
}

TEST(ModulePriceList, LettersMakeTheirClassAndFilter) {
  const std::vector<ModulesRow> rows = {
      Row(1, "Walker", "E_POD_MK1", 'V', 5), Row(2, "Repair", "M_REPAIR", 'D'), Row(3, "Pulse", "M_PULSE", 'E'),
      Row(4, "Mortar", "M_MORTAR", 'X'),     Row(5, "Reserve", "M_RESERVE", 'P'), Row(6, "Jump", "M_JUMPJET", 'S'),
      Row(7, "Turret", "E_TURRET", 'T'),     Row(8, "Oddity", "M_ODD", 'Q'),      Row(9, "Lower", "M_LOW", 'e'),
      Row(10, "Blank", "M_BLANK", ' '),
  };
  const std::string text = Table(rows);
  ModulePriceList list;
  list.Parse(text.data(), text.size());
  ASSERT_EQ(list.Count(), 7);  // unknown letters refuse their rows
  // The three refused rows stand last in the table, so list position i still matches rows[i] for
  // the first seven.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(list.GetAt(i)->GetFilter(), FilterOf(rows[static_cast<size_t>(i)].type));
    EXPECT_EQ(list.GetAt(i)->GetType(), i == 0 ? InventoryItem::POD : InventoryItem::MODULE);
    EXPECT_EQ(list.GetDescription(i), rows[static_cast<size_t>(i)].description);
  }
  EXPECT_EQ(list.GetAt(0)->GetQuantity(), 1);  // a vehicle row makes one, whatever the amount
  EXPECT_EQ(list.Find("M_ODD"), -1);
  EXPECT_EQ(list.GetById(8), nullptr);
}

TEST(ModulePriceList, LookupsByIdAndKind) {
  const std::string text = Table({Row(1, "Pulse", "M_PULSE", 'E'), Row(2, "Mortar", "M_MORTAR", 'X'),
                                  Row(3, "Pulse II", "M_PULSE", 'E')});
  ModulePriceList list;
  list.Parse(text.data(), text.size());
  EXPECT_EQ(list.Find("M_PULSE"), 1);  // the first of that kind
  EXPECT_EQ(list.Find("m_pulse"), -1);
  EXPECT_EQ(list.Find("M_LASER"), -1);
  EXPECT_EQ(list.Find(nullptr), -1);
  struct Case {
    int id;
    int position;  // -1: none
  };
  const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {0, -1}, {4, -1}, {-1, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(list.GetById(c.id), c.position < 0 ? nullptr : list.GetAt(c.position)) << c.id;
  // Three rows were read, so positions 5, -1 and 3 all lie outside the list; each getter answers
  // with its own default.
  EXPECT_STREQ(list.GetDescription(5), "");
  EXPECT_EQ(list.GetAlternate(-1), 0);
  EXPECT_EQ(list.GetPrice(3), -1);
}

TEST(ModulePriceList, ARepeatedIdAddsUpAndKeepsDescriptionsInStep) {
  const std::string text = Table({Row(1, "Pulse", "M_PULSE", 'E', 2), Row(1, "Pulse", "M_PULSE", 'E', 3),
                                  Row(2, "Mortar", "M_MORTAR", 'X', 1)});
  ModulePriceList list;
  list.Parse(text.data(), text.size());
  ASSERT_EQ(list.Count(), 2);
  // The amounts 2 and 3 of the two rows with ID 1 add up to 5 in one entry.
  EXPECT_EQ(list.GetAt(0)->GetQuantity(), 5);
  // A description kept for the repeated row would push Mortar's to position 2 and leave About
  // Pulse here.
  EXPECT_EQ(list.GetDescription(1), std::string("About Mortar"));
  EXPECT_EQ(list.GetAlternate(1), 20);
}

TEST(ModulePriceList, LoadReadsThroughTheArchiveLibrary) {
  testsupport::TempDir dir;
  std::string crlf = Table({Row(1, "Pulse", "M_PULSE", 'E'), Row(2, "Mortar", "M_MORTAR", 'X')});
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  std::string unterminated = FormatModulesRow(Row(1, "Pulse", "M_PULSE", 'E'));
  unterminated += FormatModulesRow(Row(2, "Mortar", "M_MORTAR", 'X'));
  // Cuts the CR LF of the last row. This text also has neither header nor end line, so both rows
  // must load without them.
  unterminated.resize(unterminated.size() - 2);
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {{"CR LF", crlf}, {"LF", lf}, {"last line without its end", unterminated}};
  for (const Case& c : cases) {
    const std::string path = dir.file("Modules.dat");
    testsupport::WriteFile(path, c.text);
    ModulePriceList list;
    ASSERT_TRUE(list.Load(path.c_str())) << c.what;
    ASSERT_EQ(list.Count(), 2) << c.what;
    EXPECT_STREQ(list.GetAt(1)->GetName(), "Mortar") << c.what;
    EXPECT_STREQ(list.GetDescription(1), "About Mortar") << c.what;  // no character lost
  }
  ModulePriceList missing;
  EXPECT_FALSE(missing.Load(dir.file("none.dat").c_str()));
  EXPECT_EQ(missing.Count(), 0);
}

TEST(ModulePriceList, CommentsEndLineAndTrailingBlanks) {
  std::string text = FormatModulesHeader() + FormatModulesRow(Row(1, "Pulse", "M_PULSE", 'E')) +
                     ";Pulse guns above, mortars below\r\n" + FormatModulesRow(Row(2, "Mortar  ", "M_MORTAR", 'X')) +
                     "*\r\n" + FormatModulesRow(Row(3, "Late", "M_LATE", 'X'));
  ModulePriceList list;
  list.Parse(text.data(), text.size());
  // The line starting with ';' is skipped and the one with '*' ends the table, which leaves rows 1
  // and 2; row 3 comes after the end.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_STREQ(list.GetAt(1)->GetName(), "Mortar");
  EXPECT_EQ(list.Find("M_LATE"), -1);
}

}  // namespace
