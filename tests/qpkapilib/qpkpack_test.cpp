// The library packer, checked by reading what it writes back through the archive library.
#include <cstdlib>
#include <filesystem>

#include "qpk_fixture.h"
#include "tools/qpkpack/qpk_writer.h"

using namespace qpktest;
using qpkpack::PackEntry;

namespace {

// Adds one helper to the shared fixture: the tests pack a library with the writer, then read it
// back through the archive library.
class QpkPackTest : public QpkTest {
 protected:
  // Gives a member's bytes as a string, or "<null>" when FLOAD finds nothing, so a missing member
  // shows up as a failed comparison instead of a string built from a null pointer. The length
  // comes from FLOAD, which keeps zero bytes inside a member, and the buffer is the caller's to
  // free.
  std::string Load(const char* name) {
    int size = 0;
    void* p = QPKAPI::FLOAD(name, &size);
    if (!p) return "<null>";
    std::string out(static_cast<const char*>(p), static_cast<size_t>(size));
    std::free(p);
    return out;
  }
};

TEST_F(QpkPackTest, RoundTripThroughTheArchiveLibrary) {
  std::string allBytes;
  // Every byte value once, zero and line ends included, so a member treated as text anywhere on
  // the way would come back changed.
  for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
  std::filesystem::create_directory("src");
  struct Member {
    std::string name;
    std::string bytes;
    std::string shortName;
  } members[] = {
      {"DefCursor.bmp", std::string(3000, 'c'), "DEFCUR~1.BMP"},
      {"empty.dat", "", "EMPTY.DAT"},
      {"bytes.bin", allBytes, "BYTES.BIN"},
      {"Long file name.wave", "w", "LONGFI~1.WAV"},
      {"ART\\SKY.TX3", "sky", "SKY.TX3"},
  };
  std::vector<PackEntry> entries;
  for (size_t i = 0; i < std::size(members); ++i) {
    // Sources are named by their index, so a member name with blanks or a backslash never has to
    // be a file name: "ART\SKY.TX3" is read from src/4.
    std::string path = "src/" + std::to_string(i);
    Write(path, members[i].bytes);
    entries.push_back({members[i].name, path});
  }
  std::string error;
  ASSERT_TRUE(qpkpack::WriteQpk("out.qpk", entries, &error)) << error;
  EXPECT_FALSE(std::filesystem::exists("out.qpk.tmp"));

  ASSERT_EQ(QPKAPI::LogLib("out.qpk"), 0);
  const LoggedLib& ll = QPKAPI::m_LoggedLibs[0];
  ASSERT_EQ(ll.NumEntries, static_cast<int>(std::size(members)));
  for (const Member& m : members) {
    // Straight from the libraries: the front end would take a name with a backslash as a path.
    int size = -1;
    FILE* f = QPKAPI::OpenFromLibs(m.name.c_str(), &size);
    ASSERT_NE(f, nullptr) << m.name;
    EXPECT_EQ(ReadStream(f, static_cast<size_t>(size)), m.bytes) << m.name;
    bool found = false;
    for (int i = 0; i < ll.NumEntries; ++i) {
      // Entries are looked up by their long name, with case, so the test does not depend on the
      // order the library keeps them in.
      if (m.name == ll.Entries[i].FName) {
        EXPECT_STREQ(ll.Entries[i].ShortName, m.shortName.c_str()) << m.name;
        found = true;
      }
    }
    EXPECT_TRUE(found) << m.name;
  }

  // Reserved fields are 0, and record 0's data follows the name pool.
  const std::string image = testsupport::ReadFile("out.qpk");
  // The expected string is built from a count because a literal of zero bytes would end at its
  // first one and compare as empty.
  EXPECT_EQ(image.substr(8, 4), std::string(4, '\0'));
  for (size_t i = 0; i < std::size(members); ++i) {
    EXPECT_EQ(image.substr(RecordPos(i) + 25, 4), std::string(4, '\0')) << i;
  }
}

TEST(QpkPackShortNames, Derivation) {
  // Constant, so no result is added to it and each case sees the same two names taken.
  const std::set<std::string> taken = {"README.TXT", "LONGNA~1.TXT"};
  struct Case {
    const char* longName;
    const char* want;
  } cases[] = {
      {"game.cfg", "GAME.CFG"},
      {"README.TXT", "README~1.TXT"},          // taken as it is
      {"Long Name.txt", "LONGNA~2.TXT"},       // ~1 taken
      {"noext", "NOEXT"},
      {"abcdefghij", "ABCDEF~1"},
      {"a.b.c", "AB~1.C"},                     // inner dots dropped
      {"sound.wave", "SOUND~1.WAV"},
      {"x+y=z.dat", "X_Y_Z~1.DAT"},
      {".hidden", "HIDDEN~1"},               // a leading dot cannot stay
      {"ART\\SKY.TX3", "SKY.TX3"},              // only the last component
      {"maps/city1.map", "CITY1.MAP"},
  };
  for (const Case& c : cases) EXPECT_EQ(qpkpack::MakeShortName(c.longName, taken), c.want) << c.longName;

  std::set<std::string> many;
  // Each result joins the set before the next call, which must then pick another number. From ~10
  // on the stem loses a letter, VERYLO to VERYL, to stay within eight characters. A repeated name
  // would leave the set smaller than 12.
  for (int i = 0; i < 12; ++i) many.insert(qpkpack::MakeShortName("very long name.txt", many));
  EXPECT_EQ(many.size(), 12u);
  EXPECT_TRUE(many.count("VERYLO~9.TXT"));
  EXPECT_TRUE(many.count("VERYL~10.TXT"));
}

// The argument splits at its first '=', so "a=b=c" gives the name "a" and the path "b=c"; without
// one, the name is the path's last component. Name and path are checked for refused arguments too,
// as the parser fills in both halves even when one is empty.
TEST(QpkPackArgs, MemberArguments) {
  struct Case {
    const char* arg;
    bool ok;
    const char* name;
    const char* path;
  } cases[] = {
      {"dir/sub/file.txt", true, "file.txt", "dir/sub/file.txt"},
      {"NAME.TXT=dir/x", true, "NAME.TXT", "dir/x"},
      {"a=b=c", true, "a", "b=c"},
      {"=path", false, "", "path"},
      {"name=", false, "name", ""},
      {"dir/", false, "", "dir/"},
  };
  for (const Case& c : cases) {
    PackEntry e;
    EXPECT_EQ(qpkpack::ParseMemberArg(c.arg, &e), c.ok) << c.arg;
    EXPECT_EQ(e.name, c.name) << c.arg;
    EXPECT_EQ(e.path, c.path) << c.arg;
  }
}

TEST_F(QpkPackTest, RefusesUnusableInputAndKeepsTheOldLibrary) {
  Write("a.txt", "a");
  std::filesystem::create_directory("folder");
  // A recognisable old content: a refused pack that touched the target would show in the
  // comparison below.
  Write("out.qpk", "old");
  struct Case {
    const char* what;
    std::vector<PackEntry> entries;
  } cases[] = {
      {"no member", {}},
      {"missing source", {{"a", "a.txt"}, {"b", "missing.txt"}}},
      {"folder as source", {{"f", "folder"}}},
      {"names differing in case", {{"Same.txt", "a.txt"}, {"SAME.TXT", "a.txt"}}},
      {"empty name", {{"", "a.txt"}}},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, or a message left by an earlier one would satisfy the check
    // that the error is not empty.
    std::string error;
    EXPECT_FALSE(qpkpack::WriteQpk("out.qpk", c.entries, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(testsupport::ReadFile("out.qpk"), "old") << c.what;
    EXPECT_FALSE(std::filesystem::exists("out.qpk.tmp")) << c.what;
  }
}

TEST_F(QpkPackTest, CommandLine) {
  const char* bin = std::getenv("QUARN_TEST_BIN");
  if (!bin) GTEST_SKIP() << "QUARN_TEST_BIN not set";
  const std::string tool = std::string(bin) + "/tools/qpkpack/qpkpack";
  Write("one.txt", "first");
  std::filesystem::create_directory("d");
  Write("d/two.txt", "second");
  // The first member takes its name from its path, the second is given another name than its
  // source.
  ASSERT_EQ(std::system((tool + " out.qpk one.txt Other.TXT=d/two.txt").c_str()), 0);
  ASSERT_EQ(QPKAPI::LogLib("out.qpk"), 0);
  EXPECT_EQ(Load("one.txt"), "first");
  // Asked for in lower case though packed as Other.TXT: the lookup ignores case.
  EXPECT_EQ(Load("other.txt"), "second");
  EXPECT_NE(std::system((tool + " out2.qpk missing.txt 2>/dev/null").c_str()), 0);
  // A library name without members is refused as well, and neither failed run may leave an
  // out2.qpk behind.
  EXPECT_NE(std::system((tool + " out2.qpk 2>/dev/null").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists("out2.qpk"));
}

}  // namespace
