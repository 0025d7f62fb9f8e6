// The walk over every logged entry, and the wildcard match.
#include "qpk_fixture.h"

using namespace qpktest;
using FileIterator = QPKAPI::FileIterator;

namespace {

// The position outside the walk is the one with directory, library and file index all at -1. A
// default-constructed iterator has it, and stepping off either end leads to it, so the loops below
// use this check as their stop condition.
bool BeforeStart(const FileIterator& it) {
  return it.mCurLogDir == -1 && it.mCurLogLib == -1 && it.mCurFileIndex == -1;
}

// Builds a layout with gaps for the iterator tests, so that a walk has to cross from the directory
// to the libraries and skip free library slots between them.
class IteratorTest : public QpkTest {
 protected:
  // Directory entries a.txt, B.WAV; library slot 0 unused; slot 1 with two members; slot 3 with one.
  void LogContainers() {
    Write("B.WAV", "b");
    Write("a.txt", "a");
    // The directory is logged before the .qpk files are written. The listing is fixed at that
    // moment, so the library files do not show up as loose entries in the walk.
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
    // Stored with zz.wav first, but logging sorts the members, so Long Name.txt becomes index 0
    // and zz.wav index 1.
    Write("x.qpk", BuildQpk({{"zz.wav", "ZZ.WAV", "1"}, {"Long Name.txt", "LONGNA~1.TXT", "2"}}));
    Write("y.qpk", BuildQpk({{"last.bin", "LAST.BIN", "3"}}));
    Write("pad.qpk", BuildQpk({{"pad", "PAD", "p"}}));
    ASSERT_EQ(QPKAPI::LogLib("pad.qpk"), 0);
    ASSERT_EQ(QPKAPI::LogLib("x.qpk"), 1);
    // The "./" spelling passes the duplicate check, which lets the same file fill a second slot.
    ASSERT_EQ(QPKAPI::LogLib("./pad.qpk"), 2);
    ASSERT_EQ(QPKAPI::LogLib("y.qpk"), 3);
    // Slots 0 and 2 are freed only after slots 1 and 3 are taken; freeing them earlier would let
    // the next library move into the lower slot.
    QPKAPI::UnlogLib(0);
    QPKAPI::UnlogLib(2);
  }

  // The dir/lib/index triple and long name of every step.
  static std::string Describe(const FileIterator& it) {
    // The name is null at the before-start position, and appending a null pointer to a std::string
    // is undefined, hence the substitute text.
    const char* name = it.GetName(false);
    return std::to_string(it.mCurLogDir) + "/" + std::to_string(it.mCurLogLib) + "/" +
           std::to_string(it.mCurFileIndex) + " " + (name ? name : "<null>");
  }

  // The directory comes first, then the library slots in rising order. Inside a container the
  // order ignores case: a.txt precedes B.WAV, although 'B' sorts before 'a' by byte value.
  const std::vector<std::string> kWalk = {
      "0/-1/0 a.txt", "0/-1/1 B.WAV", "-1/1/0 Long Name.txt", "-1/1/1 zz.wav", "-1/3/0 last.bin",
  };
};

TEST_F(IteratorTest, NothingLogged) {
  QPKAPI::UnlogDir(0);
  FileIterator first = FileIterator::First();
  FileIterator last = FileIterator::Last();
  EXPECT_TRUE(BeforeStart(first));
  EXPECT_TRUE(BeforeStart(last));
  EXPECT_EQ(first.GetName(false), nullptr);
  EXPECT_EQ(first.GetName(true), nullptr);
  EXPECT_TRUE(BeforeStart(FileIterator()));
}

TEST_F(IteratorTest, ForwardWalkThenStartsOver) {
  LogContainers();
  std::vector<std::string> seen;
  for (FileIterator it = FileIterator::First(); !BeforeStart(it); ++it) seen.push_back(Describe(it));
  EXPECT_EQ(seen, kWalk);

  // From the last entry, -1/3/0, one step gives before-start and the next step gives the first
  // entry again, so a loop that misses the before-start check would go round forever.
  FileIterator it = FileIterator::Last();
  ++it;
  EXPECT_TRUE(BeforeStart(it));
  ++it;
  EXPECT_EQ(Describe(it), kWalk.front());
}

TEST_F(IteratorTest, BackwardWalkEndsBeforeStart) {
  LogContainers();
  std::vector<std::string> seen;
  // Inserting at the front reverses the backward walk, so the result can be compared with the same
  // list as the forward walk.
  for (FileIterator it = FileIterator::Last(); !BeforeStart(it); --it) seen.insert(seen.begin(), Describe(it));
  EXPECT_EQ(seen, kWalk);

  // Stepping back from the first entry of slot 0 ends the walk instead of wrapping around.
  FileIterator it = FileIterator::First();
  --it;
  EXPECT_TRUE(BeforeStart(it));
}

TEST_F(IteratorTest, LibrariesOnlyAndPostfixSteps) {
  LogContainers();
  QPKAPI::UnlogDir(0);
  FileIterator it = FileIterator::First();
  EXPECT_EQ(Describe(it), "-1/1/0 Long Name.txt");
  // The postfix forms must return the old position as an independent copy; the checks on both
  // objects would fail if they shared state.
  FileIterator before = it++;
  EXPECT_EQ(Describe(before), "-1/1/0 Long Name.txt");
  EXPECT_EQ(Describe(it), "-1/1/1 zz.wav");
  before = it--;
  EXPECT_EQ(Describe(before), "-1/1/1 zz.wav");
  EXPECT_EQ(Describe(it), "-1/1/0 Long Name.txt");
  --it;  // no directory with entries: before-start
  EXPECT_TRUE(BeforeStart(it));
  FileIterator copy(FileIterator::Last());
  EXPECT_EQ(Describe(copy), "-1/3/0 last.bin");
}

TEST_F(IteratorTest, NamesAndMatches) {
  LogContainers();
  FileIterator it = FileIterator::First();
  EXPECT_STREQ(it.GetName(true), "");  // loose files have no short name
  // Two steps lead past B.WAV to index 0 of library slot 1.
  ++it;
  ++it;
  EXPECT_STREQ(it.GetName(false), "Long Name.txt");
  EXPECT_STREQ(it.GetName(true), "LONGNA~1.TXT");
  // The pattern is tried against the long name. In the front end, which respects case, *.txt
  // matches and *.TXT does not; the short name LONGNA~1.TXT would give the opposite result.
  EXPECT_TRUE(it.Matches("*.txt"));
  EXPECT_TRUE(it.Matches("L*"));
  EXPECT_EQ(it.Matches("*.TXT"), !kFrontEnd);

  std::vector<std::string> wav;
  for (FileIterator w = FileIterator::First(); !BeforeStart(w); ++w) {
    if (w.Matches("*.wav")) wav.push_back(w.GetName(false));
  }
  const std::vector<std::string> want =
      kFrontEnd ? std::vector<std::string>{"zz.wav"} : std::vector<std::string>{"B.WAV", "zz.wav"};
  EXPECT_EQ(wav, want);
}

// The start slot itself is part of the search: directory slot 0 is found from start 0. Libraries
// sit in slots 1 and 3, so a forward search from 2 gives 3 and a backward one gives 1. A start of
// -1 gives 3 in both directions, so a forward search of the whole table has to begin at 0, and a
// start of 4 is already past the end.
TEST_F(IteratorTest, SlotSearches) {
  LogContainers();
  struct Case {
    int (*search)(int, bool);
    int start;
    bool forward;
    int want;
  } cases[] = {
      {FileIterator::NextLoggedLib, 0, true, 1},   {FileIterator::NextLoggedLib, 2, true, 3},
      {FileIterator::NextLoggedLib, -1, false, 3}, {FileIterator::NextLoggedLib, 2, false, 1},
      {FileIterator::NextLoggedLib, 0, false, -1}, {FileIterator::NextLoggedLib, 4, true, -1},
      {FileIterator::NextLoggedLib, -1, true, 3},  {FileIterator::NextLoggedDir, 0, true, 0},
      {FileIterator::NextLoggedDir, -1, false, 0}, {FileIterator::NextLoggedDir, 1, true, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.search(c.start, c.forward), c.want) << c.start << " " << c.forward;
  }
}

// The two expectation columns differ only in rows where pattern and text differ in case. A '*' may
// match nothing, while '?' needs exactly one character, so "*?" fails on an empty text. "*.*"
// needs a real dot, so "noext" does not match.
TEST(WildcardMatch, Cases) {
  struct Case {
    const char* pattern;
    const char* text;
    bool frontEnd;
    bool mission;
  } cases[] = {
      {"*.wav", "a.wav", true, true},
      {"*.wav", ".wav", true, true},
      {"*.wav", "a.wave", false, false},
      {"*.wav", "a.WAV", false, true},
      {"a?c", "abc", true, true},
      {"a?c", "ac", false, false},
      {"**", "", true, true},
      {"*", "", true, true},
      {"", "", true, true},
      {"*?", "", false, false},
      {"?", "", false, false},
      {"", "a", false, false},
      {"A*", "abc", false, true},
      {"a***c", "abbbc", true, true},
      {"*a*b*", "xxaxxbxx", true, true},
      {"*a*b", "xxaxxbxxc", false, false},
      {"Sound??.wav", "SOUND01.WAV", false, true},
      {"*.*", "noext", false, false},
      {"*.*", "a.b", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WildcardMatch(c.pattern, c.text), kFrontEnd ? c.frontEnd : c.mission)
        << "'" << c.pattern << "' vs '" << c.text << "'";
  }
}

}  // namespace
