/*
 * Checks how the library starts up and shuts down by watching return values, result codes and
 * public state such as the current mode and the scratch buffer. The fixture resets the library
 * around each test, so a test that needs a driver first lists the simulated card's modes,
 * registers the driver and then calls GFX_init. The id and mode passed to GFX_init are requests on
 * entry and answers on return, with -1 leaving the choice to the library. Fatal stops end the
 * process, so they run as death tests in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "GFX/memory.h"
#include "gfx_test_drivers.h"

using namespace gfxtest;

class Startup : public ::testing::Test {
 protected:
  void SetUp() override { ResetLibrary(); }
  void TearDown() override { ResetLibrary(); }
};

TEST_F(Startup, NoDriverDetected) {
  int id = -1, mode = -1;
  // With no driver registered the call fails, yet it overwrites id with 0 and still stores the
  // library path.
  EXPECT_EQ(GFX_init(&id, &mode, "lib"), 0);
  EXPECT_EQ(id, 0);
  EXPECT_EQ(GFX_result(), grNotDetected);
  EXPECT_FALSE(GFX_isInitialised());
  EXPECT_STREQ(GFX_libraryPath(), "lib");
}

TEST_F(Startup, SuggestedModeWithoutSelecting) {
  Display().modes = {19, 49};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  int id = -1, mode = -1;
  EXPECT_EQ(GFX_init(&id, &mode, ""), 1);
  EXPECT_EQ(id, 3);
  EXPECT_EQ(mode, 19);
  EXPECT_EQ(GFX_currentDriverId, 3);
  EXPECT_EQ(GFX_currentMode, -1);  // nothing selected yet
  EXPECT_TRUE(GFX_isInitialised());
  ASSERT_NE(GFX_scratchBuf, nullptr);
  GFX_exit();
  EXPECT_FALSE(GFX_isInitialised());
  EXPECT_EQ(GFX_scratchBuf, nullptr);
  // Start-up works again after shutdown, and selects the mode it is given.
  mode = 49;
  // id still holds 3 from the first call, so driver and mode are both explicit here. The
  // registration outlived GFX_exit.
  EXPECT_EQ(GFX_init(&id, &mode, ""), 1);
  EXPECT_EQ(GFX_currentMode, 49);
}

TEST_F(Startup, ModeWithoutDriverFails) {
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  int id = -1, mode = 20;
  EXPECT_EQ(GFX_init(&id, &mode, ""), 0);
  EXPECT_EQ(GFX_result(), grInvalidMode);
  EXPECT_FALSE(GFX_isInitialised());
}

TEST_F(Startup, ScratchSizeAndMemoryHooksAreReset) {
  GFX_setScratchSize(4096);
  static int allocations = 0;
  GFX_setMemoryFuncs([](size_t n) { ++allocations; return std::malloc(n); }, std::free);
  int id = -1, mode = -1;
  // No driver is registered, so this start-up fails as in NoDriverDetected, but it still resets
  // the allocator hooks.
  GFX_init(&id, &mode, "");
  EXPECT_EQ(GFX_scratchSize, 4096u);
  void* p = GFX_malloc(8);
  GFX_free(p);
  EXPECT_EQ(allocations, 0);  // start-up put the standard allocator back
}

TEST_F(Startup, ExitWithoutInitIsHarmless) {
  GFX_exit();
  GFX_exit();
  EXPECT_FALSE(GFX_isInitialised());
}

using StartupDeath = Startup;

TEST_F(StartupDeath, FatalTexts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(GFX_fatalError("Something broke"), ::testing::ExitedWithCode(1),
              "GFX Fatal Error!\nSomething broke\n");
  EXPECT_EXIT(GFX_scratchTooSmall(), ::testing::ExitedWithCode(1),
              "Scratch buffer too small for rendering operation!\n");
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  int id = -1, mode = -1;
  ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
  EXPECT_EXIT(GFX_init(&id, &mode, ""), ::testing::ExitedWithCode(1), "Nested call to GFX_init!");
}

TEST_F(StartupDeath, FatalStopShutsTheDisplayDownFirst) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Display().modes = {19};
  ASSERT_EQ(GFX_registerDriver("LINEAR8.DRV", DisplayDriver("LINEAR8.DRV")), grOK);
  int id = -1, mode = 19;
  ASSERT_EQ(GFX_init(&id, &mode, ""), 1);
  ASSERT_NE(GFX_createPagedDisplayDC(1), nullptr);
  // The test driver reports its text-mode restore on stderr.
  EXPECT_EXIT(GFX_fatalError("stop"), ::testing::ExitedWithCode(1),
              "\\[text mode\\]\nGFX Fatal Error!\nstop");
}
