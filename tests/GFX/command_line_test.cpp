// Splitting the command line into the argument vector, the option parser, and the process
// entry's rebuilt command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GFX/command_line.h"
#include "GFX/win_main.h"

namespace {

// Returns the vector as strings, module path first. It also checks on every call that the returned
// number equals the stored count and that a null pointer ends the vector.
std::vector<std::string> Split(const char* line, int size = GFX_maxArgs) {
  // One slot more than GFX_maxArgs, so that the array has room to spare for the closing null.
  char* vector[GFX_maxArgs + 1];
  int count = -1;
  const int n = GFX_splitCommandLine("C:\\game\\pexal.fun", line, &count, vector, size);
  EXPECT_EQ(n, count);
  EXPECT_EQ(vector[n], nullptr);
  return std::vector<std::string>(vector, vector + n);
}

using Words = std::vector<std::string>;

}  // namespace

TEST(SplitCommandLine, EdgeCases) {
  struct Case {
    const char* name;
    const char* line;
    Words words;  // after the module path
  };
  // A quote that opens a word also ends it, so "ab"cd becomes two words. A quote met inside a word
  // only protects blanks, so x="1 2"3 stays one word and loses just its quotes.
  const Case cases[] = {
      {"empty", "", {}},
      {"blanks only", "  \t ", {}},
      {"quoted words", "a \"b c\" d", {"a", "b c", "d"}},
      {"tabs separate", "a\tb\t\tc", {"a", "b", "c"}},
      {"blanks at the start of quotes", "\"  x y\" z", {"x y", "z"}},
      {"closing quote ends the argument", "\"ab\"cd", {"ab", "cd"}},
      {"quote inside an argument keeps its part", "x=\"1 2\"3 y", {"x=1 23", "y"}},
      {"unclosed quote runs to the end", "\"a b", {"a b"}},
      {"empty quotes give nothing", "\"\" a", {"a"}},
      {"launcher line", "  @C:\\game", {"@C:\\game"}},
  };
  for (const Case& c : cases) {
    Words got = Split(c.line);
    // Stops here on an empty result, since reading got[0] and erasing the first element both need
    // one.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], "C:\\game\\pexal.fun") << c.name;
    got.erase(got.begin());
    EXPECT_EQ(got, c.words) << c.name;
  }
}

TEST(SplitCommandLine, AtMostEighteenWordsAndFiveHundredElevenCharacters) {
  std::string thirty;
  for (int i = 0; i < 30; ++i) thirty += "w" + std::to_string(i) + " ";
  // The module path takes index 0, so 18 words make 19 entries and the last, got[18], is w17. The
  // null needs a slot as well: a vector of size 3 holds the path, one word and the null.
  const Words got = Split(thirty.c_str());
  ASSERT_EQ(got.size(), 19u);
  EXPECT_EQ(got[18], "w17");
  // A smaller vector holds fewer.
  EXPECT_EQ(Split("a b c d", 3).size(), 2u);

  const std::string longWord(600, 'x');
  // The characters beyond 511 are dropped and do not start another word, so the size stays 2.
  const Words cut = Split(longWord.c_str());
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[1].size(), 511u);
}

TEST(ProcessEntry, RebuiltLineSplitsIntoTheSameWords) {
  const std::vector<Words> cases = {
      {"prog"},
      {"prog", "a", "b"},
      {"prog", "with blank", "x"},
      {"prog", "tab\there", "@C:\\Program Files\\Game"},
      {"prog", "/host=localhost|/port=21132", "@{game}"},
  };
  for (const Words& words : cases) {
    std::vector<char*> argv;
    // argv needs writable characters, and its pointers lead into these strings, so the copy must
    // stay unchanged until the line has been joined.
    std::vector<std::string> copy = words;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The joined line leaves out words[0]. Split puts the module path in front, and once that is
    // erased the rest must equal the words from index 1 on, with blanks and tabs inside a word
    // preserved.
    const std::string line = GFX_joinCommandLine(int(words.size()), argv.data());
    Words got = Split(line.c_str());
    got.erase(got.begin());
    EXPECT_EQ(got, Words(words.begin() + 1, words.end())) << line;
  }
}

namespace {
Words g_programArgs;
}  // namespace

// Called by the library's process entry, so it stands outside the unnamed namespace where the
// linker can find it. It keeps copies of the arguments for the test, and returns 42 only if a null
// follows the last one.
int ProgramMain(int argc, char** argv) {
  g_programArgs.assign(argv, argv + argc);
  return argv[argc] == nullptr ? 42 : -1;
}

// The caller's "prog" does not reach the program: argument 0 is replaced by the path of the
// running module.
TEST(ProcessEntry, WinMainCallsTheProgramWithTheModulePath) {
  char a0[] = "prog", a1[] = "one", a2[] = "two words";
  char* argv[] = {a0, a1, a2, nullptr};
  EXPECT_EQ(GFX_processEntry(3, argv), 42);
  ASSERT_EQ(g_programArgs.size(), 3u);
  EXPECT_NE(g_programArgs[0].find("GFX_tests"), std::string::npos);  // this program's own path
  EXPECT_EQ(g_programArgs[1], "one");
  EXPECT_EQ(g_programArgs[2], "two words");
}

TEST(Getopt, OptionsAndTheirArguments) {
  struct Case {
    const char* name;
    Words words;
    const char* letters;
    std::vector<std::pair<int, std::string>> results;  // letter or code, argument ("-" none)
  };
  // Code -1 means the words are used up, -2 a word that is not an option, and -3 a bad option or a
  // missing argument. After -3 the parser can go on: "-azb" with letters "ab" gives a, -3 for z,
  // then b, then -1.
  const Case cases[] = {
      {"flags", {"p", "-a", "-b"}, "ab", {{'a', "-"}, {'b', "-"}, {-1, "-"}}},
      {"grouped flags", {"p", "-ab"}, "ab", {{'a', "-"}, {'b', "-"}, {-1, "-"}}},
      {"attached argument", {"p", "-ofile"}, "o:", {{'o', "file"}, {-1, "-"}}},
      {"argument in the next word", {"p", "-o", "file", "-a"}, "ao:", {{'o', "file"}, {'a', "-"}, {-1, "-"}}},
      {"missing argument", {"p", "-o"}, "o:", {{-3, "-"}}},
      {"unknown letter", {"p", "-z", "-a"}, "ab", {{-3, "-"}, {'a', "-"}, {-1, "-"}}},
      {"unknown letter in a group", {"p", "-azb"}, "ab", {{'a', "-"}, {-3, "-"}, {'b', "-"}, {-1, "-"}}},
      {"lone dash is not read past", {"p", "-", "-a"}, "a", {{-3, "-"}, {'a', "-"}, {-1, "-"}}},
      {"colon is no letter", {"p", "-:"}, "a:", {{-3, "-"}}},
      {"double dash", {"p", "--a"}, "a", {{-3, "-"}}},
      {"not an option", {"p", "file"}, "a", {{-2, "-"}}},
      {"no words", {"p"}, "a", {{-1, "-"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> copy = c.words;
    std::vector<char*> argv;
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The parser keeps its place between calls, so without this a case would continue from where
    // the previous one stopped.
    GFX_resetGetopt();
    for (const auto& [want, wantArg] : c.results) {
      // Cleared before each call, so an argument left from the previous option cannot pass for
      // this one's.
      char* arg = nullptr;
      const int got = GFX_getopt(int(c.words.size()), argv.data(), c.letters, &arg);
      EXPECT_EQ(got, want) << c.name;
      EXPECT_EQ(arg ? std::string(arg) : std::string("-"), wantArg) << c.name;
    }
  }
}
