// Logging and unlogging libraries and directories, and every way a library file can be bad.
#include <filesystem>

#include "qpk_fixture.h"

using namespace qpktest;

namespace {

// The corruption tests rely on this layout: 12 header bytes and two 29-byte records put the name
// pool at 70, its 10 + 9 bytes put the data at 89, and 12 + 6 data bytes end the image at 107.
const std::vector<Member> kTwoMembers = {
    {"alpha.txt", "ALPHA.TXT", "first member"},
    {"Beta.dat", "BETA.DAT", "second"},
};

// The slot numbers expected in these tests depend on the fixture's table of 4 libraries and 1
// directory.
class LogLibTest : public QpkTest {};

TEST_F(LogLibTest, LogsAndSortsMembersCaseInsensitively) {
  Write("lib.qpk", BuildQpk({{"zeta", "ZETA", "z"}, {"Alpha", "ALPHA", "a"}, {"beta", "BETA", "b"}}));
  int slot = QPKAPI::LogLib("lib.qpk");
  ASSERT_EQ(slot, 0);
  const LoggedLib& ll = QPKAPI::m_LoggedLibs[0];
  ASSERT_EQ(ll.NumEntries, 3);
  EXPECT_STREQ(ll.Entries[0].FName, "Alpha");
  EXPECT_STREQ(ll.Entries[1].FName, "beta");
  EXPECT_STREQ(ll.Entries[2].FName, "zeta");
  // The short name has to move together with its long name when the entries are sorted; zeta was
  // stored first and ends up last.
  EXPECT_STREQ(ll.Entries[2].ShortName, "ZETA");
  EXPECT_STREQ(ll.LibName, "lib.qpk");
  EXPECT_EQ(ll.CurBase, 0);
  EXPECT_EQ(QPKAPI::GetError(), 0);
}

// Every prefix of a good library is a truncated one: each must fail with a short read, close
// its stream and leave every slot free.
TEST_F(LogLibTest, EveryTruncationFailsWithShortRead) {
  const std::string good = BuildQpk(kTwoMembers);
  const int fds = OpenDescriptors();
  // Covers lengths 0 to 106 of the 107-byte image. Even the longest prefix must fail, because the
  // last member's data ends exactly at the end of the file. A cut inside the magic counts as a
  // short read, not as a foreign format.
  for (size_t len = 0; len < good.size(); ++len) {
    Write("cut.qpk", good.substr(0, len));
    EXPECT_EQ(QPKAPI::LogLib("cut.qpk"), -1) << "length " << len;
    EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_SHORT_READ) << "length " << len;
    EXPECT_EQ(SlotsInUse(), 0) << "length " << len;
  }
  EXPECT_EQ(OpenDescriptors(), fds);
  // The same path logs once the file is whole, so the failed attempts left nothing behind that
  // blocks it.
  Write("cut.qpk", good);
  EXPECT_EQ(QPKAPI::LogLib("cut.qpk"), 0);
}

TEST_F(LogLibTest, CorruptLibrariesFailWithTheirCodeAndLeaveNoSlot) {
  const std::string good = BuildQpk(kTwoMembers);
  // The position of a third record is the first byte after the two real ones, which is where the
  // name pool starts.
  const size_t poolStart = RecordPos(2);
  const size_t dataStart = poolStart + std::string("alpha.txt").size() + 1 + std::string("Beta.dat").size() + 1;
  // The explicit length of 4 matters for the zero magic, which would otherwise become an empty
  // string and shorten the image.
  auto withMagic = [&](const char* magic) { return std::string(magic, 4) + good.substr(4); };
  auto poked = [&](size_t pos, uint32_t v) {
    std::string image = good;
    PokeU32(image, pos, v);
    return image;
  };
  auto unterminatedPool = [&] {
    std::string image = good;
    image[dataStart - 1] = 'x';  // the last name runs into the member data
    return image;
  };
  // Inside a record the data offset is at 17 (4 bytes of name offset plus 13 of short name) and
  // the size at 21. In the wrapping case the second member starts at 101, and 101 + 0xFFFFFFF0 is
  // 85 in 32 bits, which is below 107, so a 32-bit sum would pass an end check. With data starting
  // at 89, a first name offset of 90 gives a pool length of -1, and 89 gives 0.
  struct Case {
    const char* what;
    std::string image;
    int error;
  } cases[] = {
      {"lower-case magic", withMagic("qpk2"), QPKAPI::ERR_NOT_QPK},
      {"older magic", withMagic("QPK1"), QPKAPI::ERR_NOT_QPK},
      {"zero magic", withMagic("\0\0\0\0"), QPKAPI::ERR_NOT_QPK},
      {"no member", std::string("QPK2") + std::string(8, '\0'), QPKAPI::ERR_NOT_QPK},
      {"count one too many", poked(4, 3), QPKAPI::ERR_SHORT_READ},
      {"huge count", poked(4, 0xFFFFFFFFu), QPKAPI::ERR_SHORT_READ},
      {"data offset past the end", poked(RecordPos(1) + 17, static_cast<uint32_t>(good.size())),
       QPKAPI::ERR_SHORT_READ},
      {"size past the end", poked(RecordPos(1) + 21, 1000), QPKAPI::ERR_SHORT_READ},
      {"offset plus size wraps", poked(RecordPos(1) + 21, 0xFFFFFFF0u), QPKAPI::ERR_SHORT_READ},
      {"pool runs past the end", poked(RecordPos(0), 0), QPKAPI::ERR_SHORT_READ},
      {"pool of negative length", poked(RecordPos(0), static_cast<uint32_t>(dataStart + 1)),
       QPKAPI::ERR_SHORT_READ},
      {"empty pool", poked(RecordPos(0), static_cast<uint32_t>(dataStart)), QPKAPI::ERR_SHORT_READ},
      {"name before the pool", poked(RecordPos(1), 3), QPKAPI::ERR_SHORT_READ},
      {"name behind the pool", poked(RecordPos(1), static_cast<uint32_t>(dataStart)), QPKAPI::ERR_SHORT_READ},
      {"name without terminator", unterminatedPool(), QPKAPI::ERR_SHORT_READ},
  };
  const int fds = OpenDescriptors();
  for (const Case& c : cases) {
    Write("bad.qpk", c.image);
    EXPECT_EQ(QPKAPI::LogLib("bad.qpk"), -1) << c.what;
    // Reading the error also resets it, so each case starts with no error pending.
    EXPECT_EQ(QPKAPI::GetError(), c.error) << c.what;
    EXPECT_EQ(SlotsInUse(), 0) << c.what;
  }
  EXPECT_EQ(OpenDescriptors(), fds);
}

TEST_F(LogLibTest, OpenFailuresAndNonLibraries) {
  // On Linux fopen can open a directory for reading, so a non-null stream does not prove that the
  // path is a file. A folder must still be reported as an open failure, not as a short read.
  std::filesystem::create_directory("folder.qpk");
  Write("empty.qpk", "");
  struct Case {
    const char* path;
    int error;
  } cases[] = {
      {"missing.qpk", QPKAPI::ERR_LIB_OPEN},
      {"folder.qpk", QPKAPI::ERR_LIB_OPEN},
      {"empty.qpk", QPKAPI::ERR_SHORT_READ},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QPKAPI::LogLib(c.path), -1) << c.path;
    EXPECT_EQ(QPKAPI::GetError(), c.error) << c.path;
  }
  EXPECT_EQ(SlotsInUse(), 0);
}

TEST_F(LogLibTest, DuplicatePathsUnderTheNameComparison) {
  Write("sounds.qpk", BuildQpk(kTwoMembers));
  ASSERT_EQ(QPKAPI::LogLib("sounds.qpk"), 0);
  // The comparison ignores case and comes before the open: on a case-sensitive file system no
  // SOUNDS.QPK exists, yet the error is "already logged" and not an open failure.
  EXPECT_EQ(QPKAPI::LogLib("SOUNDS.QPK"), -1);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_LIB_LOGGED);
  // Paths are compared as given: the same file under another spelling logs a second time.
  EXPECT_EQ(QPKAPI::LogLib("./sounds.qpk"), 1);
  EXPECT_EQ(SlotsInUse(), 2);
}

TEST_F(LogLibTest, TableFullAndSlotReuse) {
  Write("lib.qpk", BuildQpk(kTwoMembers));
  std::string path = "lib.qpk";
  // Each round puts another "./" in front (lib.qpk, ./lib.qpk, ././lib.qpk and so on), so one file
  // fills all four slots under different spellings.
  for (int i = 0; i < 4; ++i, path = "./" + path) ASSERT_EQ(QPKAPI::LogLib(path.c_str()), i) << path;
  // There is no other.qpk, so the full table is reported before the file is opened.
  EXPECT_EQ(QPKAPI::LogLib("other.qpk"), -1);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_LIB_TABLE_FULL);
  // Frees the spelling "./lib.qpk" along with slot 1, which is why that exact path can be logged
  // again below.
  EXPECT_EQ(QPKAPI::UnlogLib(1), 1);
  EXPECT_EQ(QPKAPI::LogLib("lib.qpk"), -1);  // still logged in slot 0
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_LIB_LOGGED);
  EXPECT_EQ(QPKAPI::LogLib("./lib.qpk"), 1);  // the lowest free slot
}

TEST_F(LogLibTest, UnlogSlotsOutsideTheTableChangeNothing) {
  Write("lib.qpk", BuildQpk(kTwoMembers));
  ASSERT_EQ(QPKAPI::LogLib("lib.qpk"), 0);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  // Slots run from 0 to the table size minus 1, so -1 and the size itself are the nearest values
  // outside. Such a call returns 0 and sets the error, while unlogging a free slot within the
  // range returns 1 and sets none.
  struct Case {
    int (*unlog)(int);
    int slot;
  } cases[] = {
      {QPKAPI::UnlogLib, -1},
      {QPKAPI::UnlogLib, QPKAPI::m_MaxLoggedLibs},
      {QPKAPI::UnlogDir, -1},
      {QPKAPI::UnlogDir, QPKAPI::m_MaxLoggedDirs},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.unlog(c.slot), 0) << c.slot;
    EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_BAD_SLOT) << c.slot;
  }
  EXPECT_EQ(SlotsInUse(), 1);
  EXPECT_NE(QPKAPI::m_LoggedDirs[0].Path, nullptr);
  EXPECT_EQ(QPKAPI::UnlogLib(3), 1);  // a free slot in range
  EXPECT_EQ(QPKAPI::GetError(), 0);
}

TEST_F(LogLibTest, UnlogAllLibsKeepsDirectories) {
  Write("a.qpk", BuildQpk(kTwoMembers));
  Write("b.qpk", BuildQpk({{"other", "OTHER", "o"}}));
  ASSERT_EQ(QPKAPI::LogLib("a.qpk"), 0);
  ASSERT_EQ(QPKAPI::LogLib("b.qpk"), 1);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  QPKAPI::UnlogAllLibs();
  EXPECT_EQ(SlotsInUse(), 0);
  EXPECT_NE(QPKAPI::m_LoggedDirs[0].Path, nullptr);
  // The member existed only in b.qpk, and the directory that is still logged has no such file, so
  // the lookup finds nothing.
  EXPECT_EQ(QPKAPI::FOPEN("other", nullptr), nullptr);
}

TEST_F(LogLibTest, LastErrorStaysUntilReadThenResets) {
  Write("lib.qpk", BuildQpk(kTwoMembers));
  EXPECT_EQ(QPKAPI::LogLib("missing.qpk"), -1);
  // A later success does not clear an earlier error. Callers should therefore judge a call by its
  // return value, or read the error beforehand to discard an old one.
  EXPECT_EQ(QPKAPI::LogLib("lib.qpk"), 0);
  int size = 0;
  // The stream is the library's own, shared by its members, so the test does not close it;
  // unlogging in the fixture's destructor ends its use.
  FILE* f = QPKAPI::FOPEN("alpha.txt", &size);
  EXPECT_NE(f, nullptr);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_LIB_OPEN);
  EXPECT_EQ(QPKAPI::GetError(), 0);
}

class LogDirTest : public QpkTest {};

TEST_F(LogDirTest, ListsFilesAndSubdirectoriesButNotDotDirectories) {
  Write("b.wav", "12345");
  Write(".hidden", "1");
  Write("A.txt", "");
  std::filesystem::create_directory("music");
  std::filesystem::create_directory(".git");
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  const LoggedDir& ld = QPKAPI::m_LoggedDirs[0];
  EXPECT_STREQ(ld.Path, std::filesystem::current_path().c_str());
  std::vector<std::string> names;
  for (int i = 0; i < ld.NumEntries; ++i) names.push_back(ld.Entries[i].FName);
  // The dot sorts before the letters, and the letters are compared without case. The .hidden file
  // stays in the listing, while the .git directory is left out.
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "A.txt", "b.wav", "music"}));
  EXPECT_EQ(ld.Entries[2].Size, 5u);
  EXPECT_STREQ(ld.Entries[2].ShortName, "");
}

TEST_F(LogDirTest, Failures) {
  // Only "." and "..": nothing is counted.
  EXPECT_EQ(QPKAPI::LogCurrentDir(), -1);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_DIR_EMPTY);
  Write("x", "1");
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  // The explicit path equals the one stored by LogCurrentDir. The only slot is taken at this
  // point, so the duplicate check must come before the check for a full table.
  EXPECT_EQ(QPKAPI::LogDir(std::filesystem::current_path().c_str()), -1);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_DIR_LOGGED);
  // The directory does not exist, but the full table is reported first.
  EXPECT_EQ(QPKAPI::LogDir("elsewhere"), -1);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_DIR_TABLE_FULL);
}

TEST_F(LogDirTest, UnreadableCurrentDirectory) {
  testsupport::TempDir gone(true);
  // The process is still inside this directory, so once it is removed the system can no longer
  // give a path for the current directory.
  std::filesystem::remove(gone.path());
  // The return value is 0, the same as for a directory logged in slot 0, so only GetError tells
  // the two apart.
  EXPECT_EQ(QPKAPI::LogCurrentDir(), 0);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_NO_CURRENT_DIR);
}

// Without a directory table the front end's check stops the program; the mission program's
// build reports a full table.
TEST(QpkTables, LoggingWithoutATable) {
  testsupport::TempDir dir(true);
  testsupport::WriteFile("x", "1");
  ASSERT_EQ(QPKAPI::Init(2, 0), 1);
  if (kFrontEnd) {
    // The death check runs the call in a child process, so the abort does not end the test and the
    // parent goes on with the second half.
    EXPECT_DEATH(QPKAPI::LogCurrentDir(), "Assertion failed: m_LoggedDirs!=NULL, file Qpkapi, line [0-9]+");
  } else {
    EXPECT_EQ(QPKAPI::LogCurrentDir(), -1);
    EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_DIR_TABLE_FULL);
    // With a table of size 0 even slot 0 is out of range.
    EXPECT_EQ(QPKAPI::UnlogDir(0), 0);
    EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_BAD_SLOT);
  }
  ASSERT_EQ(QPKAPI::Init(0, 1), 1);
  if (kFrontEnd) {
    EXPECT_DEATH(QPKAPI::LogLib("x"), "Assertion failed: m_LoggedLibs != NULL, file Qpkapi");
  } else {
    // The file x exists but holds a single byte; the missing table is reported before its content
    // matters, otherwise this would be a short read.
    EXPECT_EQ(QPKAPI::LogLib("x"), -1);
    EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_LIB_TABLE_FULL);
  }
  // Restores the usual sizes, so the shared static tables are not left with a library table of
  // size 0.
  QPKAPI::Init(4, 1);
}

}  // namespace
