/*
 * Checks the registry calls against the text file they keep their keys and values in. The fixture
 * names that file through QUARN_REGISTRY, so the calls under test read and write inside a
 * temporary directory. Tests go in both directions: some write the file by hand and read it
 * through the calls, others write through the calls and compare the file's exact text. Two tests
 * fork, one to lose the right to read the store and one to have several processes write to it at
 * once.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>

#include "platform/win32/registry.h"
#include "test_support.h"

using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

// Points the registry at a file in a fresh directory for the length of a test.
class RegistryTest : public ::testing::Test {
 protected:
  // The path's "reg" directory is not made here. A test that writes the file by hand must create
  // it first, while RegCreateKeyExA is expected to manage without it.
  void SetUp() override { ::setenv("QUARN_REGISTRY", file().c_str(), 1); }
  void TearDown() override { ::unsetenv("QUARN_REGISTRY"); }
  std::string file() const { return dir_.file("reg/registry.txt"); }
  TempDir dir_;
};

// Folds open, query and close into one string so that a table of cases can compare results
// directly. The bracketed answers tell a missing key, a missing value and a value of another type
// apart. If err is given it receives the code of the call that decided the result.
std::string QueryString(HKEY root, const char* key, const char* value, LONG* err = nullptr) {
  HKEY k = nullptr;
  LONG r = RegOpenKeyExA(root, key, 0, KEY_READ, &k);
  if (r != ERROR_SUCCESS) {
    if (err) *err = r;
    return "<no key>";
  }
  char buf[260] = {};
  // size goes in as the buffer's capacity and comes back as the bytes stored, so it must be set
  // before the query.
  DWORD type = 0, size = sizeof buf;
  r = RegQueryValueExA(k, value, nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(k);
  if (err) *err = r;
  if (r != ERROR_SUCCESS) return "<no value>";
  if (type != REG_SZ) return "<not a string>";
  // The stored size counts the terminator, which is dropped here: "/opt/hub dir" has 12
  // characters, comes back as size 13 and yields 12 again.
  return std::string(buf, size - 1);
}

}  // namespace

TEST_F(RegistryTest, ReadsAHandWrittenStore) {
  std::filesystem::create_directories(dir_.path() / "reg");
  // The text mixes both line endings, a comment, a line without "=", a type the store does not
  // know and a last line without an end. None of these may disturb the good lines around them.
  WriteFile(file(),
            "; the hub launcher\r\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Launcher]\r\n"
            "Directory=sz:/opt/hub dir\r\n"
            "Count=dword:149\n"
            "Broken line without equals\n"
            "Odd=qword:1\n"
            "[HKEY_CURRENT_USER\\Deep\\Below\\Here]\n"
            "=sz:default value");
  // Lookups ignore case as well as leading, doubled and trailing backslashes. A parent that exists
  // only through its subkey's header can still be opened, and a null or empty value name both
  // reach the line that starts with "=".
  struct Case {
    HKEY root;
    const char* key;
    const char* value;
    const char* want;
  } cases[] = {
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", "Directory", "/opt/hub dir"},
      {HKEY_LOCAL_MACHINE, "software\\QUORVANE\\launcher", "DIRECTORY", "/opt/hub dir"},  // case
      {HKEY_LOCAL_MACHINE, "\\SOFTWARE\\\\Quorvane\\Launcher\\", "Directory", "/opt/hub dir"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", "Count", "<not a string>"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", "Odd", "<no value>"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", "Missing", "<no value>"},
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane", "Directory", "<no value>"},  // parent key exists
      {HKEY_LOCAL_MACHINE, "SOFTWARE\\Other", "Directory", "<no key>"},
      {HKEY_CURRENT_USER, "SOFTWARE\\Quorvane\\Launcher", "Directory", "<no key>"},  // other root
      {HKEY_CURRENT_USER, "Deep\\Below\\Here", nullptr, "default value"},  // last line without end
      {HKEY_CURRENT_USER, "Deep\\Below\\Here", "", "default value"},
  };
  for (const Case& c : cases) EXPECT_EQ(QueryString(c.root, c.key, c.value), c.want) << c.key << " " << c.value;

  HKEY k;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", 0, KEY_READ, &k), ERROR_SUCCESS);
  // A dword is handed over as four raw bytes, so size must offer at least 4 and number can be
  // filled in place.
  DWORD type = 0, number = 0, size = 4;
  EXPECT_EQ(RegQueryValueExA(k, "Count", nullptr, &type, reinterpret_cast<BYTE*>(&number), &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(number, 149u);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(RegistryTest, BufferSizesAreChecked) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &k, nullptr),
            ERROR_SUCCESS);
  const char text[] = "/games/hub";
  ASSERT_EQ(RegSetValueExA(k, "Directory", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text), ERROR_SUCCESS);
  DWORD size = 0, type = 0;
  // With no data pointer the call only reports the size needed, so it succeeds although size came
  // in as 0.
  EXPECT_EQ(RegQueryValueExA(k, "Directory", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, sizeof text);  // terminator included
  char small[4] = {'x', 'x', 'x', 'x'};
  // The size query left 11 here, ten characters and the terminator. It has to be set back to the
  // real capacity of 4, or the call would take the buffer to be large enough.
  size = sizeof small;
  EXPECT_EQ(RegQueryValueExA(k, "Directory", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, sizeof text);
  EXPECT_EQ(std::string(small, 4), "xxxx");  // nothing written past or into a short buffer
  // A data pointer without a size gives no capacity to check against, so it is refused.
  EXPECT_EQ(RegQueryValueExA(k, "Directory", nullptr, &type, reinterpret_cast<BYTE*>(small), nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // Closing ends the handle for good: a second close and a later query must both notice it is
  // stale.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  char buf[8];
  size = sizeof buf;
  EXPECT_EQ(RegQueryValueExA(k, "Directory", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size),
            ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, WritesSurviveAndReplaceValues) {
  HKEY k;
  DWORD disposition = 0;
  const char* policy = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, policy, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  DWORD v = 0x95;
  BYTE le[4] = {0x95, 0, 0, 0};
  ASSERT_EQ(RegSetValueExA(k, "NoDriveTypeAutoRun", 0, REG_DWORD, le, 4), ERROR_SUCCESS);
  // Only the low byte changes, and the second write spells the name in lower case. It must replace
  // the first value, not add a second line.
  le[0] = 0xB5;
  ASSERT_EQ(RegSetValueExA(k, "nodrivetypeautorun", 0, REG_DWORD, le, 4), ERROR_SUCCESS);  // same value
  RegCloseKey(k);

  // Creating a key that exists opens it with its values intact, and the disposition is what tells
  // the two outcomes apart.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, policy, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  DWORD size = sizeof v, type = 0;
  ASSERT_EQ(RegQueryValueExA(k, "NoDriveTypeAutoRun", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(v, 0xB5u);
  RegCloseKey(k);
  // Dwords are stored in decimal, so 0xB5 becomes 11 * 16 + 5 = 181. The name keeps the spelling
  // of the first write.
  EXPECT_EQ(ReadFile(file()),
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer]\n"
            "NoDriveTypeAutoRun=dword:181\n");
  // no temporary file left beside it, only the lock file
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path() / "reg"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"registry.txt", "registry.txt.lock"}));
}

TEST_F(RegistryTest, ValuesTheStoreCannotHoldAreRefused) {
  HKEY k;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  const BYTE two_lines[] = "a\nb";
  const BYTE ok[] = "fine";
  const BYTE word[4] = {1, 0, 0, 0};
  // Refused are names and data that would read back as something else: a line break would start a
  // new line, "=" would end the name early and "[v]" would look like a key header. A dword must be
  // exactly four bytes, and types other than string and dword have no stored form.
  struct Case {
    const char* name;
    DWORD type;
    const BYTE* data;
    DWORD size;
    LONG want;
  } cases[] = {
      {"v", REG_SZ, two_lines, sizeof two_lines, ERROR_INVALID_PARAMETER},
      {"a=b", REG_SZ, ok, sizeof ok, ERROR_INVALID_PARAMETER},
      {"[v]", REG_SZ, ok, sizeof ok, ERROR_INVALID_PARAMETER},
      {"v", REG_DWORD, word, 2, ERROR_INVALID_PARAMETER},
      {"v", 3 /* binary */, word, 4, ERROR_INVALID_PARAMETER},
      {"v", REG_SZ, ok, 2, ERROR_SUCCESS},  // the size given cuts the string
  };
  for (const Case& c : cases) EXPECT_EQ(RegSetValueExA(k, c.name, 0, c.type, c.data, c.size), c.want) << c.name;
  RegCloseKey(k);
  // Only the last case was stored. Its two bytes came without a terminator, yet the value reads
  // back as a complete string.
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "X", "v"), "fi");
}

TEST_F(RegistryTest, MissingStoreAndUnwritableStore) {
  LONG err = 0;
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Launcher", "Directory", &err), "<no key>");
  EXPECT_EQ(err, ERROR_FILE_NOT_FOUND);
  HKEY k = nullptr;
  // The value is neither a predefined root nor a handle that was opened, and this is reported
  // ahead of the missing store.
  EXPECT_EQ(RegOpenKeyExA(reinterpret_cast<HKEY>(uintptr_t(0x1234)), "X", 0, KEY_READ, &k), ERROR_INVALID_HANDLE);
  // the store's directory is a file: writes fail and say so
  WriteFile(dir_.file("reg"), "");
  // This relies on no earlier call in the test having created "reg" as a directory, since the
  // plain file now takes its name.
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_ACCESS_DENIED);
}

TEST_F(RegistryTest, KeyNamesTheStoreCannotHoldAreRefused) {
  // Control characters and square brackets would break the "[key]" header line. The last name
  // shows that parts after the first backslash are checked too.
  const char* names[] = {"A\nB", "A\rB", "A\tB", "A\x7F", "A[B", "A]B", "[A]", "SOFTWARE\\]"};
  for (const char* name : names) {
    HKEY k = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_INVALID_PARAMETER)
        << name;
    // Opening such a name gives the same error as creating it, not ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, name, 0, KEY_READ, &k), ERROR_INVALID_PARAMETER) << name;
  }
  // The refusal comes before anything is written, so not even an empty store appears.
  EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(RegistryTest, LinesNotUnderstoodAndTheFileModeAreKept) {
  std::filesystem::create_directories(dir_.path() / "reg");
  WriteFile(file(),
            "; the hub launcher\r\n"
            "# another comment\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\n"
            "Directory=sz:/opt/hub\n"
            "Broken line without equals\n"
            "\n"
            "Odd=qword:1\n"
            "Count=dword:+5\n"
            "Big=dword:4294967296\n"
            "[not a key\n"
            "[]\n"
            "Hidden=sz:kept\n"
            "[HKEY_CURRENT_USER\\X]\n"
            "Y=dword:1");
  ::chmod(file().c_str(), 0640);
  HKEY k;
  // Two writes follow, one adding a value to the first key and one replacing a value in the last,
  // so both ways of editing are tried around lines that must stay.
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Q", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  const BYTE text[] = "v";
  ASSERT_EQ(RegSetValueExA(k, "New", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  RegCloseKey(k);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "X", 0, KEY_ALL_ACCESS, &k), ERROR_SUCCESS);
  const BYTE two[4] = {2, 0, 0, 0};
  ASSERT_EQ(RegSetValueExA(k, "Y", 0, REG_DWORD, two, 4), ERROR_SUCCESS);
  RegCloseKey(k);
  // "New" lands at the end of its own section, before "[not a key", so even a malformed header
  // closes a section. Unknown lines stay in place, while the carriage return goes and the last
  // line gains an end.
  EXPECT_EQ(ReadFile(file()),
            "; the hub launcher\n"
            "# another comment\n"
            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\n"
            "Directory=sz:/opt/hub\n"
            "Broken line without equals\n"
            "\n"
            "Odd=qword:1\n"
            "Count=dword:+5\n"
            "Big=dword:4294967296\n"
            "New=sz:v\n"
            "[not a key\n"
            "[]\n"
            "Hidden=sz:kept\n"
            "[HKEY_CURRENT_USER\\X]\n"
            "Y=dword:2\n");
  struct stat st;
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type, so this compares 0640 alone.
  // Rewriting the store must not fall back to a default mode.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(QueryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Q", "Directory"), "/opt/hub");
}

namespace {

// Runs body in a child process and answers its exit code (or 128 + the signal that ended it).
int InChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  // _exit ends the child on the spot, so it does not return into the copied test run or execute
  // its exit handlers. Only the low 8 bits of the result reach the parent.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

TEST(RegistryStore, AStoreThatCannotBeReadIsNeverOverwritten) {
  // A directory anyone may write in, with a store only its owner may read; the child runs as
  // somebody else (root gives its rights away, as root reads every file).
  char dir_name[] = "/tmp/quarn-registry-XXXXXX";
  // mkdtemp replaces the X's in place, hence the writable array. It creates the directory for its
  // owner only, which is why the mode is widened afterwards.
  ASSERT_NE(::mkdtemp(dir_name), nullptr);
  const std::string dir = dir_name, store = dir + "/registry.txt";
  ::chmod(dir.c_str(), 0777);
  const std::string content = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\nDirectory=sz:/opt/hub\n";
  WriteFile(store, content);
  ::chmod(store.c_str(), 0600);
  ::setenv("QUARN_REGISTRY", store.c_str(), 1);
  const int code = InChild([] {
    // The group must change first, because after setuid the process no longer has the right to do
    // it. 99 marks a setup that could not be made, apart from the codes 1 to 4 that name a failing
    // call.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 99;
    HKEY k = nullptr;
    const BYTE text[] = "x";
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
        ERROR_ACCESS_DENIED)
      return 1;
    // A predefined root serves as an open key, so this write and the query below need no handle
    // from an earlier call.
    if (RegSetValueExA(HKEY_LOCAL_MACHINE, "v", 0, REG_SZ, text, sizeof text) != ERROR_ACCESS_DENIED) return 2;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Q", 0, KEY_READ, &k) != ERROR_ACCESS_DENIED) return 3;
    DWORD size = 0;
    if (RegQueryValueExA(HKEY_LOCAL_MACHINE, "v", nullptr, nullptr, nullptr, &size) != ERROR_ACCESS_DENIED) return 4;
    return 0;
  });
  ::unsetenv("QUARN_REGISTRY");
  // The results are collected and the directory removed before any check, since GTEST_SKIP leaves
  // the function at once.
  const std::string after = ReadFile(store);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename().string());
  std::filesystem::remove_all(dir);
  if (code == 99) GTEST_SKIP() << "cannot run as another user here";
  EXPECT_EQ(code, 0) << "the call that did not fail with ERROR_ACCESS_DENIED";
  EXPECT_EQ(after, content);
  // erase does nothing if the name is absent, so the lock file may exist or not, but a leftover
  // temporary file would still fail the comparison.
  names.erase("registry.txt.lock");
  EXPECT_EQ(names, std::set<std::string>{"registry.txt"});
}

TEST_F(RegistryTest, ProgramsWritingAtOnceLoseNothing) {
  constexpr int kWriters = 4, kValues = 100;
  // The pipe is a starting gate: read returns only when the last write end is closed. Each child
  // therefore closes its own copy too, or it would keep itself and the others waiting.
  int go[2];
  ASSERT_EQ(::pipe(go), 0);
  std::vector<pid_t> writers;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      char c;
      (void)!::read(go[0], &c, 1);  // all start together once the pipe closes
      HKEY k = nullptr;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, "Race", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) !=
          ERROR_SUCCESS)
        ::_exit(1);
      // Every name is unique, as in "w2_7", but all go under one key in one file. A writer that
      // saved an outdated copy would wipe out another's values and lower the final count.
      for (int i = 0; i < kValues; ++i) {
        std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        // The bytes hold index and writer, lowest first: writer 2 with index 7 stores 7, 2, 0, 0,
        // which reads back as 7 | 2 << 8 = 519.
        const BYTE number[4] = {BYTE(i), BYTE(w), 0, 0};
        if (RegSetValueExA(k, name.c_str(), 0, REG_DWORD, number, 4) != ERROR_SUCCESS) ::_exit(2);
      }
      ::_exit(0);
    }
    writers.push_back(pid);
  }
  ::close(go[0]);
  ::close(go[1]);
  for (pid_t pid : writers) {
    int status = 0;
    // All writers must have ended before the values are counted.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Race", 0, KEY_READ, &k), ERROR_SUCCESS);
  int found = 0;
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kValues; ++i) {
      std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
      DWORD number = 0, size = 4;
      if (RegQueryValueExA(k, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&number), &size) ==
              ERROR_SUCCESS &&
          number == DWORD(i | w << 8))
        ++found;
    }
  }
  RegCloseKey(k);
  EXPECT_EQ(found, kWriters * kValues);
}

TEST(RegistryPath, FromTheEnvironment) {
  const char* saved_home = std::getenv("HOME");
  // The value is copied because the setenv calls below may invalidate the pointer getenv returned.
  std::string home = saved_home ? saved_home : "";
  ::unsetenv("QUARN_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  ::setenv("HOME", "/home/someone", 1);
  // The variables are added from weakest to strongest without removing the earlier ones, so each
  // check also proves precedence. QUARN_REGISTRY is the whole file path, while the other two only
  // give a base directory.
  EXPECT_EQ(platform::RegistryFilePath(), "/home/someone/.config/quarn/registry.txt");
  ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(platform::RegistryFilePath(), "/cfg/quarn/registry.txt");
  ::setenv("QUARN_REGISTRY", "/x/reg.txt", 1);
  EXPECT_EQ(platform::RegistryFilePath(), "/x/reg.txt");
  ::unsetenv("QUARN_REGISTRY");
  ::unsetenv("XDG_CONFIG_HOME");
  if (saved_home) ::setenv("HOME", home.c_str(), 1);
}
