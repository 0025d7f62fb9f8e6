/*
 * Checks the text parsing layers from the bottom up: splitting one line into tokens, matching a
 * token against a keyword list, then reading whole files. The splitter and matcher work on strings
 * in memory. The file tests first write their files, then call LogCurrentDirectory, and only then
 * open them, because the lookup sees just the files present at the last listing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "config_test_support.h"
#include "inc/config/keyword_table.h"
#include "inc/config/text_line_reader.h"
#include "inc/config/token_file.h"
#include "test_support.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Split writes into its input, so the text is copied to a buffer of its own with a closing NUL.
// The tokens are copied out before that buffer goes away.
std::vector<std::string> SplitAll(std::string text, char separator = ' ') {
  TokenLine line;
  line.separator = separator;
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  int n = line.Split(buf.data());
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.push_back(line.Get(i));
  // Asking for the token just past the last one has to give null; this is checked for every input
  // sent through here.
  EXPECT_EQ(line.Get(n), nullptr);
  return out;
}

}  // namespace

TEST(TokenLine, SplitsBySeparatorsAndComments) {
  using V = std::vector<std::string>;
  // Minus and point belong to a token, so "-5 1.5 x" gives three. Runs of separators yield no
  // empty tokens: ",,;; [] " gives none at all.
  struct Case {
    std::string text;
    V want;
  } cases[] = {
      {"a, b;c [d]", {"a", "b", "c", "d"}},
      {"two words # a comment", {"two", "words"}},
      {"\tkey\t 12\r\n", {"key", "12"}},
      {"", {}},
      {"# only a comment", {}},
      {",,;; [] ", {}},
      {"-5 1.5 x", {"-5", "1.5", "x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitAll(c.text), c.want) << c.text;

  // The extra separator character replaces the blank.
  EXPECT_EQ(SplitAll("a=b c", '='), (V{"a", "b c"}));
}

TEST(TokenLine, CommentIsCutFromCallersBuffer) {
  // An array and not a literal, because Split ends the text at the '#'. The blank before it stays,
  // leaving "fog 1 ".
  char text[] = "fog 1 # off later";
  TokenLine line;
  EXPECT_EQ(line.Split(text), 2);
  EXPECT_STREQ(text, "fog 1 ");
}

TEST(TokenLine, LongTokensContinueAndTokensPast80AreDropped) {
  // A piece holds at most 79 characters, so 100 come out as 79 and 21, and the long word uses up
  // two tokens of the line.
  std::string longWord(100, 'x');
  auto parts = SplitAll(longWord + " y");
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], std::string(79, 'x'));
  EXPECT_EQ(parts[1], std::string(21, 'x'));
  EXPECT_EQ(parts[2], "y");

  // Of the numbers 0 to 89 the first 80 are kept, so the last token is "79"; the other ten vanish
  // without changing the result otherwise.
  std::string many;
  for (int i = 0; i < 90; ++i) many += std::to_string(i) + " ";
  auto tokens = SplitAll(many);
  ASSERT_EQ(tokens.size(), 80u);
  EXPECT_EQ(tokens.back(), "79");
}

TEST(TokenLine, StripQuotes) {
  char a[] = "\"name\"";
  char b[] = "\"open";
  char c[] = "plain";
  // A lone quote counts as an opening one and leaves an empty string.
  char d[] = "\"";
  EXPECT_STREQ(StripQuotes(a), "name");
  EXPECT_STREQ(StripQuotes(b), "open");
  EXPECT_STREQ(StripQuotes(c), "plain");
  EXPECT_STREQ(StripQuotes(d), "");
}

TEST(KeywordTable, MatchesKeywordsAndNumbers) {
  // The null entry ends the list. "glide" stands at 1 and 3 to show which index is reported.
  static const char* const words[] = {"city", "glide", "Window", "glide", nullptr};
  KeywordTable table;
  table.Set(words);
  struct Case {
    const char* token;
    int result;
    int out;  // expected out value; -1 = left unchanged
  } cases[] = {
      {"007", KeywordTable::kNumber, 7},
      {"0", KeywordTable::kNumber, 0},
      {"99999999999999", KeywordTable::kNumber, INT_MAX},
      {"-5", KeywordTable::kNoMatch, -1},
      {"1.5", KeywordTable::kNoMatch, -1},
      {"", KeywordTable::kNoMatch, -1},
      {"GLIDE", KeywordTable::kKeyword, 1},  // first of two equal entries wins
      {"window", KeywordTable::kKeyword, 2},
      {"citys", KeywordTable::kNoMatch, -1},
  };
  for (const Case& c : cases) {
    // Preset to a value no match yields, so that a failed match which writes to it is noticed.
    int out = -1;
    EXPECT_EQ(table.Match(c.token, &out), c.result) << c.token;
    EXPECT_EQ(out, c.out) << c.token;
  }
  EXPECT_EQ(table.Match(nullptr, nullptr), KeywordTable::kNoMatch);
}

TEST(TokenFile, LinesTokensAndLineNumbers) {
  TempDir dir(true);
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> firstTokens;  // first token of each line that has tokens
    int lastLineNumber;
  } cases[] = {
      {"plain.txt", "a 1\nb 2\n", {"a", "b"}, 2},
      {"crlf.txt", "a 1\r\n\r\nb 2\r\n", {"a", "b"}, 3},
      {"blank.txt", "\n\n# note\na\n", {"a"}, 4},
      {"nofeed.txt", "a 1\nlast 2", {"a", "last"}, 2},  // the last line is not lost
      {"nul.txt", std::string("a 1\nb", 5) + std::string(1, '\0') + "c\n", {"a", "b"}, 2},
      {"empty.txt", "", {}, 0},
  };
  for (const Case& c : cases) WriteFile(c.name, c.bytes);
  configtest::LogCurrentDirectory();

  for (const Case& c : cases) {
    TokenFile file;
    EXPECT_EQ(file.Open(c.name), !c.bytes.empty()) << c.name;
    // NextLine has to pass over lines without tokens itself, or this loop would stop at the first
    // blank one. They still count: blank.txt gives only "a", yet ends at line number 4.
    std::vector<std::string> got;
    while (file.NextLine() > 0) got.push_back(file.Get(0));
    EXPECT_EQ(got, c.firstTokens) << c.name;
    EXPECT_EQ(file.LineNumber(), c.lastLineNumber) << c.name;
  }

  TokenFile missing;
  EXPECT_FALSE(missing.Open("nothere.txt"));
  // After a failed Open the reads report the end of the data.
  EXPECT_EQ(missing.NextLine(), 0);
  EXPECT_EQ(missing.NextRawLine(), nullptr);
}

TEST(TokenFile, RawLinesKeepLineFeedsAndSplitOverlongLines) {
  TempDir dir(true);
  // The 1500 characters arrive as 999 and 501; only the second piece carries the line feed, which
  // tells a caller where the real line ended.
  WriteFile("long.txt", std::string(1500, 'x') + "\nend");
  configtest::LogCurrentDirectory();

  TokenFile file;
  ASSERT_TRUE(file.Open("long.txt"));
  const char* line = file.NextRawLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), std::string(999, 'x'));
  line = file.NextRawLine();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line), std::string(501, 'x') + "\n");
  line = file.NextRawLine();
  ASSERT_NE(line, nullptr);
  EXPECT_STREQ(line, "end");
  EXPECT_EQ(file.NextRawLine(), nullptr);
}

TEST(TextLineReader, DropsControlCharactersAndKeepsLastLine) {
  TempDir dir(true);
  WriteFile("start.cfg", "one\r\n\ttwo 2\r\n\r\nthree");
  configtest::LogCurrentDirectory();

  TextLineReader reader;
  // Opened in other letters than it was written, since the lookup ignores case.
  ASSERT_TRUE(reader.Open("START.CFG"));
  std::vector<std::string> lines;
  while (const char* l = reader.NextLine()) lines.push_back(l);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two 2", "three"}));
  // The blank third line is not returned but is counted.
  EXPECT_EQ(reader.LineNumber(), 4);

  TextLineReader none;
  EXPECT_FALSE(none.Open("absent.cfg"));
  EXPECT_EQ(none.NextLine(), nullptr);
}
