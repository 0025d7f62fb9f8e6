/*
 * Checks that file names in DOS spelling reach the right files on the host, first through the path
 * translation itself and then through the Win32 calls for listing, attributes, deletion and the
 * current directory. Each test creates its files by relative name in a temporary directory, so the
 * expected listing can be exact.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/win32/files.h"
#include "platform/win32/path.h"
#include "test_support.h"

using testsupport::TempDir;
using testsupport::WriteFile;

TEST(HostPath, BackslashesAndCaseFallback) {
  TempDir dir(true);
  std::filesystem::create_directory("Art");
  WriteFile("Art/Sky.tx3", "x");
  WriteFile("game.cfg", "y");

  // Components resolve one by one: in art/missing.dat the directory becomes Art, while the
  // unmatched last part keeps its spelling.
  struct Case {
    const char* name;
    const char* want;
  } cases[] = {
      {"game.cfg", "game.cfg"},          // exists as written
      {"GAME.CFG", "game.cfg"},          // case fallback
      {"ART\\SKY.TX3", "Art/Sky.tx3"},   // backslash and case in every component
      {"art/missing.dat", "Art/missing.dat"},  // new file keeps its own name
      {"NoDir\\x.dat", "NoDir/x.dat"},   // nothing matches: kept as written
  };
  for (const Case& c : cases) EXPECT_EQ(platform::HostPath(c.name), c.want) << c.name;

  FILE* f = platform::HostFopen("ART\\SKY.TX3", "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fgetc(f), 'x');
  std::fclose(f);
}

TEST(FindFirstFile, ListsEverythingWithSizes) {
  TempDir dir(true);
  WriteFile("a.wav", "12345");
  WriteFile(".hidden", "1");
  std::filesystem::create_directory("sub");

  std::set<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA("*.*", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // FindFirstFileA has already filled fd with the first entry, so it is recorded before
  // FindNextFileA overwrites it.
  do {
    names.insert(fd.cFileName);
    if (std::string(fd.cFileName) == "a.wav") {
      EXPECT_EQ(fd.nFileSizeLow, 5u);
    }
    if (std::string(fd.cFileName) == "sub") {
      EXPECT_TRUE(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    }
  } while (FindNextFileA(h, &fd));
  EXPECT_TRUE(FindClose(h));
  EXPECT_EQ(names, (std::set<std::string>{".", "..", ".hidden", "a.wav", "sub"}));

  HANDLE w = FindFirstFileA("*.WAV", &fd);
  ASSERT_NE(w, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(fd.cFileName, "a.wav");
  FindClose(w);
}

TEST(FileCalls, AttributesDeleteAndCurrentDirectory) {
  TempDir dir(true);
  WriteFile("Mp.Go", "");
  EXPECT_EQ(GetFileAttributesA("mp.go"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(GetFileAttributesA("."), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("none"), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileA("MP.GO"));
  EXPECT_FALSE(DeleteFileA("MP.GO"));

  char buf[MAX_PATH];
  // On success the count leaves out the terminating null, but the size reported for a short buffer
  // includes it: a path of 7 characters gives 7 here and 8 below.
  DWORD n = GetCurrentDirectoryA(sizeof buf, buf);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::filesystem::path(buf), std::filesystem::current_path());
  EXPECT_EQ(GetCurrentDirectoryA(2, buf), n + 1);  // too small: the size needed
}
