/*
 * Tests the modules table, a text of fixed-width columns, in both directions: the Format functions
 * write header, rows and end, and ModulesTableReader or ParseModulesRow turns text back into
 * ModulesRow. Most tests start from the one row that Sample builds and compare what comes back
 * with it. Others lay out lines by hand to reach particular columns, so their blank counts depend
 * on the column positions and must change with them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "common/modules_table.h"

namespace {

// Collects rows until Next answers false, which covers a star line, the end of the text and an
// empty text alike.
std::vector<ModulesRow> ReadAll(const std::string& text) {
  std::vector<ModulesRow> rows;
  ModulesTableReader reader(text.data(), text.size());
  ModulesRow row;
  while (reader.Next(&row)) rows.push_back(row);
  return rows;
}

// The texts fit their columns, so a written row reads back unchanged. The negative alternate sends
// a sign through as well.
ModulesRow Sample() {
  ModulesRow r;
  r.id = 12;
  r.name = "Mass Driver";
  r.etype = "M_MASSDRIVER";
  r.normalAmount = 3;
  r.price = 1250;
  r.type = 'E';
  r.alternate = -4;
  r.weight = 17;
  r.fullName = "Mass Driver Mk II";
  r.description = "Fires  slugs.  ";  // inner and trailing blanks belong to the description
  return r;
}

// Uses EXPECT rather than ASSERT, so one run reports every field that differs.
void ExpectSameRow(const ModulesRow& a, const ModulesRow& b) {
  EXPECT_EQ(a.id, b.id);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.etype, b.etype);
  EXPECT_EQ(a.normalAmount, b.normalAmount);
  EXPECT_EQ(a.price, b.price);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.alternate, b.alternate);
  EXPECT_EQ(a.weight, b.weight);
  EXPECT_EQ(a.fullName, b.fullName);
  EXPECT_EQ(a.description, b.description);
}

// Both ends of a column are inclusive, hence the + 1. The description is the last column and has
// no fixed end, which its last of -1 marks.
TEST(ModulesTable, ColumnsFollowEachOtherWithoutGaps) {
  for (int i = 1; i < kModulesColumnCount; ++i)
    EXPECT_EQ(kModulesColumns[i].first, kModulesColumns[i - 1].last + 1) << kModulesColumns[i].title;
  EXPECT_EQ(kModulesColumns[kModulesType].first, 99);
  EXPECT_EQ(kModulesColumns[kModulesDescription].first, 179);
  EXPECT_EQ(kModulesColumns[kModulesDescription].last, -1);
}

TEST(ModulesTable, HeaderPlacesEveryTitleAtItsColumn) {
  const std::string header = FormatModulesHeader();
  ASSERT_EQ(header.substr(0, 21), ";Module Information\r\n");
  const std::string titles = header.substr(21);
  ASSERT_EQ(titles.substr(titles.size() - 2), "\r\n");
  // The semicolon that makes this line a comment takes the first column's place, so the titles are
  // compared from the second column on.
  EXPECT_EQ(titles[0], ';');
  for (int i = 1; i < kModulesColumnCount; ++i)
    EXPECT_EQ(titles.compare(kModulesColumns[i].first, std::string(kModulesColumns[i].title).size(),
                             kModulesColumns[i].title), 0) << kModulesColumns[i].title;
  // The header is all comments: no row comes from it.
  EXPECT_TRUE(ReadAll(header).empty());
}

TEST(ModulesTable, RowRoundTripsFieldForField) {
  const std::string line = FormatModulesRow(Sample());
  EXPECT_EQ(line[99], 'E');
  // The description is written without padding: its own two trailing blanks are followed directly
  // by the line end.
  EXPECT_EQ(line.substr(179), "Fires  slugs.  \r\n");
  const std::vector<ModulesRow> rows = ReadAll(FormatModulesHeader() + line + FormatModulesEnd());
  ASSERT_EQ(rows.size(), 1u);
  ExpectSameRow(rows[0], Sample());
}

// The name column covers places 9 to 58 and etype 59 to 78. Sixty N are cut to 50 and 25 K to 20,
// so the type letter still lands at 99.
TEST(ModulesTable, OverlongFieldsAreCutAndLaterColumnsKeepTheirPlace) {
  ModulesRow r = Sample();
  r.name = std::string(60, 'N');
  r.etype = std::string(25, 'K');
  const std::string line = FormatModulesRow(r);
  EXPECT_EQ(line.compare(59, 20, std::string(20, 'K')), 0);
  EXPECT_EQ(line[99], 'E');
  const std::vector<ModulesRow> rows = ReadAll(line);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, std::string(50, 'N'));
  EXPECT_EQ(rows[0].etype, std::string(20, 'K'));
  EXPECT_EQ(rows[0].price, 1250);
}

TEST(ModulesTable, CommentsStarEndAndLineEnds) {
  const std::string row = FormatModulesRow(Sample());
  std::string lfRow = row;
  // The row ends in CR LF, so the character at size() - 2 is the CR.
  lfRow.erase(lfRow.size() - 2, 1);  // LF only
  std::string bare = row.substr(0, row.size() - 2);  // no line end at all
  struct Case {
    const char* what;
    std::string text;
    size_t rows;
  };
  const Case cases[] = {
      {"CR LF", row + row, 2},
      {"LF", lfRow + lfRow, 2},
      {"comment lines between rows", row + ";a note\r\n;\r\n" + row, 2},
      {"a star line ends the table", row + "*\r\n" + row, 1},
      {"the writer's end", row + FormatModulesEnd() + "\r\n" + row, 1},
      {"empty lines hold no rows", "\r\n" + row + "\n\n" + row, 2},
      {"a last line without a line end is read", row + bare, 2},
      {"a table without its end stops at the end of the text", row, 1},
      {"nothing", "", 0},
  };
  for (const Case& c : cases) {
    const std::vector<ModulesRow> rows = ReadAll(c.text);
    ASSERT_EQ(rows.size(), c.rows) << c.what;
    for (const ModulesRow& r : rows) ExpectSameRow(r, Sample());
  }
}

// A line may stop before any column: texts it does not reach come back empty and the type as 0.
// Blanks that pad a name are dropped.
TEST(ModulesTable, ShortLinesAndTrailingBlanks) {
  struct Case {
    std::string line;
    int32_t id;
    std::string name;
    char type;
    std::string description;
  };
  // Scout ends at place 14, so 45 blanks reach the end of the name column at 59 and 85 reach the
  // type at 99. After the D, 79 more reach the description at 179. The CR after the x is dropped
  // even with no LF behind it.
  const Case cases[] = {
      {"7", 7, "", 0, ""},
      {"7        Scout", 7, "Scout", 0, ""},
      {"7        Scout" + std::string(45, ' '), 7, "Scout", 0, ""},
      {"7        Scout" + std::string(85, ' ') + "D", 7, "Scout", 'D', ""},
      {"7        Scout" + std::string(85, ' ') + "D" + std::string(79, ' ') + "x\r", 7, "Scout", 'D', "x"},
      {"   -3    A", -3, "A", 0, ""},
  };
  for (const Case& c : cases) {
    ModulesRow r;
    ModulesTableReader reader(c.line.data(), c.line.size());
    ASSERT_TRUE(reader.Next(&r)) << c.line;
    EXPECT_EQ(r.id, c.id) << c.line;
    EXPECT_EQ(r.name, c.name) << c.line;
    EXPECT_EQ(r.type, c.type) << c.line;
    EXPECT_EQ(r.description, c.description) << c.line;
    EXPECT_EQ(r.etype, "");
  }
}

// Too large a value is held at INT32_MAX instead of wrapping: 4294967297 would otherwise become 1.
// Ten characters with a sign go down to -999999999 at most, so a field cannot pass the lower
// limit.
TEST(ModulesTable, NumbersAreDecimalsHeldToThe32BitRange) {
  struct Case {
    const char* field;
    int32_t value;
  };
  const Case cases[] = {{"42", 42},          {"  42", 42},         {"-42", -42},       {"+5", 5},
                        {"12ab", 12},        {"ab", 0},            {"", 0},            {"2147483647", INT32_MAX},
                        {"9999999999", INT32_MAX},  {"-999999999", -999999999}, {"4294967297", INT32_MAX},
                        {"12345678901", 1234567890}};  // the field is ten characters wide
  for (const Case& c : cases) {
    std::string line = "1        Name" + std::string(66, ' ');  // up to the amount column (79)
    line += c.field;
    ModulesRow r;
    // The eleventh digit of 12345678901 falls at place 89, past the amount column, so only
    // 1234567890 is read.
    ParseModulesRow(line.data(), line.size(), &r);
    EXPECT_EQ(r.normalAmount, c.value) << c.field;
  }
}

TEST(ModulesTable, LineNumbersCountEveryLine) {
  const std::string text = FormatModulesHeader() + FormatModulesRow(Sample()) + ";x\r\n" + FormatModulesRow(Sample());
  ModulesTableReader reader(text.data(), text.size());
  ModulesRow r;
  ASSERT_TRUE(reader.Next(&r));
  EXPECT_EQ(reader.LineNumber(), 3);
  ASSERT_TRUE(reader.Next(&r));
  EXPECT_EQ(reader.LineNumber(), 5);
  EXPECT_FALSE(reader.Next(&r));
}

}  // namespace
