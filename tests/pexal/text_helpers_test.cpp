// The front end's text helpers: the line reader over files through the archive library, the
// tokenizer, the key/value split, the file-exists test and the angle helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "pexal/line_reader.h"
#include "pexal/string_tokenizer.h"
#include "pexal/text_helpers.h"
#include "qpkapilib/qpkapi.h"
#include "test_support.h"

namespace {

// Binary mode writes "\r\n" and zero bytes exactly as given, and an existing file is truncated, so
// cases can reuse a name. ASSERT_NE returns only from this helper: the calling test goes on.
void WriteFile(const char* name, const std::string& bytes) {
  FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Every line the reader delivers with a buffer of max bytes, and the final line count.
std::vector<std::string> ReadAll(const char* name, int max, int* count = nullptr) {
  LineReader reader(name);
  std::vector<std::string> lines;
  std::vector<char> buffer(size_t(max > 0 ? max : 1) + 8, '#');
  while (const char* line = reader.ReadLine(buffer.data(), max)) lines.emplace_back(line);
  EXPECT_EQ(reader.ReadLine(buffer.data(), max), nullptr) << "stays at the end";
  if (count) *count = reader.m_LineCount;
  return lines;
}

// A scratch directory logged with the archive library; the files looked up by plain name are
// written before it is logged (the listing is read once).
class TextHelpers : public ::testing::Test {
 protected:
  testsupport::TempDir dir_{true};
  void SetUp() override {
    // The capitals matter: later tests ask for these two files in lower case and must still find
    // them.
    WriteFile("Mixed.TXT", "x\n");
    WriteFile("There.DAT", "1");
    // Success is 1 here but 0 for the logging below. If either check fails, the test body is
    // skipped.
    ASSERT_EQ(QPKAPI::Init(4, 4), 1);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }
  void TearDown() override { QPKAPI::Init(4, 4); }
};

TEST_F(TextHelpers, LineReaderEdgeCases) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* what;
    // The explicit length carries data past a zero byte: 9 covers "ab\ncd", the zero and "ef\n",
    // where a plain literal would stop after "cd".
    std::string bytes;
    // Includes the terminating zero: max 4 leaves room for 3 bytes, so "abcdefg\n" arrives as
    // "abc", "def" and "g\n", and max 1 leaves none.
    int max;
    Lines want;
  } cases[] = {
      {"LF lines", "a\nbc\n", 80, {"a\n", "bc\n"}},
      {"CR LF kept", "a\r\nb\r\n", 80, {"a\r\n", "b\r\n"}},
      {"last line without newline is delivered", "a\nlast", 80, {"a\n", "last"}},
      {"zero byte ends the data", std::string("ab\ncd\0ef\n", 9), 80, {"ab\n", "cd"}},
      {"zero byte at a line start", std::string("ab\n\0ef\n", 7), 80, {"ab\n"}},
      {"long line in pieces of max - 1", "abcdefg\n", 4, {"abc", "def", "g\n"}},
      {"piece ends right before the newline", "abc\n", 4, {"abc", "\n"}},
      {"empty lines", "\n\n", 80, {"\n", "\n"}},
      {"empty file", "", 80, {}},
      {"smallest usable buffer", "ab", 2, {"a", "b"}},
      {"no room for a byte: nothing", "ab\n", 1, {}},
      {"no buffer size at all", "ab\n", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written after the directory was logged, so the listing does not know it; the "./" below
    // opens it directly.
    WriteFile("lines.txt", c.bytes);
    int count = -1;
    EXPECT_EQ(ReadAll("./lines.txt", c.max, &count), c.want);
    // Counts delivered pieces, not lines in the file: the one long line read with max 4 counts as
    // 3.
    EXPECT_EQ(count, int(c.want.size()));
  }
}

TEST_F(TextHelpers, LineReaderFindsArchiveNamesAndSurvivesMissingFiles) {
  EXPECT_EQ(ReadAll("mixed.txt", 80), std::vector<std::string>{"x\n"});
  EXPECT_EQ(ReadAll("./Mixed.TXT", 80), std::vector<std::string>{"x\n"}) << "a path is opened directly";
  EXPECT_TRUE(ReadAll("nowhere.txt", 80).empty());
  LineReader none(nullptr);
  char buffer[8];
  EXPECT_EQ(none.ReadLine(buffer, 8), nullptr);
  EXPECT_EQ(none.ReadLine(nullptr, 8), nullptr);
}

// Delimiters are a set of single characters, not a separator string: with ", " the text "a, b,,c"
// gives three tokens, where a match on the pair would leave "b,,c" whole.
TEST(StringTokenizerTest, Tokens) {
  using Tokens = std::vector<std::string>;
  struct Case {
    const char* what;
    const char* text;
    const char* delimiters;  // "-" for the one-argument constructor
    Tokens want;
  } cases[] = {
      {"blank is no default delimiter", "two words\tthird", "-", {"two words", "third"}},
      {"runs of delimiters count as one", "\t\ta\r\n\r\nb\t", "-", {"a", "b"}},
      {"own delimiters", "a, b,,c", ", ", {"a", "b", "c"}},
      {"empty delimiters mean the default", "a b\tc", "", {"a b", "c"}},
      {"only delimiters", "\n\t\r", "-", {}},
      {"empty text", "", "-", {}},
      {"null text", nullptr, "-", {}},
      {"null text, own delimiters", nullptr, ",", {}},
      {"null delimiters", "a\tb", nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The null test comes first because strcmp must not get a null pointer; that case goes to the
    // two-argument constructor and gives no tokens.
    const bool one = c.delimiters && std::strcmp(c.delimiters, "-") == 0;
    StringTokenizer t = one ? StringTokenizer(c.text) : StringTokenizer(c.text, c.delimiters);
    Tokens got;
    for (int i = 0; i < t.Count(); ++i) got.emplace_back(t.GetToken(i));
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(t.GetToken(-1), nullptr);
    EXPECT_EQ(t.GetToken(t.Count()), nullptr);
  }
  EXPECT_EQ(StringTokenizer().Count(), 0);
}

// The first run of blanks and "=" ends the key, so "a=b=c" keeps "b=c" as its value. Text from the
// first line break on is dropped. When nothing follows the separators they stay in the key: "Ends
// = \r\n" gives "Ends = ".
TEST(SplitKeyValueTest, Lines) {
  struct Case {
    const char* line;
    const char* key;
    const char* value;
  } cases[] = {
      {"Width 800", "Width", "800"},
      {"Width=800", "Width", "800"},
      {"Width = 800\r\n", "Width", "800"},
      {"Name =  two words trailing ", "Name", "two words trailing "},
      {"NoSeparator\n", "NoSeparator", ""},
      {"Ends=", "Ends=", ""},
      {"Ends = \r\n", "Ends = ", ""},
      {" leading", "", "leading"},
      {"a=b=c", "a", "b=c"},
      {"cut\nhere=1", "cut", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const KeyValue kv = SplitKeyValue(c.line);
    EXPECT_EQ(kv.key, c.key);
    EXPECT_EQ(kv.value, c.value);
  }
  EXPECT_EQ(SplitKeyValue(nullptr).key, "");
}

TEST_F(TextHelpers, StrDupAndArchiveFileExists) {
  EXPECT_EQ(StrDup(nullptr), nullptr);
  char* copy = StrDup("text");
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy, "text");
  std::free(copy);
  EXPECT_TRUE(ArchiveFileExists("there.dat"));
  EXPECT_TRUE(ArchiveFileExists("./There.DAT"));
  EXPECT_FALSE(ArchiveFileExists("absent.dat"));
  EXPECT_FALSE(ArchiveFileExists(nullptr));
}

TEST(AngleHelpers, Values) {
  const double twoPi = 2 * M_PI;
  // y grows downward, so angles run counterclockwise as seen on the screen: from (5,5) to (6,6) is
  // right and down, 315 degrees or 7 pi / 4. Two equal points give 0.
  struct Case {
    double x1, y1, x2, y2, want;
  } between[] = {
      {0, 0, 1, 0, 0},           {0, 0, 0, -1, M_PI / 2},  // up the screen
      {0, 0, -1, 0, M_PI},       {0, 0, 0, 1, 3 * M_PI / 2},
      {5, 5, 6, 6, 7 * M_PI / 4}, {0, 0, 0, 0, 0},
  };
  for (const Case& c : between)
    EXPECT_NEAR(AngleBetween(c.x1, c.y1, c.x2, c.y2), c.want, 1e-12) << c.x2 << "," << c.y2;
  // The helper works with pi rounded to 3.141592654, about 4e-10 off M_PI. At a tolerance of
  // 1e-12, switching it to M_PI would fail here.
  EXPECT_NEAR(DegToRad(180), 3.141592654, 1e-12);
  EXPECT_NEAR(RadToDeg(3.141592654), 180, 1e-12);
  EXPECT_NEAR(RadToDeg(DegToRad(37.5)), 37.5, 1e-12);
  struct Norm {
    // The result range includes both ends: 2 pi stays 2 pi and is not wrapped to 0, while 2 pi + 1
    // becomes 1.
    double in, want;
  } norms[] = {{-0.5, twoPi - 0.5}, {0, 0}, {twoPi, twoPi}, {twoPi + 1, 1}, {-3 * twoPi - 1, twoPi - 1}, {3, 3}};
  for (const Norm& n : norms) EXPECT_NEAR(NormalizeAngle(n.in), n.want, 1e-9) << n.in;
  // Far-out and non-finite angles end (the plain loops would not).
  const double far = NormalizeAngle(1e300);
  // Only the range is checked: neighbouring doubles near 1e300 lie much further apart than a full
  // turn.
  EXPECT_GE(far, 0);
  EXPECT_LE(far, twoPi);
  EXPECT_TRUE(std::isinf(NormalizeAngle(INFINITY)));
  EXPECT_TRUE(std::isnan(NormalizeAngle(NAN)));
}

}  // namespace
