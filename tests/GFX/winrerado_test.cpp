/*
 * Checks how the GFX library binds WDIR32.DLL, here a simulated module: a table from entry names
 * to functions that a test registers with pcvideo. A PM or VF call, or GFX_initFullScreenSupport,
 * triggers the binding, and GFX_winReradoAvailable shows whether it took place. Registration,
 * binding and environment are shared by the whole process, so the fixture clears them around each
 * test, and a test unloads before it tries another case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GFX/VESAVBE/vesavbe.h"
#include "GFX/init.h"
#include "GFX/render_vector.h"
#include "GFX/windows_support.h"
#include "GFX/winrerado.h"
#include "platform/pcvideo/winrerado.h"
#include "simulated_card.h"

namespace {

// The simulated machine as WinRerado, with the few entries a test looks at replaced.
pcvideo::WinReradoModule FullModule() {
  pcvideo::WinReradoModule m;
  gfxtest::AddSimulatedCardEntries(m);
  // The answer depends on both arguments, so a test can tell that they were passed on: 0x40 + 0x09
  // gives 0x49.
  m.entries["_PM_getByte"] = reinterpret_cast<void*>(
      static_cast<gfx_winrerado::PM_getByteProc>([](uint32_t sel, uint32_t off) { return uint8_t(sel + off); }));
  m.entries["_VF_available"] =
      reinterpret_cast<void*>(static_cast<gfx_winrerado::VF_availableProc>([] { return 1; }));
  return m;
}

class WinRerado : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("GFX_NO_WINRERADO");
    GFX_unloadWinRerado();
    pcvideo::Machine().Reset(pcvideo::VBEConfig{});
  }
  void TearDown() override {
    // Test bodies register the address of a local module, which no longer exists here, so the
    // registration is withdrawn first.
    pcvideo::InstallWinRerado("WDIR32.DLL", nullptr);
    unsetenv("GFX_NO_WINRERADO");
    GFX_unloadWinRerado();
    VBE_resetForTests();
  }
};

}  // namespace

TEST_F(WinRerado, UnavailableInTheShippedProgramsCallsFail) {
  EXPECT_EQ(PM_getByte(0x40, 0x49), 0);
  EXPECT_EQ(VF_available(), 0);
  EXPECT_EQ(PM_mapPhysicalAddr(0xA0000, 0xFFFF), nullptr);
  PM_regs regs;
  EXPECT_EQ(PM_int86(0x10, &regs, &regs), 0);
  PM_setBankA(3);  // direct entries: nothing bound, nothing done
  EXPECT_EQ(GFX_winReradoAvailable, 0u);
}

TEST_F(WinRerado, InstalledModuleIsBoundByName) {
  pcvideo::WinReradoModule module = FullModule();
  pcvideo::InstallWinRerado("wdir32.dll", &module);
  EXPECT_EQ(PM_getByte(0x40, 0x09), 0x49);
  EXPECT_EQ(VF_available(), 1);
  EXPECT_EQ(GFX_winReradoAvailable, 1u);
}

TEST_F(WinRerado, EnvironmentSwitchesItOff) {
  pcvideo::WinReradoModule module = FullModule();
  pcvideo::InstallWinRerado("WDIR32.DLL", &module);
  setenv("GFX_NO_WINRERADO", "1", 1);
  EXPECT_EQ(VF_available(), 0);
  GFX_unloadWinRerado();
  setenv("GFX_NO_WINRERADO", "0", 1);  // 0 has no effect
  EXPECT_EQ(VF_available(), 1);
}

TEST_F(WinRerado, MissingEntryIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* name : {"_PM_int86", "_WD_startFullScreen", "_WD_restoreGDI", "_WD_setSuspendAppCallback",
                           "__WD_doSuspendApp", "_WD_setMouseCallback", "_PM_saveDS"}) {
    // A fresh table for each name, so that exactly one entry is missing each time.
    pcvideo::WinReradoModule module = FullModule();
    module.entries.erase(name);
    pcvideo::InstallWinRerado("WDIR32.DLL", &module);
    GFX_unloadWinRerado();
    // The call runs in a child process, which is the one that exits with code 1; the parent goes
    // on to the next name. The parentheses are escaped because the expected message is a regular
    // expression.
    EXPECT_EXIT(VF_available(), ::testing::ExitedWithCode(1),
                std::string("GetProcAddress\\(\"") + name + "\"\\) failed!");
  }
}

TEST_F(WinRerado, FullScreenSupportLoadsItUnlessTheEnvironmentSaysNo) {
  pcvideo::WinReradoModule module = FullModule();
  pcvideo::InstallWinRerado("WDIR32.DLL", &module);
  struct Case {
    const char* value;  // null: unset
    unsigned available;
  };
  // 7 switches it off just as 1 does, while 0 counts the same as unset.
  for (const Case& c : {Case{"1", 0u}, Case{"7", 0u}, Case{"0", 1u}, Case{nullptr, 1u}}) {
    GFX_unloadWinRerado();
    if (c.value)
      setenv("GFX_NO_WINRERADO", c.value, 1);
    else
      unsetenv("GFX_NO_WINRERADO");
    GFX_initFullScreenSupport();
    EXPECT_EQ(GFX_winReradoAvailable, c.available) << (c.value ? c.value : "unset");
    EXPECT_EQ(GFX_loadGDIEntries(), 1);  // the display-settings back end is there either way
  }
}
