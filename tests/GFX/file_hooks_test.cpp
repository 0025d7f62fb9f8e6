/*
 * Checks how a file name and a subdirectory turn into a found path, and how the file access
 * functions can be swapped. Each test works in its own TempDir with small real files; GFX_init
 * supplies the library path and EnvVar supplies GFX_ROOT. The library path and the hook table
 * outlast a single call, so the tests that set them end with GFX_exit or put the default hooks
 * back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "GFX/file_hooks.h"
#include "GFX/init.h"
#include "test_support.h"

using testsupport::TempDir;
using testsupport::WriteFile;

namespace {
// Sets or clears an environment variable for the scope.
class EnvVar {
 public:
  // The old value is copied because setenv and unsetenv may invalidate what getenv returned. The
  // name is kept as a pointer, so it must outlive the object; a literal does.
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  // Tells a variable that was set to an empty string from one that was not set at all.
  bool had_ = false;
};
}  // namespace

TEST(FindFile, SearchOrder) {
  TempDir work(true);
  std::filesystem::create_directories("BITMAPS");
  std::filesystem::create_directories("lib/Bitmaps");
  std::filesystem::create_directories("root/bitmaps");
  WriteFile("a.bmp", "as named");
  WriteFile("BITMAPS/b.bmp", "relative");
  WriteFile("lib/Bitmaps/c.bmp", "library");
  WriteFile("root/bitmaps/d.bmp", "root");
  WriteFile("root/bitmaps/c.bmp", "root too");
  std::string root = (work.path() / "root").string();
  std::string absolute = (work.path() / "BITMAPS" / "b.bmp").string();

  int id = -1, mode = -1;
  GFX_init(&id, &mode, "lib");  // sets the library path (no driver: returns 0)

  struct Case {
    std::string root;  // empty: GFX_ROOT not set
    std::string name;
    std::string found;  // empty: not found
  } cases[] = {
      {"", "a.bmp", "a.bmp"},
      {"", "b.bmp", ""},  // only in the working directory's BITMAPS: not searched there
      {"", "c.bmp", "lib\\BITMAPS\\c.bmp"},
      {"", "d.bmp", ""},
      {root, "d.bmp", root + "\\BITMAPS\\d.bmp"},
      {root, "c.bmp", "lib\\BITMAPS\\c.bmp"},  // the library path comes before GFX_ROOT
      {root + "\\", "d.bmp", root + "\\BITMAPS\\d.bmp"},  // no second backslash
      {"", absolute, absolute},  // found as named, whatever the directory
  };
  for (const Case& c : cases) {
    // Lives for one turn of the loop, so the root of one case cannot leak into the next.
    EnvVar env("GFX_ROOT", c.root.empty() ? nullptr : c.root.c_str());
    std::string path;
    int found = GFX_findFile(path, "BITMAPS\\", c.name.c_str(), "rb");
    EXPECT_EQ(found, c.found.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(path, c.found) << c.name;
  }
  GFX_exit();
}

TEST(FindFile, EmptyLibraryPathSearchesTheWorkingDirectory) {
  TempDir work(true);
  std::filesystem::create_directories("BITMAPS");
  WriteFile("BITMAPS/a.bmp", "x");
  int id = -1, mode = -1;
  GFX_init(&id, &mode, "");
  EnvVar env("GFX_ROOT", nullptr);
  std::string path;
  EXPECT_EQ(GFX_findFile(path, "BITMAPS\\", "a.bmp", "rb"), 1);
  EXPECT_EQ(path, "BITMAPS\\a.bmp");
  FILE* f = GFX_openFile("BITMAPS\\", "a.bmp", "rb");
  ASSERT_NE(f, nullptr);
  GFX_fclose(f);
  EXPECT_EQ(GFX_openFile("BITMAPS\\", "none.bmp", "rb"), nullptr);
  GFX_exit();
}

TEST(FileHooks, SizeKeepsPositionAndHooksReplace) {
  TempDir work(true);
  WriteFile("f.bin", std::string(1234, 'x'));
  FILE* f = GFX_fopen("f.bin", "rb");
  ASSERT_NE(f, nullptr);
  GFX_fseek(f, 100, SEEK_SET);
  EXPECT_EQ(GFX_fileSize(f), 1234);
  EXPECT_EQ(GFX_ftell(f), 100);
  GFX_fclose(f);

  // Static, so that the lambda can count without a capture; a lambda with captures would not
  // convert to the plain function pointer the table holds.
  static int opens = 0;
  GFX_fileHooks hooks = {[](const char* n, const char* m) {
                           ++opens;
                           return std::fopen(n, m);
                         },
                         std::fclose, std::fseek, std::ftell, std::fread, std::fwrite};
  GFX_setFileHooks(&hooks);
  std::string path;
  EXPECT_EQ(GFX_findFile(path, "", "f.bin", "rb"), 1);
  EXPECT_EQ(opens, 1);
  GFX_setFileHooks(nullptr);
  EXPECT_EQ(GFX_findFile(path, "", "F.BIN", "rb"), 1);  // default open: case fallback
  // Still 1: the null reset took the counting hook out.
  EXPECT_EQ(opens, 1);
}
