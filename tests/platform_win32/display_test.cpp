// Display settings and the system modules that are part of the program.
#include <gtest/gtest.h>

#include "platform/sdl/sdl_binding.h"

#include <set>
#include <tuple>

#include "platform/win32/display.h"
#include "platform/win32/module.h"
#include "platform/win32/window.h"

namespace {

// The settings list and the recorded mode belong to the whole process, so they are reset on both
// sides of each test and one test's modes can't reach the next.
class Display : public ::testing::Test {
 protected:
  void SetUp() override { platform::ResetDisplaySettings(); }
  void TearDown() override { platform::ResetDisplaySettings(); }

  static DEVMODEA Setting(DWORD w, DWORD h, DWORD bits) {
    DEVMODEA m;
    // dmFields tells the callee which of the members below hold a value.
    m.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = bits;
    return m;
  }
};

// Set only after Answer has been registered, so getting 42 back proves that the looked-up pointer
// leads to this very function.
int g_answer = 0;
int Answer() { return g_answer; }

}  // namespace

TEST_F(Display, OwnSettingsFitOnTheDesktopAtEveryDepth) {
  const int desktopW = GetSystemMetrics(SM_CXSCREEN), desktopH = GetSystemMetrics(SM_CYSCREEN);
  ASSERT_GT(desktopW, 0);
  std::set<std::tuple<DWORD, DWORD, DWORD>> seen;
  DEVMODEA m;
  // The index runs from 0 without gaps, and the first FALSE ends the list.
  for (DWORD i = 0; EnumDisplaySettingsA(nullptr, i, &m); ++i) {
    // insert reports false in second when the same width, height and depth came up before.
    EXPECT_TRUE(seen.insert({m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel}).second) << "listed twice";
    EXPECT_LE(int(m.dmPelsWidth), desktopW);
    EXPECT_LE(int(m.dmPelsHeight), desktopH);
  }
  // The desktop's own size is there at each depth.
  for (DWORD bits : {8u, 16u, 24u, 32u}) EXPECT_EQ(seen.count({DWORD(desktopW), DWORD(desktopH), bits}), 1u) << bits;
  // Index 0 would exist on the default display, so the refusal comes from the device name.
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\DISPLAY2", 0, &m));
}

// A change counts as recorded only if its setting is in the list and CDS_TEST is absent; testing
// alone reports the result and leaves the mode as it was.
TEST_F(Display, ChangesAreTestedAndRecorded) {
  platform::SetDisplaySettings({{640, 480, 8}, {800, 600, 32}});
  DEVMODEA m;
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 1, &m));
  EXPECT_EQ(m.dmPelsWidth, 800u);
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 2, &m));
  struct Case {
    DEVMODEA setting;
    DWORD flags;
    LONG result;
    bool recorded;
  };
  const Case cases[] = {
      {Setting(640, 480, 8), CDS_TEST | CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, false},
      {Setting(640, 480, 16), CDS_TEST, DISP_CHANGE_BADMODE, false},
      {Setting(1024, 768, 8), CDS_FULLSCREEN, DISP_CHANGE_BADMODE, false},
      {Setting(800, 600, 32), CDS_FULLSCREEN, DISP_CHANGE_SUCCESSFUL, true},
  };
  // Taken by value because ChangeDisplaySettingsA wants a pointer to a setting that isn't const.
  for (Case c : cases) {
    // Without this reset a mode recorded by one case would still show in the next. The list has to
    // be set again after it.
    platform::ResetDisplaySettings();
    platform::SetDisplaySettings({{640, 480, 8}, {800, 600, 32}});
    EXPECT_EQ(ChangeDisplaySettingsA(&c.setting, c.flags), c.result) << c.setting.dmPelsWidth;
    platform::DisplaySetting now;
    EXPECT_EQ(platform::CurrentDisplayMode(&now), c.recorded);
    if (c.recorded) {
      EXPECT_EQ(now.bitsPerPixel, 32);
    }
  }
  // This part builds on the last case, which left 800 x 600 at 32 bits recorded. 640 x 480 at 8
  // bits is in the list, so only the forced failure can refuse it.
  platform::FailDisplayChanges(true);
  DEVMODEA small = Setting(640, 480, 8);
  EXPECT_EQ(ChangeDisplaySettingsA(&small, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
  platform::DisplaySetting now;
  ASSERT_TRUE(platform::CurrentDisplayMode(&now));
  EXPECT_EQ(now.width, 800);  // the mode before stays
  // A null setting drops the recorded mode, and that succeeds even while changes are made to fail.
  EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
  // The mode pointer may be null when only the yes or no is wanted.
  EXPECT_FALSE(platform::CurrentDisplayMode(nullptr));
}

TEST_F(Display, ScreenSaverParameterIsOnlyRecorded) {
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0));
  EXPECT_TRUE(platform::ScreenSaverRunning());
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0));
  EXPECT_FALSE(platform::ScreenSaverRunning());
  EXPECT_FALSE(SystemParametersInfoA(20, 0, nullptr, 0));  // any other parameter: not done
}

TEST_F(Display, ScreenSaverSwitchIsOnUntilSwitchedOff) {
  // Starts as FALSE so that the TRUE below must have been written by the call.
  BOOL active = FALSE;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_TRUE(active);
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 0, nullptr, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_FALSE(active);
  // Reading needs somewhere to put the answer, so a null pointer is refused; the setting calls
  // pass null because their value is in the second argument.
  EXPECT_FALSE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, nullptr, 0));
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, 1, nullptr, 0));
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0));
  EXPECT_TRUE(active);
}

TEST(InProcessModule, EntriesAreFoundByName) {
  platform::AddInProcessModule("Test32.DLL", {{"Answer", reinterpret_cast<FARPROC>(&Answer)}});
  // The lookup ignores case: the module was added as Test32.DLL.
  HMODULE m = GetModuleHandleA("test32.dll");
  ASSERT_NE(m, nullptr);
  g_answer = 42;
  auto answer = reinterpret_cast<int (*)()>(GetProcAddress(m, "Answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(m, "Question"), nullptr);
  EXPECT_EQ(GetModuleHandleA("missing.dll"), nullptr);
  // Unlike on Windows, where null means the program itself, null finds no module here.
  EXPECT_EQ(GetModuleHandleA(nullptr), nullptr);
  EXPECT_FALSE(FreeLibrary(m));  // never loaded, never freed
}
