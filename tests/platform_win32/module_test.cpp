/*
 * Loads a real shared library through the Win32 module calls and checks which names resolve, how a
 * library file is found and how failure is reported. Calling the looked-up functions and comparing
 * their distinct results shows that the right one came back. Repeated loads of one file are
 * counted, so each successful load is paired with a FreeLibrary.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/win32/module.h"
#include "test_support.h"

using testsupport::TempDir;

TEST(LoadLibrary, DecoratedAndPlainNames) {
  HMODULE m = LoadLibraryA(TEST_MODULE_PATH);
  ASSERT_NE(m, nullptr);
  using Add = int (*)(int, int);
  using Get = int (*)();
  // A suffix counts as decoration only with digits after the @, so an empty or lettered one makes
  // the lookup fail.
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"AddNumbers", true},    {"_AddNumbers@8", true},  // stdcall decoration stripped
      {"_Plain", true},                                  // cdecl decoration stripped
      {"_leading", true},                                // exported as written: found as written
      {"_AddNumbers@", false}, {"_AddNumbers@x", false}, {"Missing", false}, {"_Missing@4", false},
  };
  for (const Case& c : cases) EXPECT_EQ(GetProcAddress(m, c.name) != nullptr, c.found) << c.name;
  auto add = reinterpret_cast<Add>(GetProcAddress(m, "_AddNumbers@8"));
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add(2, 3), 5);
  EXPECT_EQ(reinterpret_cast<Get>(GetProcAddress(m, "_leading"))(), 7);
  EXPECT_EQ(reinterpret_cast<Get>(GetProcAddress(m, "_Plain"))(), 3);
  EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);
  // Win32 lets a caller pass an ordinal in place of the name pointer, so values up to 0xFFFF have
  // to be caught before any dereference.
  for (uintptr_t ordinal : {uintptr_t(1), uintptr_t(2), uintptr_t(0xFFFF)})  // never read as a name
    EXPECT_EQ(GetProcAddress(m, reinterpret_cast<LPCSTR>(ordinal)), nullptr) << ordinal;
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(LoadLibrary, BareNameFromTheCurrentDirectoryWithoutMindingCase) {
  TempDir dir(true);
  // Stored in mixed case but requested in upper case, so an exact match on a case-sensitive file
  // system would miss it.
  std::filesystem::copy_file(TEST_MODULE_PATH, "Test_Module.dll");
  HMODULE m = LoadLibraryA("TEST_MODULE.DLL");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "AddNumbers"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
}

TEST(LoadLibrary, FailuresAndBadHandles) {
  TempDir dir(true);
  testsupport::WriteFile("broken.dll", "not a shared library");
  EXPECT_EQ(LoadLibraryA("missing_library.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA("broken.dll"), nullptr);
  EXPECT_EQ(LoadLibraryA(""), nullptr);
  EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
  int not_a_module = 0;
  // A non-null, readable address that no load returned: a null check alone would let it through,
  // so handles must be recognised.
  HMODULE bogus = reinterpret_cast<HMODULE>(&not_a_module);
  EXPECT_EQ(GetProcAddress(bogus, "AddNumbers"), nullptr);
  EXPECT_FALSE(FreeLibrary(bogus));
  // loaded twice: usable until the second free
  HMODULE a = LoadLibraryA(TEST_MODULE_PATH);
  HMODULE b = LoadLibraryA(TEST_MODULE_PATH);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(FreeLibrary(a));
  EXPECT_NE(GetProcAddress(b, "AddNumbers"), nullptr);
  EXPECT_TRUE(FreeLibrary(b));
  // Two loads allow two frees; a third has no reference left to drop.
  EXPECT_FALSE(FreeLibrary(b));
}

namespace {
int Extra() { return 42; }
}  // namespace

TEST(LoadLibrary, MappedSystemNameLoadsTheHostLibraryWithProgramEntries) {
  // Registered in upper case and loaded in lower case below, so mapped names must match without
  // regard to case.
  platform::MapLibraryName("MAPPED32.DLL", TEST_MODULE_PATH, {{"ExtraEntry", reinterpret_cast<FARPROC>(&Extra)}});
  HMODULE m = LoadLibraryA("mapped32.dll");
  ASSERT_NE(m, nullptr);
  EXPECT_NE(GetProcAddress(m, "AddNumbers"), nullptr);  // the host library's own export
  using Get = int (*)();
  ASSERT_NE(GetProcAddress(m, "ExtraEntry"), nullptr);
  EXPECT_EQ(reinterpret_cast<Get>(GetProcAddress(m, "ExtraEntry"))(), 42);
  EXPECT_EQ(GetProcAddress(m, "Missing"), nullptr);
  EXPECT_TRUE(FreeLibrary(m));
  // A plain load of the host file does not see the program's entries.
  HMODULE plain = LoadLibraryA(TEST_MODULE_PATH);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(GetProcAddress(plain, "ExtraEntry"), nullptr);
  EXPECT_TRUE(FreeLibrary(plain));
  platform::MapLibraryName("MISSING32.DLL", "/nonexistent/libnothing.so");
  EXPECT_EQ(LoadLibraryA("missing32.dll"), nullptr);
}
