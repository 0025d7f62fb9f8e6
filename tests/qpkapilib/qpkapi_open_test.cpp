// Finding, opening, loading and positioning files in the logged containers.
#include <cstdlib>
#include <filesystem>

#include "qpk_fixture.h"

using namespace qpktest;

namespace {

class OpenTest : public QpkTest {
 protected:
  // A library of three members and a loose file, both logged the way the front end does it:
  // the library first, then the current directory.
  void LogLibraryThenDirectory() {
    Write("game.qpk", BuildQpk({{"shared.txt", "SHARED.TXT", "from library"},
                                {"one.bin", "ONE.BIN", "0123456789"},
                                {"two.bin", "TWO.BIN", "abcdefghij"},
                                {"empty", "EMPTY", ""}}));
    Write("shared.txt", "from directory");
    ASSERT_EQ(QPKAPI::LogLib("game.qpk"), 0);
    ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  }

  // FLOAD as a string; "<null>" plus the error code when it fails.
  static std::string Load(const char* name, int* size = nullptr) {
    int n = -7;
    void* p = QPKAPI::FLOAD(name, &n);
    if (!p) return "<null " + std::to_string(QPKAPI::GetError()) + ">";
    std::string out(static_cast<const char*>(p), static_cast<size_t>(n));
    std::free(p);
    if (size) *size = n;
    return out;
  }
};

TEST_F(OpenTest, LookupsIgnoreCaseAndLooseFilesWin) {
  LogLibraryThenDirectory();
  const std::string library = testsupport::ReadFile("game.qpk");
  struct Case {
    const char* name;
    std::string want;
  } cases[] = {
      {"shared.txt", "from directory"},  // the directory hides the library's member
      {"SHARED.TXT", "from directory"},
      {"one.bin", "0123456789"},
      {"ONE.BIN", "0123456789"},
      {"Two.Bin", "abcdefghij"},
      {"empty", ""},
      {"GAME.QPK", library},  // a loose file spelled in another case
      {"one", "<null -3>"},
      {"one.bin.", "<null -3>"},
      {"", "<null -3>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.name), c.want) << c.name;
}

TEST_F(OpenTest, SizesAndEmptyFiles) {
  LogLibraryThenDirectory();
  int size = -1;
  FILE* f = QPKAPI::FOPEN("two.bin", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 10);
  FILE* loose = QPKAPI::FOPEN("shared.txt", &size);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(size, 14);
  QPKAPI::FCLOSE(loose);

  size = -1;
  void* p = QPKAPI::FLOAD("empty", &size);
  ASSERT_NE(p, nullptr);  // a valid buffer of length 0
  EXPECT_EQ(size, 0);
  std::free(p);
  Write("nothing", "");
  QPKAPI::UnlogDir(0);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  EXPECT_EQ(Load("nothing", &size), "");
  EXPECT_EQ(size, 0);
}

TEST_F(OpenTest, SecondMemberMovesTheSharedStream) {
  LogLibraryThenDirectory();
  FILE* first = QPKAPI::FOPEN("one.bin", nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ReadStream(first, 3), "012");
  FILE* second = QPKAPI::FOPEN("two.bin", nullptr);
  EXPECT_EQ(second, first);
  // The first member's position is lost: reading it now reads the second member.
  EXPECT_EQ(ReadStream(first, 3), "abc");
  EXPECT_EQ(QPKAPI::FTELL(first), 3);
}

TEST_F(OpenTest, SeekAndTellAreRelativeToTheMember) {
  LogLibraryThenDirectory();
  FILE* f = QPKAPI::FOPEN("two.bin", nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(QPKAPI::FTELL(f), 0);
  EXPECT_EQ(ReadStream(f, 4), "abcd");
  EXPECT_EQ(QPKAPI::FTELL(f), 4);
  EXPECT_EQ(QPKAPI::FSEEK(f, 0), 0);
  EXPECT_EQ(ReadStream(f, 2), "ab");
  EXPECT_EQ(QPKAPI::FSEEK(f, 8), 0);
  // Nothing stops a read at the member's end: the next bytes belong to whatever follows.
  EXPECT_EQ(ReadStream(f, 2), "ij");

  // A loose file's stream is positioned plainly.
  FILE* loose = QPKAPI::FOPEN("shared.txt", nullptr);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(QPKAPI::FSEEK(loose, 5), 0);
  EXPECT_EQ(QPKAPI::FTELL(loose), 5);
  EXPECT_EQ(ReadStream(loose, 4), "dire");
  QPKAPI::FCLOSE(loose);
}

TEST_F(OpenTest, ClosingAMemberKeepsTheLibraryUsable) {
  LogLibraryThenDirectory();
  FILE* f = QPKAPI::FOPEN("one.bin", nullptr);
  ASSERT_NE(f, nullptr);
  QPKAPI::FCLOSE(f);
  QPKAPI::FCLOSE(nullptr);
  EXPECT_EQ(QPKAPI::FindLibByHandle(f), &QPKAPI::m_LoggedLibs[0]);
  EXPECT_EQ(QPKAPI::FindLibByHandle(nullptr), nullptr);
  EXPECT_EQ(Load("one.bin"), "0123456789");
  EXPECT_EQ(Load("two.bin"), "abcdefghij");
}

// An earlier library slot hides a later one, whatever the order of logging.
TEST_F(OpenTest, LowerLibrarySlotWins) {
  Write("a.qpk", BuildQpk({{"x.txt", "X.TXT", "from a"}}));
  Write("b.qpk", BuildQpk({{"x.txt", "X.TXT", "from b"}}));
  Write("c.qpk", BuildQpk({{"y.txt", "Y.TXT", "y"}}));
  ASSERT_EQ(QPKAPI::LogLib("c.qpk"), 0);
  ASSERT_EQ(QPKAPI::LogLib("b.qpk"), 1);
  ASSERT_EQ(QPKAPI::UnlogLib(0), 1);
  ASSERT_EQ(QPKAPI::LogLib("a.qpk"), 0);  // logged last, but in the lower slot
  EXPECT_EQ(Load("x.txt"), "from a");
}

TEST_F(OpenTest, NamesWithSeparatorsDependOnTheBuild) {
  std::filesystem::create_directory("sub");
  Write("sub/file.txt", "loose file");
  Write("lib.qpk", BuildQpk({{"sub/file.txt", "FILE.TXT", "member/"},
                             {"sub\\file.txt", "FILE.TXT", "member\\"},
                             {"only/member", "MEMBER", "member only"}}));
  ASSERT_EQ(QPKAPI::LogLib("lib.qpk"), 0);
  struct Case {
    const char* name;
    std::string frontEnd;
    std::string mission;
  } cases[] = {
      {"sub/file.txt", "loose file", "member/"},
      {"sub\\file.txt", "loose file", "member\\"},
      {"SUB\\FILE.TXT", "loose file", "member\\"},
      {"only/member", "<null -3>", "member only"},
      {"./sub/file.txt", "loose file", "<null -3>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.name), kFrontEnd ? c.frontEnd : c.mission) << c.name;

  int size = 0;
  FILE* f = QPKAPI::FOPEN("sub/file.txt", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, kFrontEnd ? 10 : 7);
  QPKAPI::FCLOSE(f);
}

TEST_F(OpenTest, SubdirectoryEntryFallsThroughToTheLibraries) {
  std::filesystem::create_directory("music");
  Write("lib.qpk", BuildQpk({{"music", "MUSIC", "a member named like the folder"}}));
  ASSERT_EQ(QPKAPI::LogLib("lib.qpk"), 0);
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  EXPECT_EQ(Load("music"), "a member named like the folder");
  QPKAPI::UnlogLib(0);
  EXPECT_EQ(Load("music"), "<null -3>");
}

// The listing is a snapshot taken when the directory is logged.
TEST_F(OpenTest, DirectorySnapshot) {
  Write("grown.txt", "1234");
  Write("shrunk.txt", "12345678");
  Write("deleted.txt", "x");
  ASSERT_EQ(QPKAPI::LogCurrentDir(), 0);
  Write("grown.txt", "12345678");
  Write("shrunk.txt", "12");
  Write("later.txt", "new");
  std::filesystem::remove("deleted.txt");
  struct Case {
    const char* name;
    std::string want;
  } cases[] = {
      {"grown.txt", "1234"},         // only the listed size is read
      {"shrunk.txt", "<null -2>"},   // short read
      {"later.txt", "<null -3>"},    // not in the listing
      {"deleted.txt", "<null -3>"},  // listed, but fails to open
  };
  for (const Case& c : cases) EXPECT_EQ(Load(c.name), c.want) << c.name;
  int size = -1;
  FILE* f = QPKAPI::FOPEN("grown.txt", &size);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(size, 4);
  QPKAPI::FCLOSE(f);
}

TEST_F(OpenTest, FloadReplacesTheOpenErrorAndLeavesNoStreamOpen) {
  LogLibraryThenDirectory();
  const int fds = OpenDescriptors();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Load("shared.txt"), "from directory");
    EXPECT_EQ(Load("one.bin"), "0123456789");
    EXPECT_EQ(Load("missing"), "<null -3>");
  }
  EXPECT_EQ(OpenDescriptors(), fds);
  int size = 5;
  EXPECT_EQ(QPKAPI::FLOAD(nullptr, &size), nullptr);
  EXPECT_EQ(QPKAPI::GetError(), QPKAPI::ERR_NOT_FOUND);
}

}  // namespace
